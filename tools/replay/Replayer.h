/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _REPLAYER_H
#define _REPLAYER_H


#include <MessageFilter.h>

#include <memory>
#include <string>
#include <vector>

#include "Settings.h"
#include "Trace.h"


// What the filter did with one incoming event.
struct ReplayStep {
	const TraceEntry*	entry = NULL;
	filter_result		result = B_DISPATCH_MESSAGE;
	std::vector<std::unique_ptr<BMessage> > events;
		// the events it appended, in order
	std::vector<std::string> commands;
		// the shell command lines it handed over
	FilterState			state;
		// the state after the event
};


class ReplayOutput {
public:
	virtual						~ReplayOutput() {}

	virtual	void				Comment(const TraceEntry& entry) = 0;
	virtual	void				Step(const ReplayStep& step) = 0;
};


// Runs the trace through one filter, an event at a time, with the current
// gSettings and gState. While an event is filtered the clock reads its "t",
// so every run of a trace gives the same events.
void Replay(const std::vector<TraceEntry>& entries, ReplayOutput* output);

// "unchanged", "replaced" or "dropped".
const char* StepAction(const ReplayStep& step);

const char* ResultName(filter_result result);


#endif	// _REPLAYER_H
