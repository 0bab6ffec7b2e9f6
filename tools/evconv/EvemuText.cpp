/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EvemuText.h"

#include <libevdev/libevdev.h>
#include <stdint.h>
#include <stdio.h>

#include "EvemuLine.h"


// Reads events from evemu text that arrives in pieces, and writes events back as such text. Feed()
// cuts the text at line breaks, holds an unfinished line in fPartial and passes whole lines to
// _Line(), which appends an event or reports through _Error(). Finish() has to follow the last
// Feed(), or a last line without a line break is lost. The error count also stops further events.
// The writer remembers the last sync time, so each stream needs its own.
EvemuTextParser::EvemuTextParser(const std::string& name, size_t errorsKept)
	:
	fName(name),
	fSkipping(false),
	fLine(0),
	fErrorsKept(errorsKept),
	fErrorCount(0)
{
}


void
EvemuTextParser::Feed(std::string_view text, std::vector<input_event>* events)
{
	while (!text.empty()) {
		size_t end = text.find('\n');
		std::string_view piece = text.substr(0, end);
		// Checked before anything is appended, so fPartial never grows past the limit. The line is
		// counted and reported here, once; its remaining pieces are dropped up to the line break,
		// which does not count it again.
		if (!fSkipping && fPartial.size() + piece.size() > kMaxEvemuLineLength) {
			fLine++;
			_Error("the line is longer than "
				+ std::to_string(kMaxEvemuLineLength) + " bytes");
			fPartial.clear();
			fSkipping = true;
		}
		if (end == std::string_view::npos) {
			if (!fSkipping)
				fPartial.append(piece);
			return;
		}
		if (fSkipping)
			fSkipping = false;
		else if (fPartial.empty()) {
			// A line that lies whole in this piece is read in place; only one split between pieces
			// is joined in fPartial first. Empty lines pass here too and keep the line numbers
			// right.
			fLine++;
			_Line(piece, events);
		} else {
			fPartial.append(piece);
			fLine++;
			_Line(fPartial, events);
			fPartial.clear();
		}
		text.remove_prefix(end + 1);
	}
}


void
EvemuTextParser::Finish(std::vector<input_event>* events)
{
	fSkipping = false;
	// Also the way out after an overlong last line, which Feed() has already reported.
	if (fPartial.empty())
		return;
	fLine++;
	_Line(fPartial, events);
	fPartial.clear();
}


void
EvemuTextParser::_Line(std::string_view line, std::vector<input_event>* events)
{
	input_event event;
	std::string error;
	switch (ParseEvemuLine(line, &event, &error)) {
		case kEvemuEvent:
			if (fErrorCount == 0)
				events->push_back(event);
			break;
		case kEvemuNoEvent:
			break;
		case kEvemuMalformed:
			_Error(error);
			break;
	}
}


void
EvemuTextParser::_Error(const std::string& what)
{
	// The count goes up even when the message is dropped, so Failed() holds with errorsKept at 0.
	if (fErrorCount++ < fErrorsKept)
		fErrors.push_back(fName + ":" + std::to_string(fLine) + ": " + what);
}


EvemuTextWriter::EvemuTextWriter()
	:
	fLastSyncMilliseconds(0)
{
}


// printf("%s") of a null pointer, as evemu-record prints names libevdev
// does not know.
static const char*
NameOrNull(const char* name)
{
	return name != NULL ? name : "(null)";
}


void
EvemuTextWriter::Append(const input_event& event, std::string* text)
{
	// evemu-record writes the microseconds as 32 bits; those that do not
	// fit (no kernel sends them) are written whole with their sign, so that
	// they read back.
	char line[256];
	int length;
	long microseconds = (long)event.input_event_usec;
	if (microseconds >= INT32_MIN && microseconds <= INT32_MAX) {
		// Printed as unsigned, -1 microseconds become 4294967295, which ParseTime() turns back
		// into -1.
		length = snprintf(line, sizeof(line), "E: %lu.%06u %04x %04x %04d\t",
			(unsigned long)event.input_event_sec, (unsigned)microseconds,
			event.type, event.code, event.value);
	} else {
		length = snprintf(line, sizeof(line), "E: %lu.%+ld %04x %04x %04d\t",
			(unsigned long)event.input_event_sec, microseconds, event.type, event.code,
			event.value);
	}

	const char* codeName = NameOrNull(
		libevdev_event_code_get_name(event.type, event.code));
	// Tested before the general EV_SYN case, which would move the time the next sync is measured
	// from.
	if (event.type == EV_SYN && event.code == SYN_MT_REPORT) {
		length += snprintf(line + length, sizeof(line) - (size_t)length,
			"# ++++++++++++ %s (%d) ++++++++++\n", codeName, event.value);
	} else if (event.type == EV_SYN) {
		unsigned long milliseconds = 1000 * (unsigned long)event.input_event_sec
			+ (unsigned long)(event.input_event_usec / 1000);
		// The unsigned difference wraps and reads as negative when time runs backwards: 1000 after
		// 1011 gives -11ms. The first sync is measured from 0.
		long elapsed = (long)(milliseconds - fLastSyncMilliseconds);
		fLastSyncMilliseconds = milliseconds;
		length += snprintf(line + length, sizeof(line) - (size_t)length,
			"# ------------ %s (%d) ---------- %+ldms\n", codeName,
			event.value, elapsed);
	} else {
		length += snprintf(line + length, sizeof(line) - (size_t)length,
			"# %s / %-20s %d\n",
			NameOrNull(libevdev_event_type_get_name(event.type)), codeName,
			event.value);
	}
	text->append(line, (size_t)length);
}


bool
ParseEvemuText(std::string_view text, const std::string& name,
	std::vector<input_event>* events, std::vector<std::string>* errors)
{
	// Messages replace what errors held, while events are added to those already there.
	EvemuTextParser parser(name);
	parser.Feed(text, events);
	parser.Finish(events);
	*errors = parser.Errors();
	return !parser.Failed();
}


std::string
FormatEvemuText(const input_event* events, size_t count)
{
	// A new writer for each call: a stream formatted in two halves shows the second half's first
	// sync measured from 0.
	EvemuTextWriter writer;
	std::string text;
	for (size_t i = 0; i < count; i++)
		writer.Append(events[i], &text);
	return text;
}
