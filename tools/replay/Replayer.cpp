/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Replayer.h"

#include <List.h>
#include <PlatformHooks.h>

#include "CommandRecorder.h"


static bigtime_t sTraceTime = 0;


static bigtime_t
TraceClock()
{
	return sTraceTime;
}


static void
FilterEvent(WheelEnhanceFilter* filter, const TraceEntry& entry,
	ReplayStep* step)
{
	BMessage incoming(entry.event);
	BList outList;
	step->result = filter->Filter(&incoming, &outList);
	for (int32 i = 0; i < outList.CountItems(); i++)
		step->events.emplace_back(static_cast<BMessage*>(outList.ItemAt(i)));
	step->goesOn = step->result == B_DISPATCH_MESSAGE && step->events.empty();
}


static void
DispatchEvent(InputServerModel* model, const TraceEntry& entry,
	ReplayStep* step)
{
	BMessage incoming(entry.event);
	EventBatch batch;
	model->Dispatch(&incoming, &batch);
	for (int32 i = 0; i < batch.CountEvents(); i++) {
		if (batch.IsIncoming(i)) {
			step->goesOn = true;
			step->events.emplace_back(new BMessage(incoming));
		} else
			step->events.emplace_back(batch.DetachEvent(i));
	}
	step->result = step->events.empty() ? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE;
	step->hasPointer = true;
	step->pointer = model->Pointer();
}


Replayer::Replayer(ReplayOutput* output)
	:
	fOutput(output)
{
	fModel.AddFilter(&fFilter);
	TakeRecordedCommands();
}


void
Replayer::Replay(const TraceEntry& entry, TraceKind kind)
{
	if (entry.isComment) {
		fOutput->Comment(entry);
		return;
	}

	// The filter may read the clock several times for one event; each read
	// gives the event's time.
	sTraceTime = entry.time;
	set_system_time_hook(&TraceClock);

	ReplayStep step;
	step.entry = &entry;
	if (kind == kDeviceEventTrace)
		DispatchEvent(&fModel, entry, &step);
	else
		FilterEvent(&fFilter, entry, &step);
	set_system_time_hook(NULL);

	step.commands = TakeRecordedCommands();
	step.state = gState;
	fOutput->Step(step);
}


const char*
StepAction(const ReplayStep& step)
{
	if (step.result == B_SKIP_MESSAGE)
		return "dropped";
	return step.goesOn ? "unchanged" : "replaced";
}


const char*
ResultName(filter_result result)
{
	return result == B_SKIP_MESSAGE ? "B_SKIP_MESSAGE" : "B_DISPATCH_MESSAGE";
}
