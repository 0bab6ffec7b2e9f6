/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _LINE_READER_H
#define _LINE_READER_H


#include <stddef.h>

#include <string>


// The longest line read by default: a trace line is one event, a few hundred
// bytes; a megabyte leaves room for long strings and keeps input without
// line breaks (a binary file, /dev/zero) from filling memory.
static const size_t kMaxLineLength = 1024 * 1024;


// Reads text a line at a time, from a file descriptor through a buffer of
// fixed size or from text in memory, so that a line costs time linear in its
// length and memory only for itself, however long the whole text is. Unlike
// a stream, it tells a failed read and a line too long from the end of the
// input.
class LineReader {
public:
	// Reads from descriptor, which stays the caller's to close.
	explicit					LineReader(int descriptor,
									size_t maxLength = kMaxLineLength);
	explicit					LineReader(const std::string& text,
									size_t maxLength = kMaxLineLength);

			// The next line, without its "\n"; a last line without one
			// counts too. False at the end of the input, when a read fails
			// (the line it cut short is dropped), and at a line longer than
			// the longest, after which nothing more is read: whatever the
			// input holds after such a line is not read, since it may never
			// end.
			bool				ReadLine(std::string* line);

			// The errno of a failed read, or 0.
			int					Error() const { return fError; }

			// Whether reading stopped at a line longer than MaxLength().
			bool				LineTooLong() const { return fTooLong; }
			size_t				MaxLength() const { return fMaxLength; }

private:
			bool				_Fill();

private:
			int					fDescriptor;
			std::string			fBuffer;
			size_t				fPosition;
			size_t				fMaxLength;
			int					fError;
			bool				fTooLong;
};


#endif	// _LINE_READER_H
