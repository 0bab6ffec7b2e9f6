/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVEMU_TEXT_H
#define _EVEMU_TEXT_H


#include <linux/input.h>

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>


// Reads evemu text in pieces of any size, e.g. as they come from a pipe: a
// line split between two pieces is carried to the next one. Events are
// appended up to the first malformed line; lines after it are still read,
// so that every malformed line is reported, but give no events, since a
// stream with a hole in it would mislead whatever reads it.
class EvemuTextParser {
public:
								EvemuTextParser(const std::string& name);
									// name starts every error message,
									// e.g. "mouse.events:12: ..."

			void				Feed(std::string_view text,
									std::vector<input_event>* events);
			void				Finish(std::vector<input_event>* events);
									// the last line, when the text does not
									// end in a line break

			bool				Failed() const
									{ return !fErrors.empty(); }
			const std::vector<std::string>& Errors() const
									{ return fErrors; }

private:
			void				_Line(std::string_view line,
									std::vector<input_event>* events);

			std::string			fName;
			std::string			fPartial;
			size_t				fLine;
			std::vector<std::string> fErrors;
};


// Writes events as evemu-record does, one line each, the same bytes:
//
//	E: 0.011366 0002 0000 0003	# EV_REL / REL_X                3
//	E: 0.011366 0000 0000 0000	# ------------ SYN_REPORT (0) ---------- +11ms
//
// The "+11ms" after each EV_SYN (but SYN_MT_REPORT) is the time since the
// previous one, in whole milliseconds, so the writer remembers it.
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
