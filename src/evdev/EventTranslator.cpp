/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventTranslator.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "HaikuKeys.h"
#include "ModifierKeys.h"
#include "RoundToWhole.h"


static int32
WholeRelative(float delta)
{
	if (!(delta > -2147483520.0f && delta < 2147483520.0f))
		return delta > 0 ? INT32_MAX : -INT32_MAX;
	// Whole already beyond 2^23, and within int32 here.
	return (int32)RoundToWhole(delta);
}


EventTranslator::EventTranslator(OutputQueue* output)
	:
	fOutput(output),
	fLog(NULL),
	fTime(0),
	fInputTime(0),
	fWaitedUntil(-kLatestRecordTime),
	fClock(0),
	fClockInput(0),
	fUnreadClock(NULL),
	fFrameOpen(false),
	fSplitPending(false),
	fEmitted(0),
	fStepMark(0),
	fSplitBeforeStep(false),
	fPendingModifiers(false),
	fModifiers(0),
	fSkippingStroke(false),
	fAnyChanged(false),
	fLastChange(KEY_CNT, 0),
	fTakeBackPending(false),
	fWheelTime(0),
	fWheelClock(0),
	fNotchesPassed(0),
	fNotchesKept(0),
	fMadeTime(0)
{
	fMade = MakeRecord(fMadeTime, EV_SYN, SYN_REPORT, 0);
}


void
EventTranslator::SetTime(bigtime_t time)
{
	SetTime(time, time);
}


void
EventTranslator::SetTime(bigtime_t time, bigtime_t clock)
{
	// Records held back by a gap are later than the input that followed;
	// their times stay in order.
	fInputTime = time;
	if (time > fTime)
		fTime = time;
	fUnreadClock = NULL;
	fClockInput = clock;
	if (clock > fClock)
		fClock = clock;
}


void
EventTranslator::SetTime(bigtime_t time, bigtime_t (*clock)())
{
	fInputTime = time;
	if (time > fTime)
		fTime = time;
	fUnreadClock = clock;
}


// Reads the clock SetTime() was given, where it was not read yet.
inline void
EventTranslator::_ReadClock()
{
	if (fUnreadClock == NULL)
		return;
	bigtime_t clock = fUnreadClock();
	fUnreadClock = NULL;
	fClockInput = clock;
	if (clock > fClock)
		fClock = clock;
}


void
EventTranslator::Pass(const InputRecord& record, const Frame* frame)
{
	_FlushModifiers();
	if (record.type == EV_REL && frame != NULL && fOptions.hiRes
		&& _PassWheel(record, *frame))
		return;
	if (!fOptions.hiRes && record.type == EV_REL
		&& (record.code == REL_WHEEL_HI_RES || record.code == REL_HWHEEL_HI_RES))
		return;
	_Emit(record, false);
}


void
EventTranslator::PassFrame(const Frame& frame)
{
	_FlushModifiers();
	const InputRecord* records = frame.records.data();
	size_t count = frame.records.size();

	// Most frames are motion, which nothing here has to look at: they go
	// into the queue as they are. With no frame under way, no key has
	// changed in one and no split is pending.
	bool plain = !fFrameOpen && !fSplitPending && !frame.hasKeys
		&& !(fOptions.hiRes && frame.Has(kWheelGroup))
		&& (fOptions.hiRes || !(frame.hasWheelHiRes || frame.hasHWheelHiRes))
		&& (fWaitedUntil <= -kLatestRecordTime
			|| RecordTime(records[0]) >= fWaitedUntil);
	if (plain) {
		fOutput->Append(records, count);
		_Log(records, count);
		return;
	}

	BeginFrame(frame);
	for (size_t i = 0; i + 1 < count; i++)
		Pass(records[i], &frame);
	EndFrame(records[count - 1]);
}


