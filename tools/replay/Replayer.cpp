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


Replayer::StepFilter::StepFilter(WheelEnhanceFilter* filter)
	:
	fFilter(filter),
	fSteps(NULL),
	fNext(0)
{
}


void
Replayer::StepFilter::Begin(std::vector<ReplayStep>* steps)
{
	fSteps = steps;
	fNext = 0;
}


filter_result
Replayer::StepFilter::Filter(BMessage* message, BList* outList)
{
	// The only filter: it sees the incoming events of the batch, in order.
	ReplayStep& step = (*fSteps)[fNext++];
	sTraceTime = step.entry->time;
	filter_result result = fFilter->Filter(message, outList);
	step.commands = TakeRecordedCommands();
	step.state = gState;
	return result;
}


Replayer::Replayer(ReplayOutput* output)
	:
	fStepFilter(&fFilter),
	fOutput(output)
{
	fModel.AddFilter(&fStepFilter);
	TakeRecordedCommands();
}


void
Replayer::Replay(const TraceEntry& entry, TraceKind kind)
{
	if (entry.isComment) {
		fOutput->Comment(entry);
		return;
	}

	if (kind == kDeviceEventTrace) {
		fBatch.push_back(entry);
		if (entry.batchIndex + 1 >= entry.batchSize)
			_ReplayBatch();
		return;
	}

	// The filter may read the clock several times for one event; each read
	// gives the event's time.
	sTraceTime = entry.time;
	set_system_time_hook(&TraceClock);

	ReplayStep step;
	step.entry = &entry;
	FilterEvent(&fFilter, entry, &step);
	set_system_time_hook(NULL);

	step.commands = TakeRecordedCommands();
	step.state = gState;
	fOutput->Step(step);
}


/*!	Hands the batch through the input server model; each event's step gets
	what applications get in its place, and the pointer after the batch.
*/
void
Replayer::_ReplayBatch()
{
	size_t count = fBatch.size();
	std::vector<ReplayStep> steps(count);
	std::vector<std::unique_ptr<BMessage> > incoming;
	std::vector<BMessage*> events;
	for (size_t i = 0; i < count; i++) {
		steps[i].entry = &fBatch[i];
		incoming.emplace_back(new BMessage(fBatch[i].event));
		events.push_back(incoming.back().get());
	}

	// The event loop takes the batch once its last event has come.
	sTraceTime = fBatch.back().time;
	set_system_time_hook(&TraceClock);
	fStepFilter.Begin(&steps);
	EventBatch batch;
	fModel.DispatchBatch(events.data(), (int32)count, &batch);
	set_system_time_hook(NULL);

	for (int32 i = 0; i < batch.CountEvents(); i++) {
		ReplayStep& step = steps[batch.SourceAt(i)];
		if (batch.IsIncoming(i)) {
			step.goesOn = true;
			step.events.emplace_back(new BMessage(*batch.EventAt(i)));
		} else
			step.events.emplace_back(batch.DetachEvent(i));
	}
	for (ReplayStep& step : steps) {
		step.result = step.events.empty()
			? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE;
		step.hasPointer = true;
		step.pointer = fModel.Pointer();
		fOutput->Step(step);
	}
	fBatch.clear();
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
