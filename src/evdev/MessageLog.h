/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MESSAGE_LOG_H
#define _MESSAGE_LOG_H


#include <SupportDefs.h>

#include <string>

#include "NonBlockingWriter.h"


/*!	The program's messages on standard error, a line each, starting with
	the program's name, control characters written as escapes (a newline
	in a command's text cannot forge a line). Lines wait in a bounded
	buffer until the descriptor takes them, so that a reader that stops
	reading never stops the program: when the buffer is full, lines are
	dropped and counted, and a line says how many once there is room.
*/
class MessageLog {
public:
								MessageLog(const char* name);

			// false (with errno) when \a fd cannot be set up to not block;
			// lines then go nowhere.
			bool				Open(int fd);

			void				Say(const std::string& text);
			// Says it as it stands, after the name, without escapes (for
			// text made here, such as a usage message).
			void				SayRaw(const std::string& text);

			// Writes what the descriptor takes now.
			void				Flush();
			bool				HasPending() const
									{ return fSent < fBuffer.size(); }
			int					FD() const { return fWriter.FD(); }

			// Writes what waits, waiting at most \a timeout ms for the
			// descriptor to take it.
			void				Drain(int timeout);

	static	std::string			Escaped(const std::string& text);

	static	const size_t		kCapacity = 64 * 1024;

private:
			void				_Append(const std::string& line);

			const char*			fName;
			NonBlockingWriter	fWriter;
			bool				fOpen;
			std::string			fBuffer;
			size_t				fSent;
			uint32				fDropped;
};


#endif	// _MESSAGE_LOG_H