void
EventTranslator::BeginFrame(const Frame& frame, uint8 passedGroups)
{
	if (!frame.hasKeys)
		return;

	bigtime_t wait = fSplitPending ? fOptions.gap : 0;
	const InputRecord* records = frame.records.data();
	for (size_t i = 0; i + 1 < frame.records.size(); i++) {
		const InputRecord& record = records[i];
		if (record.type != EV_KEY || record.code >= fDown.size()
			|| (record.value != 0 && record.value != 1)
			|| fDown[record.code] == (record.value != 0)
			|| !fLateChange[record.code])
			continue;
		RecordGroup group = GroupOf(record);
		if (group != kGroupCount && (passedGroups & (1 << group)) == 0)
			continue;
		_ReadClock();
		bigtime_t since = fClock - fLastChange[record.code];
		if (since < fOptions.gap && fOptions.gap - since > wait)
			wait = fOptions.gap - since;
	}
	if (fSplitPending || wait > 0)
		_NewFrame(wait);
}


void
EventTranslator::Translate(const BMessage& event)
{
	// A key stroke's modifiers wait for its key: a stroke of a key Linux
	// does not have types nothing, not even its modifiers.
	if (event.what == B_MODIFIERS_CHANGED) {
		if (fSkippingStroke) {
			fSkippingStroke = false;
			return;
		}
		_FlushModifiers();
		fPendingModifiers = true;
		fModifiers = (uint32)event.GetInt32("modifiers", 0);
		return;
	}
	switch (event.what) {
		case B_KEY_DOWN:
		case B_UNMAPPED_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_UP:
			if (_SkipsKeyStroke(event))
				return;
			break;
	}
	_FlushModifiers();

	switch (event.what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		{
			BPoint where;
			if (event.FindPoint("where", &where) == B_OK)
				_MoveTo(where);
			_SetButtons(event.GetInt32("buttons", 0));
			break;
		}

		case B_MOUSE_MOVED:
		{
			BPoint where;
			if (event.FindPoint("where", &where) == B_OK)
				_MoveTo(where);
			break;
		}

		case B_MOUSE_WHEEL_CHANGED:
			_Wheel(event.GetFloat("be:wheel_delta_x", 0),
				event.GetFloat("be:wheel_delta_y", 0));
			break;

		case B_KEY_DOWN:
		case B_UNMAPPED_KEY_DOWN:
			_KeyStroke(event, true);
			break;

		case B_KEY_UP:
		case B_UNMAPPED_KEY_UP:
			_KeyStroke(event, false);
			break;

		case B_CUT:
		case B_COPY:
		case B_PASTE:
			_Clipboard(event.what);
			break;

		default:
			if (fWarn) {
				char text[96];
				snprintf(text, sizeof(text), "an event of code 0x%08x has no "
					"evdev form; not sent", (unsigned)event.what);
				fWarn(text);
			}
			break;
	}
}


void
EventTranslator::Click(uint16 code)
{
	_FlushModifiers();
	_SetKey(code, true);
	_SetKey(code, false);
}


void
EventTranslator::EndFrame(const InputRecord& end)
{
	_FlushModifiers();
	fSkippingStroke = false;
	if (fFrameOpen) {
		InputRecord record = end;
		record.type = EV_SYN;
		record.code = SYN_REPORT;
		_Append(_Stamped(record));
		fFrameOpen = false;
	}
	if (fAnyChanged) {
		fChanged.reset();
		fAnyChanged = false;
	}
	fSplitPending = false;
	fNotchesPassed = 0;
	fNotchesKept = 0;
}


void
EventTranslator::ReleaseAll()
{
	fPendingModifiers = false;
	fSkippingStroke = false;
	InputRecord end = MakeRecord(fTime, EV_SYN, SYN_REPORT, 0);
	EndFrame(end);
	for (size_t code = 0; code < fDown.size(); code++) {
		if (fDown[code])
			_Emit(EV_KEY, (uint16)code, 0);
	}
	EndFrame(end);
	fWheelX.Reset();
	fWheelY.Reset();
	fWheelReceiver.Reset();
	fTakeBackPending = false;
}


