/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Framer.h"

#include "ModifierKeys.h"


static inline int64
Sum(int64 sum, int32 value)
{
	// No stream of real reports comes near; a made-up one must not overflow.
	int64 result;
	if (__builtin_add_overflow(sum, value, &result))
		return sum;
	return result;
}


Framer::Framer()
	:
	fDropping(false),
	fDroppedRepeat(false),
	fHasCarry(false)
{
	fFrame.records.reserve(64);
}


Framer::Action
Framer::Add(const InputRecord& record)
{
	if (fDropping) {
		if (record.type == EV_SYN && record.code == SYN_REPORT) {
			fDropping = false;
			fResync.push_back(record);
			return kResync;
		}
		// A report longer than any device sends is cut; what it says of
		// the keys stays.
		if (fResync.size() + 1 < kMaxFrameRecords
			&& !(record.type == EV_SYN && record.code == SYN_DROPPED))
			fResync.push_back(record);
		return kDropped;
	}
	if (record.type == EV_KEY && record.code < KEY_CNT) {
		if (fLetGo[record.code]) {
			// The release that was lost comes after all: it went already.
			fLetGo[record.code] = false;
			if (record.value == 0)
				return kDropped;
		} else if (fLettingGo[record.code] && record.value == 0) {
			// One of the releases TakeResync() handed out.
			fLettingGo[record.code] = false;
			fLetGo[record.code] = true;
		}
	}
	_Track(record);

	switch (record.type) {
		case EV_SYN:
			if (record.code == SYN_REPORT) {
				if (fFrame.records.empty() && fDroppedRepeat) {
					// A frame of repeats alone goes with them.
					fDroppedRepeat = false;
					return kDropped;
				}
				fDroppedRepeat = false;
				fFrame.records.push_back(record);
				return kFrameEnds;
			}
			if (record.code == SYN_DROPPED) {
				fDropping = true;
				fDroppedRepeat = false;
				fResync.clear();
				if (fFrame.records.empty())
					return kDropped;
				return _EndFrame(record);
			}
			break;

		case EV_MSC:
			if (record.code == MSC_SCAN)
				return kDropped;
			break;

		case EV_KEY:
			// Repeats (value 2) are left to the virtual device: uinput
			// repeats the keys held itself when it has EV_REP, as the copy
			// of a keyboard does, and passed on they would come twice.
			if (record.value == 2) {
				fDroppedRepeat = true;
				return kDropped;
			}
			if ((record.value == 0 || record.value == 1)
				&& ModifierKeys::IsModifierKey(record.code)) {
				// Its frame goes out, to end it, repeats or not.
				fDroppedRepeat = false;
				return kModifierKey;
			}
			break;
	}

	RecordGroup group = GroupOf(record);
	if (group == kButtonGroup) {
		for (int32 i = 0; i < kMouseButtonCount; i++) {
			if (record.code == kMouseButtons[i].code
				&& fFrame.buttons[i] >= 0
				&& fFrame.buttons[i] != record.value) {
				// A press and its release in one frame: two frames, or the
				// click would be lost.
				return _Carry(record);
			}
		}
	}

	if (fFrame.records.size() + 1 >= kMaxFrameRecords) {
		// No device sends frames this long; a stream that does is cut
		// into frames of a bounded size, losing nothing.
		return _Carry(record);
	}

	if (group != kGroupCount) {
		fFrame.groups |= 1 << group;
		_Count(record);
	}
	// Anything else goes on as it came, in its place.
	if (record.type == EV_KEY)
		fFrame.hasKeys = true;
	fFrame.records.push_back(record);
	return kKept;
}


bool
Framer::Finish()
{
	fDropping = false;
	fResync.clear();
	if (fFrame.records.empty())
		return false;
	return _EndFrame(fFrame.records.back()) == kFrameEnds;
}


void
Framer::TakeResync(std::vector<InputRecord>* records)
{
	records->clear();
	if (fResync.empty())
		return;

	std::bitset<KEY_CNT> shown;
	for (const InputRecord& record : fResync) {
		if (record.type == EV_KEY && record.code < KEY_CNT
			&& record.value != 0)
			shown[record.code] = true;
	}

	const InputRecord& end = fResync.back();
	bool releases = false;
	for (int pass = 0; pass < 2; pass++) {
		// Modifier keys first, as they take effect at once; then the
		// others in a frame of their own.
		for (size_t code = 0; code < KEY_CNT; code++) {
			if (!fDown[code] || shown[code]
				|| ModifierKeys::IsModifierKey((uint16)code) != (pass == 0))
				continue;
			InputRecord release = end;
			release.type = EV_KEY;
			release.code = (uint16)code;
			release.value = 0;
			records->push_back(release);
			fLettingGo[code] = true;
			releases = true;
		}
	}
	if (releases)
		records->push_back(end);
	fResync.clear();
}


void
Framer::NextFrame()
{
	fFrame.Clear();
	if (fHasCarry) {
		fHasCarry = false;
		Add(fCarry);
	}
}


/*!	Ends the frame before \a record, with a SYN_REPORT of the record's time
	that the stream did not have.
*/
Framer::Action
Framer::_EndFrame(const InputRecord& record)
{
	InputRecord end = record;
	end.type = EV_SYN;
	end.code = SYN_REPORT;
	end.value = 0;
	fFrame.records.push_back(end);
	return kFrameEnds;
}


/*!	Ends the frame before \a record, which then begins the next one. */
Framer::Action
Framer::_Carry(const InputRecord& record)
{
	fCarry = record;
	fHasCarry = true;
	return _EndFrame(record);
}


void
Framer::_Count(const InputRecord& record)
{
	if (record.type == EV_KEY) {
		for (int32 i = 0; i < kMouseButtonCount; i++) {
			if (record.code == kMouseButtons[i].code)
				fFrame.buttons[i] = (int8)record.value;
		}
		return;
	}

	switch (record.code) {
		case REL_X:
			fFrame.relX = Sum(fFrame.relX, record.value);
			break;
		case REL_Y:
			fFrame.relY = Sum(fFrame.relY, record.value);
			break;
		case REL_WHEEL:
			fFrame.wheel = Sum(fFrame.wheel, record.value);
			fFrame.hasLowResolutionWheel = true;
			break;
		case REL_WHEEL_HI_RES:
			fFrame.wheelHiRes = Sum(fFrame.wheelHiRes, record.value);
			fFrame.hasWheelHiRes = true;
			break;
		case REL_HWHEEL:
			fFrame.hwheel = Sum(fFrame.hwheel, record.value);
			fFrame.hasLowResolutionWheel = true;
			break;
		case REL_HWHEEL_HI_RES:
			fFrame.hwheelHiRes = Sum(fFrame.hwheelHiRes, record.value);
			fFrame.hasHWheelHiRes = true;
			break;
	}
}


void
Framer::_Track(const InputRecord& record)
{
	if (record.type == EV_KEY && record.code < KEY_CNT)
		fDown[record.code] = record.value != 0;
}
