/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _TRACE_H
#define _TRACE_H


#include <Message.h>
#include <SupportDefs.h>

#include <string>

#include "LineReader.h"


// A trace gives its mouse events either as the filter sees them, each with
// its "where", or as a mouse sends them, with relative motion in "x" and "y"
// (y counted upwards); the second kind runs through the input server's
// preparation and pointer. The first mouse event of a trace decides. Since a
// trace is replayed while it is read, the events before the first mouse
// event are held back until it comes, and then replayed in order; but only
// those of the trace's first kTraceKindLines lines and kTraceKindBytes bytes.
// A trace without a mouse event in them counts as one whose mouse events
// give "where", and so does a trace without any mouse event.
enum TraceKind {
	kFilterEventTrace,
	kDeviceEventTrace
};

static const int32 kTraceKindLines = 4096;
static const size_t kTraceKindBytes = 16 * 1024 * 1024;


// An event of a trace, or a comment ("# ...") shown to the reader. A line
// holds a comment, an event, or a JSON array of events the input server's
// event loop takes together, as one batch: the events of one device report,
// say. Blank lines are skipped.
struct TraceEntry {
	int32		line = 0;
	bool		isComment = false;
	std::string	comment;
		// the text after "#", for comments
	bigtime_t	time = 0;
		// "t", microseconds; the clock reads this while the event is filtered
	BMessage	event;
	int32		batchIndex = 0;
	int32		batchSize = 1;
		// an event of a line of several is at batchIndex of batchSize
};


// Reads one event, a JSON object with "what", an optional "t" and the
// event's fields. "t" must not be below previousTime and defaults to it. On
// failure, error says what is wrong (without the line number).
bool ParseTraceEvent(const std::string& text, bigtime_t previousTime,
	TraceEntry* entry, std::string* error);

// What becomes of the lines of a trace as they are read.
class TraceHandler {
public:
	virtual						~TraceHandler() {}

			// An entry to replay, in the order of the trace, once the kind
			// of the trace is known. Only the entries before the trace's
			// first fault come here.
	virtual	void				HandleEntry(const TraceEntry& entry,
									TraceKind kind) = 0;

			// A fault, "NAME:LINE: what is wrong", as soon as it is found.
	virtual	void				HandleError(const std::string& message) = 0;
};


// Reads a trace a line at a time and hands on each entry as soon as the kind
// of the trace is known (see TraceKind), so that memory stays the same however
// long the trace is. Every malformed line is a fault, and so is a mouse event
// of the other kind than the trace's first; a read that fails is one too,
// "NAME: cannot be read: why", and so is a line longer than the reader
// takes, "NAME:LINE: the line is longer than ...", after which nothing more
// is read. Otherwise reading goes on to the end after a fault, to find every
// fault, but hands on no more entries. True when there was none.
bool ReadTrace(LineReader& input, const std::string& name,
	TraceHandler* handler);


#endif	// _TRACE_H
