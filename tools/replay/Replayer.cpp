/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Replayer.h"

#include <List.h>
#include <PlatformHooks.h>

#include "CommandRecorder.h"
#include "Tandemix.h"


static bigtime_t sTraceTime = 0;


static bigtime_t
TraceClock()
{
	return sTraceTime;
}


void
Replay(const std::vector<TraceEntry>& entries, ReplayOutput* output)
{
	WheelEnhanceFilter filter;
	TakeRecordedCommands();

	for (const TraceEntry& entry : entries) {
		if (entry.isComment) {
			output->Comment(entry);
			continue;
		}

		// The filter may read the clock several times for one event; each
		// read gives the event's time.
		sTraceTime = entry.time;
		set_system_time_hook(&TraceClock);

		BMessage incoming(entry.event);
		BList outList;
		ReplayStep step;
		step.entry = &entry;
		step.result = filter.Filter(&incoming, &outList);
		set_system_time_hook(NULL);

		for (int32 i = 0; i < outList.CountItems(); i++) {
			step.events.emplace_back(
				static_cast<BMessage*>(outList.ItemAt(i)));
		}
		step.commands = TakeRecordedCommands();
		step.state = gState;
		output->Step(step);
	}
}


const char*
StepAction(const ReplayStep& step)
{
	if (step.result == B_SKIP_MESSAGE)
		return "dropped";
	return step.events.empty() ? "unchanged" : "replaced";
}


const char*
ResultName(filter_result result)
{
	return result == B_SKIP_MESSAGE ? "B_SKIP_MESSAGE" : "B_DISPATCH_MESSAGE";
}
