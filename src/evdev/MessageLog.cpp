/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MessageLog.h"

#include <poll.h>
#include <stdio.h>

#include <new>

#include "SteadyClock.h"


// Queues message lines in fBuffer and writes them as the descriptor takes them. Say() escapes the
// text, SayRaw() adds name and newline, and _Append() stores the line and calls Flush(). fSent
// marks how much of the buffer is written. Only Drain() waits.
MessageLog::MessageLog(const char* name)
	:
	fName(name),
	fOpen(false),
	fSent(0),
	fDropped(0)
{
}


bool
MessageLog::Open(int fd)
{
	// Room for all it may hold, so that a line never needs more memory
	// once it is made.
	fBuffer.reserve(kCapacity + 256);
	fOpen = fWriter.Open(fd);
	return fOpen;
}


void
MessageLog::Say(const std::string& text)
{
	try {
		SayRaw(Escaped(text));
	} catch (const std::bad_alloc&) {
		fDropped++;
	}
}


/*!	A line that cannot be made for want of memory is dropped and counted,
	as one that does not fit.
*/
void
MessageLog::SayRaw(const std::string& text)
{
	try {
		std::string line = fName;
		line += ": ";
		line += text;
		line += '\n';
		_Append(line);
	} catch (const std::bad_alloc&) {
		fDropped++;
	}
}


void
MessageLog::Flush()
{
	while (fOpen && HasPending()) {
		ssize_t written = fWriter.Write(fBuffer.data() + fSent,
			fBuffer.size() - fSent);
		if (written <= 0) {
			if (written < 0) {
				// Nobody reads the messages any more.
				fBuffer.clear();
				fSent = 0;
				fOpen = false;
			}
			break;
		}
		fSent += (size_t)written;
	}
	if (fSent == fBuffer.size()) {
		fBuffer.clear();
		fSent = 0;
	}

	if (fDropped > 0 && fBuffer.size() + 128 <= kCapacity) {
		char note[128];
		snprintf(note, sizeof(note), "%s: %" B_PRIu32 " messages were "
			"dropped: standard error took nothing for a while\n", fName,
			fDropped);
		// Zeroed before the nested Flush(), which would otherwise add the note again.
		fDropped = 0;
		fBuffer += note;
		Flush();
	}
}


void
MessageLog::Drain(int timeout)
{
	bigtime_t deadline = SteadyClock() + (bigtime_t)timeout * 1000;
	Flush();
	while (fOpen && HasPending()) {
		bigtime_t left = deadline - SteadyClock();
		if (left <= 0)
			break;
		struct pollfd watched = { fWriter.FD(), POLLOUT, 0 };
		// Rounded up: 1 microsecond left waits 1 ms, where 0 would make the loop spin.
		poll(&watched, 1, (int)((left + 999) / 1000));
		Flush();
	}
}


std::string
MessageLog::Escaped(const std::string& text)
{
	std::string escaped;
	escaped.reserve(text.size());
	// Unsigned, so that the bytes of UTF-8 text from 0x80 up pass unchanged.
	for (unsigned char c : text) {
		if (c >= 0x20 && c != 0x7f) {
			escaped += (char)c;
			continue;
		}
		switch (c) {
			case '\n':
				escaped += "\\n";
				break;
			case '\t':
				escaped += "\\t";
				break;
			case '\r':
				escaped += "\\r";
				break;
			default:
			{
				char code[8];
				snprintf(code, sizeof(code), "\\x%02x", c);
				escaped += code;
				break;
			}
		}
	}
	return escaped;
}


void
MessageLog::_Append(const std::string& line)
{
	// Moves the rest only when it is no longer than the part written: with 600 of 1000 bytes sent,
	// 400 move.
	if (fSent > 0 && fSent * 2 >= fBuffer.size()) {
		fBuffer.erase(0, fSent);
		fSent = 0;
	}
	if (fBuffer.size() - fSent + line.size() > kCapacity) {
		fDropped++;
		return;
	}
	fBuffer += line;
	Flush();
}