void
EventTranslator::TakeBackWheel(bigtime_t time)
{
	if (!fTakeBackPending || fFrameOpen
		|| time - fWheelTime < kWheelTakeBackTime)
		return;

	fTakeBackPending = false;
	int32 ahead[2] = { fWheelY.Ahead(), fWheelX.Ahead() };
	if (!fWheelReceiver.CanTakeBack(ahead, time))
		return;
	int32 units[2] = { -ahead[0], -ahead[1] };
	int32 asked[2] = { 0, 0 };
	_SendWheel(units, asked);
	EndFrame(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
}


bigtime_t
EventTranslator::WheelDue() const
{
	// A frame under way ends with input, which takes the wheel back then.
	return fTakeBackPending && !fFrameOpen
		? fWheelClock + kWheelTakeBackTime : -1;
}


void
EventTranslator::TakeBackWheelAt(bigtime_t clock)
{
	if (!fTakeBackPending)
		return;
	// The input's clock has gone on as the clock has.
	bigtime_t time = fWheelTime + (clock - fWheelClock);
	if (time > fTime)
		fTime = time;
	TakeBackWheel(fTime);
}


// #pragma mark - private


void
EventTranslator::_Emit(uint16 type, uint16 code, int32 value)
{
	// The seconds and microseconds of the time, worked out once for all the
	// records made at it.
	if (fMadeTime != fTime) {
		fMade = MakeRecord(fTime, EV_SYN, SYN_REPORT, 0);
		fMadeTime = fTime;
	}
	InputRecord record = fMade;
	record.type = type;
	record.code = code;
	record.value = value;
	_Emit(record, true);
}


/*!	Sends \a record in the frame under way. A key or button changes again
	only the gap after its last change, in a frame of its own, when that
	change was in the same frame (a multi-click) or went out later than the
	input that made it (the last press of a multi-click, which the release
	of the real button may catch up with). \a made tells whether the record
	stands for an event a filter made.
*/
void
EventTranslator::_Emit(const InputRecord& record, bool made)
{
	if (record.type != EV_KEY && !fSplitPending) {
		// Nothing of keys to keep, nor a frame to start: the way of
		// motion and the wheel.
		_Append(_Stamped(record));
		fFrameOpen = true;
		fEmitted++;
		return;
	}

	bool keyChange = record.type == EV_KEY && record.code < fDown.size()
		&& (record.value == 0 || record.value == 1)
		&& fDown[record.code] != (record.value != 0);
	// A release of a key that is not down (it went up already, or its
	// press was never sent) is no change anything after can take.
	if (!keyChange && record.type == EV_KEY && record.value == 0
		&& record.code < fDown.size())
		return;

	if (keyChange || fSplitPending)
		_ReadClock();
	bigtime_t wait = fSplitPending ? fOptions.gap : 0;
	if (keyChange && (fLateChange[record.code]
			|| (made && fChanged[record.code]))) {
		bigtime_t since = fClock - fLastChange[record.code];
		if (since < fOptions.gap && fOptions.gap - since > wait)
			wait = fOptions.gap - since;
	}
	if (fSplitPending || wait > 0)
		_NewFrame(wait);

	// What is down changes once the record is in the output: a record that
	// could not be queued for want of memory leaves it as it was.
	_Append(_Stamped(record));
	if (keyChange) {
		fChanged[record.code] = true;
		fAnyChanged = true;
		fDown[record.code] = record.value != 0;
		fLateChange[record.code] = fClock > fClockInput;
		fLastChange[record.code] = fClock;
	}
	fFrameOpen = true;
	fEmitted++;
}


/*!	A record keeps its time, unless records held back by a gap went out
	later: then it takes their time, so that times never go back.
*/
InputRecord
EventTranslator::_Stamped(const InputRecord& record) const
{
	// Before the first wait every time is late enough.
	if (fWaitedUntil <= -kLatestRecordTime || RecordTime(record) >= fWaitedUntil)
		return record;
	return MakeRecord(fWaitedUntil, record.type, record.code, record.value);
}


void
EventTranslator::_Append(const InputRecord& record)
{
	fOutput->Append(record);
	_Log(&record, 1);
}


/*!	Notes records that went out for -vv. They are in the output already,
	and what is down is yet to follow them: a note that cannot be made for
	want of memory is left out, and nothing else.
*/
void
EventTranslator::_Log(const InputRecord* records, size_t count)
{
	if (fLog == NULL)
		return;
	try {
		fLog->insert(fLog->end(), records, records + count);
	} catch (const std::bad_alloc&) {
	}
}


void
EventTranslator::_SetKey(uint16 code, bool down)
{
	if (fDown[code] != down)
		_Emit(EV_KEY, code, down ? 1 : 0);
}


// Closes the frame under way; what comes next waits \a wait after it.
void
EventTranslator::_NewFrame(bigtime_t wait)
{
	fSplitPending = false;
	if (fAnyChanged) {
		fChanged.reset();
		fAnyChanged = false;
	}
	if (fFrameOpen) {
		_Append(MakeRecord(fTime, EV_SYN, SYN_REPORT, 0));
		fFrameOpen = false;
	}
	if (wait > 0) {
		_ReadClock();
		fOutput->Wait(wait);
		fTime += wait;
		fClock += wait;
		fWaitedUntil = fTime;
	}
}


// A step of a key stroke: a frame of its own, with gaps around it.
void
EventTranslator::_BeginStep()
{
	fStepMark = fEmitted;
	fSplitBeforeStep = fSplitPending;
	if (fFrameOpen)
		fSplitPending = true;
}


void
EventTranslator::_EndStep()
{
	if (fEmitted != fStepMark)
		fSplitPending = true;
	else
		fSplitPending = fSplitBeforeStep;
}


void
EventTranslator::_MoveTo(BPoint where)
{
	if (!isfinite(where.x) || !isfinite(where.y))
		return;

	int32 deltaX = WholeRelative(where.x - fPointer.x);
	int32 deltaY = WholeRelative(where.y - fPointer.y);
	if (deltaX != 0)
		_Emit(EV_REL, REL_X, deltaX);
	if (deltaY != 0)
		_Emit(EV_REL, REL_Y, deltaY);
	fPointer = where;
}


void
EventTranslator::_SetButtons(int32 buttons)
{
	for (const MouseButton& button : kMouseButtons)
		_SetKey(button.code, (buttons & button.bit) != 0);
}


void
EventTranslator::_Wheel(float deltaX, float deltaY)
{
	// Haiku counts the wheel downwards, evdev upwards.
	int32 asked[2] = { fWheelY.Add(-deltaY), fWheelX.Add(deltaX) };
	int32 units[2] = { asked[0], asked[1] };
	if (fOptions.hiRes && !fOptions.exactWheel) {
		// What libinput would hold back goes out as half a notch, ahead
		// of what comes next.
		int32 ahead[2] = { fWheelY.Ahead(), fWheelX.Ahead() };
		fWheelReceiver.Plan(asked, ahead, fTime, units);
	}
	_SendWheel(units, asked);
}


// Sends the wheel's \a units, vertical and horizontal, for those \a asked.
void
EventTranslator::_SendWheel(const int32 units[2], const int32 asked[2])
{
	int32 notches = fWheelY.Send(units[0], asked[0]);
	if (notches != 0)
		_Emit(EV_REL, REL_WHEEL, notches);
	if (units[0] != 0 && fOptions.hiRes)
		_Emit(EV_REL, REL_WHEEL_HI_RES, units[0]);

	notches = fWheelX.Send(units[1], asked[1]);
	if (notches != 0)
		_Emit(EV_REL, REL_HWHEEL, notches);
	if (units[1] != 0 && fOptions.hiRes)
		_Emit(EV_REL, REL_HWHEEL_HI_RES, units[1]);

	if (!fOptions.hiRes)
		return;
	fWheelReceiver.Sent(units, fTime);
	if (units[0] == 0 && units[1] == 0 && asked[0] == 0 && asked[1] == 0)
		return;
	// The wheel rests from the last amount asked for or sent.
	fWheelTime = fTime;
	_ReadClock();
	fWheelClock = fClock;
	fTakeBackPending = !fOptions.exactWheel
		&& (fWheelY.Ahead() != 0 || fWheelX.Ahead() != 0);
}


/*!	A wheel record of a frame that goes on as it came, with hi-res on:
	false when \a record is none. A frame's notches are kept in step with
	what went out before, the device's own where they stay so; a whole notch
	without hi-res counts comes with its hi-res companion (libinput takes a
	wheel frame without hi-res counts from a hi-res device as a sign that
	those are broken).
*/
bool
EventTranslator::_PassWheel(const InputRecord& record, const Frame& frame)
{
	bool vertical = record.code == REL_WHEEL || record.code == REL_WHEEL_HI_RES;
	bool hiRes = record.code == REL_WHEEL_HI_RES
		|| record.code == REL_HWHEEL_HI_RES;
	if (!vertical && !hiRes && record.code != REL_HWHEEL)
		return false;

	WheelAxis& axis = vertical ? fWheelY : fWheelX;
	uint16 notchCode = vertical ? REL_WHEEL : REL_HWHEEL;
	uint16 unitsCode = vertical ? REL_WHEEL_HI_RES : REL_HWHEEL_HI_RES;
	if (vertical ? frame.hasWheelHiRes : frame.hasHWheelHiRes) {
		// The frame's notches go out as they came while they keep in step;
		// else in the place of its first, or before its hi-res units when
		// it has none.
		uint8 bit = vertical ? 1 : 2;
		int64 own = vertical ? frame.wheel : frame.hwheel;
		if ((fNotchesPassed & bit) == 0 && (!hiRes || own == 0)) {
			fNotchesPassed |= bit;
			int32 notches = axis.Passed(
				vertical ? frame.wheelHiRes : frame.hwheelHiRes, own);
			if (notches == own)
				fNotchesKept |= bit;
			else if (notches != 0)
				_Emit(_Changed(record, notchCode, notches), false);
		}
		if (hiRes) {
			_Emit(record, false);
			_WheelPassed(vertical, record.value);
		} else if ((fNotchesKept & bit) != 0)
			_Emit(record, false);
		return true;
	}

	int32 units = ClampToInt32((int64)record.value * kWheelStep);
	int32 notches = axis.Passed(units, record.value);
	if (notches != 0)
		_Emit(_Changed(record, notchCode, notches), false);
	_Emit(_Changed(record, unitsCode, units), false);
	_WheelPassed(vertical, units);
	return true;
}


// \a record with another code and value, at its time.
/*static*/ InputRecord
EventTranslator::_Changed(const InputRecord& record, uint16 code, int32 value)
{
	InputRecord changed = record;
	changed.code = code;
	changed.value = value;
	return changed;
}


/*!	Wheel units that went on as they came: libinput sees them as it sees
	those made here.
*/
void
EventTranslator::_WheelPassed(bool vertical, int32 units)
{
	int32 sent[2] = { vertical ? units : 0, vertical ? 0 : units };
	fWheelReceiver.Sent(sent, fTime);
	if (units == 0)
		return;
	fWheelTime = fTime;
	_ReadClock();
	fWheelClock = fClock;
}


/*!	Holds down the modifier keys of \a modifiers and lets go of the others.
	A kind given without its sides is held by whichever of its keys is down
	already, else by the left one.
*/
void
EventTranslator::_SetModifiers(uint32 modifiers)
{
	for (int32 i = 0; i < kModifierKindCount; i++) {
		const ModifierKind& kind = kModifierKinds[i];
		bool left = false;
		bool right = false;
		if ((modifiers & kind.modifier) != 0) {
			left = (modifiers & kind.leftModifier) != 0;
			right = (modifiers & kind.rightModifier) != 0;
			if (!left && !right) {
				left = fDown[kind.leftKey];
				right = fDown[kind.rightKey];
				if (!left && !right)
					left = true;
			}
		}
		_SetKey(kind.leftKey, left);
		_SetKey(kind.rightKey, right);
	}
}


// The modifier keys down, a bit each: left and right of each kind in turn.
uint8
EventTranslator::_ModifierKeysDown() const
{
	uint8 keys = 0;
	for (int32 i = 0; i < kModifierKindCount; i++) {
		if (fDown[kModifierKinds[i].leftKey])
			keys |= 1 << (2 * i);
		if (fDown[kModifierKinds[i].rightKey])
			keys |= 1 << (2 * i + 1);
	}
	return keys;
}


void
EventTranslator::_SetModifierKeys(uint8 keys)
{
	for (int32 i = 0; i < kModifierKindCount; i++) {
		_SetKey(kModifierKinds[i].leftKey, (keys & (1 << (2 * i))) != 0);
		_SetKey(kModifierKinds[i].rightKey,
			(keys & (1 << (2 * i + 1))) != 0);
	}
}


void
EventTranslator::_FlushModifiers()
{
	if (!fPendingModifiers)
		return;
	fPendingModifiers = false;
	_BeginStep();
	_SetModifiers(fModifiers);
	_EndStep();
}


/*!	True for the key events of a stroke whose key Linux does not have: the
	key down is said once, and the stroke's modifiers are dropped with it,
	those before it (waiting) and those after it (the next modifier
	change).
*/
bool
EventTranslator::_SkipsKeyStroke(const BMessage& event)
{
	bool down = event.what == B_KEY_DOWN || event.what == B_UNMAPPED_KEY_DOWN;
	bool up = event.what == B_KEY_UP || event.what == B_UNMAPPED_KEY_UP;
	if (!down && !up)
		return false;
	int32 key = event.GetInt32("key", -1);
	uint16 code;
	if (LinuxKeyCode(key, &code))
		return false;

	if (down) {
		if (fWarn) {
			char text[96];
			snprintf(text, sizeof(text), "Haiku key code %" B_PRId32
				" (0x%02" B_PRIx32 ") has no Linux key; not typed", key,
				(uint32)key);
			fWarn(text);
		}
		if (fPendingModifiers) {
			fPendingModifiers = false;
			fSkippingStroke = true;
		}
	}
	return true;
}


void
EventTranslator::_KeyStroke(const BMessage& event, bool down)
{
	int32 key = event.GetInt32("key", -1);
	uint16 code;
	if (!LinuxKeyCode(key, &code))
		return;

	_BeginStep();
	_SetKey(code, down);
	_EndStep();
}


void
EventTranslator::_Clipboard(uint32 what)
{
	if (fOptions.clipboardKeys) {
		_Type(what == B_CUT ? KEY_CUT : what == B_COPY ? KEY_COPY
			: KEY_PASTE);
		return;
	}

	uint8 keys = _ModifierKeysDown();
	_BeginStep();
	_SetModifiers(B_CONTROL_KEY);
	_EndStep();
	_Type(what == B_CUT ? KEY_X : what == B_COPY ? KEY_C : KEY_V);
	_BeginStep();
	_SetModifierKeys(keys);
	_EndStep();
}


// Presses and releases a key, a step each.
void
EventTranslator::_Type(uint16 code)
{
	_BeginStep();
	_SetKey(code, true);
	_EndStep();
	_BeginStep();
	_SetKey(code, false);
	_EndStep();
}
