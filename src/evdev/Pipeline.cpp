/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Pipeline.h"

#include <AppDefs.h>
#include <PlatformHooks.h>

#include <math.h>


static bigtime_t sInputTime = 0;


static bigtime_t
InputClock()
{
	return sInputTime;
}


static ScreenFrame
NoScreenEdge()
{
	ScreenFrame frame;
	frame.hasEdge = false;
	return frame;
}


// The pointer is a pair of floats; far from its start, whole steps of motion
// would no longer add up exactly.
static const float kFarPointer = 1 << 20;


Pipeline::Pipeline(OutputQueue* output)
	:
	fModel(NoScreenEdge()),
	fTranslator(output),
	fObserver(NULL)
{
	fModel.AddFilter(&fFilter);
	fTranslator.SetPointer(fModel.Pointer());
	set_system_time_hook(&InputClock);
}


Pipeline::~Pipeline()
{
	set_system_time_hook(NULL);
}


void
Pipeline::SetObserver(PipelineObserver* observer)
{
	fObserver = observer;
	fTranslator.SetLog(observer != NULL ? &fLog : NULL);
}


void
Pipeline::Process(const InputRecord& record)
{
	switch (fFramer.Add(record)) {
		case Framer::kKept:
		case Framer::kDropped:
			break;

		case Framer::kModifierKey:
			_HandleModifierKey(record);
			break;

		case Framer::kFrameEnds:
			_HandleFrame(fFramer.Current());
			fFramer.NextFrame();
			break;
	}
}


void
Pipeline::Finish()
{
	if (fFramer.Finish()) {
		_HandleFrame(fFramer.Current());
		fFramer.NextFrame();
	}
	fTranslator.ReleaseAll();
	_Observe(NULL, 0);
}


void
Pipeline::_HandleFrame(const Frame& frame)
{
	sInputTime = frame.Time();
	fTranslator.SetTime(sInputTime);

	BMessage* events[kGroupCount];
	RecordGroup groups[kGroupCount];
	int32 count = fMouse.Build(frame, events, groups);

	bool unchanged = true;
	for (int32 i = 0; i < count; i++) {
		if (groups[i] == kMotionGroup
			&& !fModel.PrepareAgain(events[i], frame.Time(), fMouse.Buttons(),
				MouseDevice::MotionX(frame), MouseDevice::MotionY(frame)))
			fMouse.BuildMotion(frame);

		// The batches are emptied after every use.
		EventBatch& batch = fBatches[i];
		fModel.Dispatch(events[i], &batch);
		if (batch.CountEvents() != 1 || !batch.IsIncoming(0))
			unchanged = false;
	}

	const InputRecord& end = frame.records.back();
	if (unchanged) {
		// The frame goes on as it came, every record in its place.
		fTranslator.PassFrame(frame);
		fTranslator.PointerMoved(fModel.Pointer());
	} else {
		// The records the filter has no use for first, in their order; then
		// what became of the events, in the order the input server handled
		// them.
		for (size_t i = 0; i + 1 < frame.records.size(); i++) {
			if (GroupOf(frame.records[i]) == kGroupCount)
				fTranslator.Pass(frame.records[i], &frame);
		}
		for (int32 i = 0; i < count; i++) {
			const EventBatch& batch = fBatches[i];
			for (int32 j = 0; j < batch.CountEvents(); j++) {
				const BMessage* event = batch.EventAt(j);
				if (!batch.IsIncoming(j)) {
					fTranslator.Translate(*event);
					continue;
				}
				_PassGroup(frame, groups[i]);
				BPoint where;
				if (event->FindPoint("where", &where) == B_OK)
					fTranslator.PointerMoved(where);
			}
		}
		fTranslator.EndFrame(end);
	}

	for (int32 i = 0; i < count; i++)
		fBatches[i].MakeEmpty();
	if (fMouse.Buttons() == 0)
		_KeepPointerExact();
	_Observe(frame.records.data(), frame.records.size());
}


/*!	A modifier key takes effect at once, also in the middle of a mouse's
	frame (mux interleaves the streams of several devices).
*/
void
Pipeline::_HandleModifierKey(const InputRecord& record)
{
	sInputTime = RecordTime(record);
	fTranslator.SetTime(sInputTime);

	BMessage* event = fModifierKeys.Change(record);
	if (event == NULL) {
		fTranslator.Pass(record);
		_Observe(&record, 1);
		return;
	}

	EventBatch& batch = fBatches[0];
	fModel.Dispatch(event, &batch);
	for (int32 i = 0; i < batch.CountEvents(); i++) {
		if (batch.IsIncoming(i))
			fTranslator.Pass(record);
		else
			fTranslator.Translate(*batch.EventAt(i));
	}
	batch.MakeEmpty();
	_Observe(&record, 1);
}


// The records of one group that went on unchanged, in their order.
void
Pipeline::_PassGroup(const Frame& frame, RecordGroup group)
{
	for (size_t i = 0; i + 1 < frame.records.size(); i++) {
		if (GroupOf(frame.records[i]) == group)
			fTranslator.Pass(frame.records[i], &frame);
	}
}


/*!	Moves the pointer back to its start while no button is down, where no
	drag can be under way, the model's and the translator's alike, so that
	no motion is sent for it.
*/
void
Pipeline::_KeepPointerExact()
{
	BPoint pointer = fModel.Pointer();
	if (fabsf(pointer.x) < kFarPointer && fabsf(pointer.y) < kFarPointer)
		return;

	BPoint start = InputServerModel(NoScreenEdge()).Pointer();
	BPoint offset = start - pointer;
	fModel.SetPointer(start);
	fTranslator.SetPointer(fTranslator.Pointer() + offset);
}


void
Pipeline::_Observe(const InputRecord* in, size_t count)
{
	if (fObserver == NULL)
		return;
	fObserver->FrameHandled(in, count, fLog.data(), fLog.size());
	fLog.clear();
}
