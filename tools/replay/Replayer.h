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
// at the centre of a 1920 x 1080 screen, a batch of events at a time (an
// event alone is a batch of its own); the events of any other trace reach
// the filter as written, also those of a batch, one after the other. Every
// entry goes to the output as soon as it has been replayed, the events of a
// batch once the whole batch has.
class Replayer {
public:
								Replayer(ReplayOutput* output);

			// The entries of one trace come in its order, all of one kind.
			void				Replay(const TraceEntry& entry,
									TraceKind kind);

private:
								Replayer(const Replayer&);
			Replayer&			operator=(const Replayer&);

			// Lets the filter see each event of a batch as its own step:
			// the clock reads the event's time, and the state and commands
			// after it are kept.
			class StepFilter : public BInputServerFilter {
			public:
								StepFilter(WheelEnhanceFilter* filter);

				void			Begin(std::vector<ReplayStep>* steps);
				virtual	filter_result Filter(BMessage* message,
									BList* outList);

			private:
				WheelEnhanceFilter* fFilter;
				std::vector<ReplayStep>* fSteps;
				size_t			fNext;
			};

			void				_ReplayBatch();

private:
			WheelEnhanceFilter	fFilter;
			StepFilter			fStepFilter;
			InputServerModel	fModel;
			ReplayOutput*		fOutput;
			std::vector<TraceEntry> fBatch;
				// the events of the batch being read
};


// "unchanged", "replaced" or "dropped".
const char* StepAction(const ReplayStep& step);

const char* ResultName(filter_result result);


#endif	// _REPLAYER_H
