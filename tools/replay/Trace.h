/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _TRACE_H
#define _TRACE_H


#include <Message.h>
#include <SupportDefs.h>

#include <istream>
#include <string>
#include <vector>


// A trace gives its mouse events either as the filter sees them, each with
// its "where", or as a mouse sends them, with relative motion in "x" and "y"
// (y counted upwards); the second kind runs through the input server's
// preparation and pointer. The first mouse event of a trace decides.
enum TraceKind {
	kFilterEventTrace,
	kDeviceEventTrace
};


// One line of a trace: an event, or a comment ("# ...") shown to the reader.
// Blank lines are skipped.
struct TraceEntry {
	int32		line = 0;
	bool		isComment = false;
	std::string	comment;
		// the text after "#", for comments
	bigtime_t	time = 0;
		// "t", microseconds; the clock reads this while the event is filtered
	BMessage	event;
};


// Reads one event line, a JSON object with "what", an optional "t" and the
// event's fields. "t" must not be below previousTime and defaults to it. On
// failure, error says what is wrong (without the line number).
bool ParseTraceEvent(const std::string& text, bigtime_t previousTime,
	TraceEntry* entry, std::string* error);

// Reads a whole trace. Every malformed line adds "NAME:LINE: what is wrong"
// to errors; the trace is good when errors stays empty. A mouse event of the
// other kind than the trace's first is an error too.
void ReadTrace(std::istream& input, const std::string& name,
	std::vector<TraceEntry>* entries, std::vector<std::string>* errors,
	TraceKind* kind = NULL);


#endif	// _TRACE_H
