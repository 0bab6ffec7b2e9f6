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

#include "InputServerModel.h"
#include "Settings.h"
#include "Tandemix.h"
#include "Trace.h"


// What the filter did with one incoming event.
struct ReplayStep {
	const TraceEntry*	entry = NULL;
	filter_result		result = B_DISPATCH_MESSAGE;
	bool				goesOn = false;
		// the incoming event goes on itself
	std::vector<std::unique_ptr<BMessage> > events;
		// the events it appended, in order; in a trace of relative motion,
		// what applications get, the incoming event as the input server
		// prepared it included when it goes on
	std::vector<std::string> commands;
		// the shell command lines it handed over
	FilterState			state;
		// the state after the event
	bool				hasPointer = false;
	BPoint				pointer;
		// in a trace of relative motion, the input server's pointer after
		// the event
};


class ReplayOutput {
public:
	virtual						~ReplayOutput() {}

	virtual	void				Comment(const TraceEntry& entry) = 0;
	virtual	void				Step(const ReplayStep& step) = 0;
};


// Runs a trace through one filter, an event at a time as it is read, with
// the current gSettings and gState. While an event is filtered the clock
// reads its "t", so every run of a trace gives the same events. A trace of
// relative motion runs through the input server model, whose pointer starts
// at the centre of a 1920 x 1080 screen; the events of any other trace reach
// the filter as written. Every entry goes to the output as soon as it has
// been replayed.
class Replayer {
public:
								Replayer(ReplayOutput* output);

			// The entries of one trace come in its order, all of one kind.
			void				Replay(const TraceEntry& entry,
									TraceKind kind);

private:
								Replayer(const Replayer&);
			Replayer&			operator=(const Replayer&);

private:
			WheelEnhanceFilter	fFilter;
			InputServerModel	fModel;
			ReplayOutput*		fOutput;
};


// "unchanged", "replaced" or "dropped".
const char* StepAction(const ReplayStep& step);

const char* ResultName(filter_result result);


#endif	// _REPLAYER_H
