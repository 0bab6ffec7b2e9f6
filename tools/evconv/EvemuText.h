/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVEMU_TEXT_H
#define _EVEMU_TEXT_H


#include <linux/input.h>

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>


// The longest line read: an evemu line is well under a hundred bytes; a
// longer one is reported and skipped, so that text without line breaks
// cannot fill memory.
static const size_t kMaxEvemuLineLength = 64 * 1024;


// Reads evemu text in pieces of any size, e.g. as they come from a pipe: a
// line split between two pieces is carried to the next one. Events are
// appended up to the first malformed line; lines after it are still read,
// so that every malformed line is reported, but give no events, since a
// stream with a hole in it would mislead whatever reads it.
class EvemuTextParser {
public:
								EvemuTextParser(const std::string& name,
									size_t errorsKept = SIZE_MAX);
									// name starts every error message,
									// e.g. "mouse.events:12: ..."; only the
									// first errorsKept messages are kept,
									// the others only counted

			void				Feed(std::string_view text,
									std::vector<input_event>* events);
			void				Finish(std::vector<input_event>* events);
									// the last line, when the text does not
									// end in a line break

			bool				Failed() const
									{ return fErrorCount > 0; }
			const std::vector<std::string>& Errors() const
									{ return fErrors; }
									// in the order found, so that a caller
									// can show them as they come
			size_t				ErrorCount() const
									{ return fErrorCount; }
									// all, kept or not

private:
			void				_Line(std::string_view line,
									std::vector<input_event>* events);
			void				_Error(const std::string& what);

			std::string			fName;
			std::string			fPartial;
			bool				fSkipping;
									// the rest of a line too long
			size_t				fLine;
			size_t				fErrorsKept;
			size_t				fErrorCount;
			std::vector<std::string> fErrors;
};


// Writes events as evemu-record does, one line each, the same bytes:
//
//	E: 0.011366 0002 0000 0003	# EV_REL / REL_X                3
//	E: 0.011366 0000 0000 0000	# ------------ SYN_REPORT (0) ---------- +11ms
//
// The "+11ms" after each EV_SYN (but SYN_MT_REPORT) is the time since the
// previous one, in whole milliseconds, so the writer remembers it. Only
// microseconds that do not fit in 32 signed bits, which no kernel sends and
// evemu-record would cut, are written otherwise: whole, with their sign
// ("1.+4294967296"), so that every record reads back the same.
class EvemuTextWriter {
public:
								EvemuTextWriter();

			void				Append(const input_event& event,
									std::string* text);

private:
			unsigned long		fLastSyncMilliseconds;
};


// The whole of a text at once. Returns false, with the messages in errors,
// when a line is malformed; events then hold those before the first one.
bool ParseEvemuText(std::string_view text, const std::string& name,
	std::vector<input_event>* events, std::vector<std::string>* errors);

std::string FormatEvemuText(const input_event* events, size_t count);


#endif	// _EVEMU_TEXT_H
