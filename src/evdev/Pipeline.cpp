/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Pipeline.h"

#include <AppDefs.h>
#include <PlatformHooks.h>

#include <math.h>

#include <new>

#include "ReceiverRules.h"
#include "Settings.h"


static bigtime_t sInputTime = 0;


static bigtime_t
InputClock()
{
	return sInputTime;
}


// The clock of the gaps, read at most once for the records handed in by one
// call: for one read of the input, what it took to handle them is not time
// anything is to wait for (live input is mostly a frame a read).
static bigtime_t (*sClock)() = NULL;
static bigtime_t sBatchClock = 0;
static bool sBatchClockRead = false;


static bigtime_t
BatchClock()
{
	if (!sBatchClockRead) {
		sBatchClock = sClock();
		sBatchClockRead = true;
	}
	return sBatchClock;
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
	fOutput(output),
	fModel(NoScreenEdge()),
	fTranslator(output),
	fMove(B_MOUSE_MOVED),
	fObserver(NULL),
	fClock(NULL),
	fWheelSpeed(1),
	fButtonsBefore(0),
	fFramesDropped(0)
{
	fModel.AddFilter(&fFilter);
	fTranslator.SetPointer(fModel.Pointer());
	set_system_time_hook(&InputClock);
	// What reads the device takes any fraction of a notch (the translator
	// keeps what is left of a hi-res unit itself), swaps no axes with
	// Control, and the translator reads no kind of device: the filter sends
	// its events as the settings make them.
	gReceivers = kPlainReceivers;
}


Pipeline::~Pipeline()
{
	set_system_time_hook(NULL);
}


void
Pipeline::SetOptions(const TranslatorOptions& options)
{
	fTranslator.SetOptions(options);
	int32 kept = 0;
	for (const MouseButton& button : kMouseButtons) {
		if (button.code != BTN_MIDDLE || options.middleClick)
			kept |= button.bit;
	}
	fKeptClick.SetButtons(kept);
	fWheelSpeed = options.wheelSpeed;
	fMouse.SetWheelSpeed(options.wheelSpeed);
}


void
Pipeline::SetClock(bigtime_t (*clock)())
{
	fClock = clock;
	sClock = clock;
	sBatchClockRead = false;
}


void
Pipeline::SetKeepsLayouts(bool keeps)
{
	fModel.SetKeepsLayout(keeps);
	fMouse.SetKeepsLayout(keeps);
}


void
Pipeline::SetObserver(PipelineObserver* observer)
{
	fObserver = observer;
	fTranslator.SetLog(observer != NULL ? &fLog : NULL);
}


/*!	A failed allocation anywhere in handling a record drops the frame under
	way, and everything the output holds down is let go: nothing stays
	down, and the frames after it are handled as ever.
*/
void
Pipeline::Process(const InputRecord& given)
{
	sBatchClockRead = false;
	try {
		_Process(given);
	} catch (const std::bad_alloc&) {
		_Recover();
	}
}


size_t
Pipeline::Process(const InputRecord* records, size_t count, size_t maxQueued)
{
	sBatchClockRead = false;
	size_t done = 0;
	while (done < count && fOutput->CountRecords() < maxQueued) {
		try {
			// Only a record that handled something can have filled the
			// output.
			while (done < count) {
				bool handled = _Process(records[done]);
				done++;
				if (handled && fOutput->CountRecords() >= maxQueued)
					break;
			}
		} catch (const std::bad_alloc&) {
			// The record under way went with its frame.
			done++;
			_Recover();
		}
	}
	return done;
}


void
Pipeline::_Recover()
{
	fFramesDropped++;
	try {
		fLog.clear();
		fFramer.NextFrame();
		fKeptClick.Cancel();
		fTranslator.ReleaseAll();
	} catch (const std::bad_alloc&) {
	}
	if (fWarn) {
		try {
			fWarn("a frame was dropped for want of memory, and everything "
				"down let go");
		} catch (const std::bad_alloc&) {
		}
	}
}


bool
Pipeline::_Process(const InputRecord& given)
{
	// Only keys have values to put right.
	if (given.type != EV_KEY)
		return _Add(given);

	// The kernel takes any key value but 0 (up) and 2 (a repeat) for a
	// press; so does everything after.
	InputRecord record = given;
	if (record.value != 0 && record.value != 2)
		record.value = 1;
	// A key let go after SYN_DROPPED that repeats was held all along.
	if (record.value == 2 && fFramer.WasLetGo(record.code))
		record.value = 1;
	return _Add(record);
}


// Whether the record handled anything: a frame, a modifier key.
inline bool
Pipeline::_Add(const InputRecord& record)
{
	switch (fFramer.Add(record)) {
		case Framer::kResync:
		{
			std::vector<InputRecord> records;
			fFramer.TakeResync(&records);
			for (const InputRecord& resync : records)
				_Process(resync);
			return true;
		}

		case Framer::kKept:
		case Framer::kDropped:
			return false;

		case Framer::kModifierKey:
			_HandleModifierKey(record);
			return true;

		case Framer::kFrameEnds:
			_HandleFrame(fFramer.Current());
			fFramer.NextFrame();
			return true;
	}
	return false;
}


void
Pipeline::Finish()
{
	sBatchClockRead = false;
	try {
		if (fFramer.Finish()) {
			_HandleFrame(fFramer.Current());
			fFramer.NextFrame();
		}
	} catch (const std::bad_alloc&) {
		fFramesDropped++;
	}
	try {
		fKeptClick.Cancel();
		fTranslator.ReleaseAll();
		_Observe(NULL, 0);
	} catch (const std::bad_alloc&) {
		// What went out of the releases goes as far as it went.
		try {
			fTranslator.ReleaseAll();
		} catch (const std::bad_alloc&) {
		}
	}
}


bigtime_t
Pipeline::TimeUntilDue() const
{
	if (fClock == NULL)
		return -1;
	bigtime_t due = fTranslator.WheelDue();
	if (due < 0)
		return -1;
	bigtime_t now = fClock();
	return due > now ? due - now : 0;
}


void
Pipeline::Tick()
{
	if (fClock == NULL)
		return;
	bigtime_t due = fTranslator.WheelDue();
	if (due < 0)
		return;
	bigtime_t now = fClock();
	if (now < due)
		return;
	try {
		fTranslator.TakeBackWheelAt(now);
		_Observe(NULL, 0);
	} catch (const std::bad_alloc&) {
		_Recover();
	}
}


void
Pipeline::_HandleFrame(const Frame& frame)
{
	bigtime_t time = frame.Time();
	sInputTime = time;
	if (fClock != NULL)
		fTranslator.SetTime(time, &BatchClock);
	else
		fTranslator.SetTime(time);
	fTranslator.TakeBackWheel(time);

	BMessage* events[kGroupCount];
	RecordGroup groups[kGroupCount];
	int32 count = fMouse.Build(frame, time, events, groups);
	for (int32 i = 0; i < count; i++) {
		// The motion event the model prepared last frame, if nothing has
		// changed it, only gets its new values.
		if (groups[i] == kMotionGroup
			&& !fModel.PrepareAgain(events[i], time, fMouse.Buttons(),
				MouseDevice::MotionX(frame), MouseDevice::MotionY(frame)))
			fMouse.BuildMotion(frame);
	}

	// The events of one report reach the input server's event loop
	// together, as one batch.
	fModel.DispatchBatch(events, count, &fBatch);
	// The wheel's own speed changes the physical wheel's event before the
	// filter; with Option held it goes on as it came, as all else.
	bool scaledWheel = fWheelSpeed != 1 && frame.Has(kWheelGroup)
		&& !gState.altdown;
	bool unchanged = fBatch.CountEvents() == count && !scaledWheel;
	bool buttonSent = false;
	bool scrolled = false;
	for (int32 i = 0; i < fBatch.CountEvents(); i++) {
		if (!fBatch.IsIncoming(i) || fBatch.SourceAt(i) != i)
			unchanged = false;
		uint32 what = fBatch.EventAt(i)->what;
		if (what == B_MOUSE_DOWN || what == B_MOUSE_UP)
			buttonSent = true;
		else if (what == B_MOUSE_WHEEL_CHANGED)
			scrolled = true;
	}
	int32 buttons = fMouse.Buttons();
	int32 click = 0;
	if (fKeptClick.IsDue(fButtonsBefore, buttons)) {
		int32 swallowed = 0;
		for (int32 i = 0; i < kMouseButtonCount; i++) {
			if (gSettings.swallowclick[PlainChord(i)])
				swallowed |= kMouseButtons[i].bit;
		}
		click = fKeptClick.FrameHandled(fButtonsBefore, buttons, swallowed,
			buttonSent, scrolled, gState.altdown);
	}
	fButtonsBefore = buttons;

	const InputRecord& end = frame.records.back();
	if (unchanged && click == 0) {
		// The frame goes on as it came, every record in its place.
		fTranslator.PassFrame(frame);
		fTranslator.PointerMoved(fModel.Pointer());
	} else {
		// The records the filter has no use for first, in their order; then
		// what became of the events, in the order the input server handed
		// them on.
		uint8 passedGroups = 0;
		for (int32 i = 0; i < fBatch.CountEvents(); i++) {
			if (fBatch.IsIncoming(i))
				passedGroups |= 1 << groups[fBatch.SourceAt(i)];
		}
		fTranslator.BeginFrame(frame, passedGroups);
		if (frame.hasOthers)
			_PassGroup(frame, kGroupCount);
		for (int32 i = 0; i < fBatch.CountEvents(); i++) {
			const BMessage* event = fBatch.EventAt(i);
			RecordGroup group = groups[fBatch.SourceAt(i)];
			if (fBatch.IsIncoming(i)
				&& !(scaledWheel && group == kWheelGroup))
				_PassEvent(frame, group, *event);
			else
				fTranslator.Translate(*event);
		}
		for (const MouseButton& button : kMouseButtons) {
			if (click == button.bit)
				fTranslator.Click(button.code);
		}
		fTranslator.EndFrame(end);
	}

	fBatch.MakeEmpty();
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
	if (fClock != NULL)
		fTranslator.SetTime(sInputTime, &BatchClock);
	else
		fTranslator.SetTime(sInputTime);

	BMessage* event = fModifierKeys.Change(record);
	if (event == NULL) {
		fTranslator.Pass(record);
		_Observe(&record, 1);
		return;
	}

	fModel.Dispatch(event, &fBatch);
	for (int32 i = 0; i < fBatch.CountEvents(); i++) {
		if (fBatch.IsIncoming(i))
			fTranslator.Pass(record);
		else
			fTranslator.Translate(*fBatch.EventAt(i));
	}
	fBatch.MakeEmpty();
	if (gState.altdown)
		fKeptClick.Cancel();
	_Observe(&record, 1);
}


/*!	An event of the frame that went on unchanged while others of the frame
	did not. A press or release carries its report's motion, and so does an
	event a filter made in place of one, so the pointer may already be where
	the report's motion event goes: motion records go on only when they take
	the pointer to the event's "where", and otherwise the pointer is moved
	there; a press or release moves it there before its button records.
*/
void
Pipeline::_PassEvent(const Frame& frame, RecordGroup group,
	const BMessage& event)
{
	BPoint where;
	if (event.FindPoint("where", &where) != B_OK) {
		_PassGroup(frame, group);
		return;
	}

	if (group == kMotionGroup) {
		BPoint pointer = fTranslator.Pointer();
		if (pointer == where)
			return;
		if (pointer + BPoint((float)frame.relX, (float)frame.relY) == where) {
			_PassGroup(frame, group);
			fTranslator.PointerMoved(where);
			return;
		}
	}

	// A press or release moves the pointer to its "where" first, as the
	// motion of its report; so does motion that cannot go on as its own
	// records.
	if (fTranslator.Pointer() != where) {
		fMove.MakeEmpty();
		fMove.AddPoint("where", where);
		fTranslator.Translate(fMove);
	}
	if (group != kMotionGroup)
		_PassGroup(frame, group);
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
Pipeline::_TellObserver(const InputRecord* in, size_t count)
{
	fObserver->FrameHandled(in, count, fLog.data(), fLog.size());
	fLog.clear();
}
