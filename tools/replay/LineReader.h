/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _LINE_READER_H
#define _LINE_READER_H


#include <string>


// Reads text a line at a time, from a file descriptor through a buffer of
// fixed size or from text in memory, so that a line costs time linear in its
// length and memory only for itself, however long the whole text is. Unlike
// a stream, it tells a failed read from the end of the input.
class LineReader {
public:
	// Reads from descriptor, which stays the caller's to close.
	explicit					LineReader(int descriptor);
	explicit					LineReader(const std::string& text);

			// The next line, without its "\n"; a last line without one
			// counts too. False at the end of the input, and when a read
			// fails (the line it cut short is dropped).
			bool				ReadLine(std::string* line);

			// The errno of a failed read, or 0.
			int					Error() const { return fError; }

private:
			bool				_Fill();

private:
			int					fDescriptor;
			std::string			fBuffer;
			size_t				fPosition;
			int					fError;
};


#endif	// _LINE_READER_H
