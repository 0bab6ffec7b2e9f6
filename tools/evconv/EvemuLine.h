/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVEMU_LINE_H
#define _EVEMU_LINE_H


#include <linux/input.h>

#include <string>
#include <string_view>


// One line of evemu text, as evemu-record writes it:
//
//	E: 1.011366 0002 0000 -003	# EV_REL / REL_X                -3
//
// "E:", the time as SECONDS.MICROSECONDS, the type and the code in hex
// (an optional 0x is accepted), the value in decimal (zero-padded or not),
// and optionally blanks and a "#" comment. The header evemu-record writes
// before the events (lines starting with "#", "N:", "I:", "P:", "B:", "A:",
// "L:" or "S:") and blank lines are no events. The time is read as
// EvemuTextWriter writes it, so that every raw record, even one no kernel
// sends, reads back the same: the seconds unsigned, the microseconds as 32
// bits (4294967295 is -1), or whole with a sign ("1.+4294967296") where they
// do not fit in 32 signed bits.
enum EvemuLineKind {
	kEvemuEvent,
	kEvemuNoEvent,
		// a header line, a comment or a blank line
	kEvemuMalformed
};


// Reads one line, without its line break (a trailing carriage return is
// taken as a blank). For kEvemuEvent, event holds the line's event; for
// kEvemuMalformed, error says what is wrong, e.g.
// "the type 0x10000 is above 0xffff".
EvemuLineKind ParseEvemuLine(std::string_view line, input_event* event,
	std::string* error);

// Text as a message shows it on one line: bytes outside printable ASCII as
// \xNN, cut after maxShown bytes with "..." at the end.
std::string EscapedText(std::string_view text, size_t maxShown);


#endif	// _EVEMU_LINE_H
