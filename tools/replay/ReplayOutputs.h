/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _REPLAY_OUTPUTS_H
#define _REPLAY_OUTPUTS_H


#include <ostream>

#include "Replayer.h"


// One JSON object per incoming event: "line", "t", "in" (the event),
// "result", "action", "out" (the events that replace it, each in the trace
// format), "would_run" or "ran" when shell commands were handed over, and
// "state" when asked for. Comments are left out.
class JsonlOutput : public ReplayOutput {
public:
								JsonlOutput(std::ostream& stream,
									bool withState);

	virtual	void				Comment(const TraceEntry& entry);
	virtual	void				Step(const ReplayStep& step);

private:
			std::ostream&		fStream;
			bool				fWithState;
};


// A table for reading in a terminal: the time and the incoming event, then
// what became of it, each replacement event with all its fields and types.
// Comments of the trace are shown as they come.
class TableOutput : public ReplayOutput {
public:
								TableOutput(std::ostream& stream,
									bool withState);

	virtual	void				Comment(const TraceEntry& entry);
	virtual	void				Step(const ReplayStep& step);

private:
			std::ostream&		fStream;
			bool				fWithState;
			bool				fAfterStep;
};


#endif	// _REPLAY_OUTPUTS_H
