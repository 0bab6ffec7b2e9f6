/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Framer.h"

#include <string.h>

#include "ModifierKeys.h"


namespace {

/*!	What each record is to the framer, by its type and code: one look-up
	instead of a test of each case in turn on every record.
*/
struct RecordKinds {
	static const uint16	kTypes = EV_MSC + 1;
	static const uint16	kCodes = KEY_CNT;
		// every code of EV_SYN, EV_REL and EV_MSC is below

	uint8				kinds[kTypes][kCodes];

	RecordKinds()
	{
		memset(kinds, Framer::kOtherRecord, sizeof(kinds));
		kinds[EV_SYN][SYN_REPORT] = Framer::kSynReportRecord;
		kinds[EV_SYN][SYN_DROPPED] = Framer::kSynDroppedRecord;
		kinds[EV_MSC][MSC_SCAN] = Framer::kScanRecord;
		for (uint16 code = 0; code < kCodes; code++) {
			if (ModifierKeys::IsModifierKey(code))
				kinds[EV_KEY][code] = Framer::kModifierKeyRecord;
		}
		kinds[EV_KEY][BTN_LEFT] = Framer::kLeftButtonRecord;
		kinds[EV_KEY][BTN_RIGHT] = Framer::kRightButtonRecord;
		kinds[EV_KEY][BTN_MIDDLE] = Framer::kMiddleButtonRecord;
		kinds[EV_REL][REL_X] = Framer::kRelXRecord;
		kinds[EV_REL][REL_Y] = Framer::kRelYRecord;
		kinds[EV_REL][REL_WHEEL] = Framer::kWheelRecord;
		kinds[EV_REL][REL_WHEEL_HI_RES] = Framer::kWheelHiResRecord;
		kinds[EV_REL][REL_HWHEEL] = Framer::kHWheelRecord;
		kinds[EV_REL][REL_HWHEEL_HI_RES] = Framer::kHWheelHiResRecord;
	}
};

const RecordKinds sRecordKinds;

}	// namespace


__attribute__((always_inline)) inline Framer::RecordKind
Framer::KindOf(const InputRecord& record)
{
	if (record.type >= RecordKinds::kTypes || record.code >= RecordKinds::kCodes)
		return kOtherRecord;
	return (RecordKind)sRecordKinds.kinds[record.type][record.code];
}


Framer::Framer()
	:
	fDropping(false),
	fDroppedRepeat(false),
	fHasCarry(false)
{
}


Framer::Action
Framer::_Add(const InputRecord& record)
{
	RecordKind kind = KindOf(record);
	if (fDropping) {
		if (kind == kSynReportRecord) {
			fDropping = false;
			fResync.push_back(record);
			return kResync;
		}
		// A report longer than any device sends is cut; what it says of
		// the keys stays.
		if (fResync.size() + 1 < kMaxFrameRecords
			&& kind != kSynDroppedRecord)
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
		// Only keys are tracked: no call for the other records.
		_Track(record);
	}
	// Repeats (value 2) are left to the virtual device: uinput repeats the
	// keys held itself when it has EV_REP, as the copy of a keyboard does,
	// and passed on they would come twice.
	if (record.type == EV_KEY && record.value == 2) {
		fDroppedRepeat = true;
		return kDropped;
	}

	// From here on keys and buttons go down (1) or up (0).
	int32 group = kGroupCount;
	switch (kind) {
		case kSynReportRecord:
			if (fFrame.records.empty() && fDroppedRepeat) {
				// A frame of repeats alone goes with them.
				fDroppedRepeat = false;
				return kDropped;
			}
			fDroppedRepeat = false;
			fFrame.records.push_back(record);
			return kFrameEnds;

		case kSynDroppedRecord:
			fDropping = true;
			fDroppedRepeat = false;
			fResync.clear();
			if (fFrame.records.empty())
				return kDropped;
			return _EndFrame(record);

		case kScanRecord:
			return kDropped;

		case kModifierKeyRecord:
			// Its frame goes out, to end it, repeats or not.
			fDroppedRepeat = false;
			return kModifierKey;

		case kLeftButtonRecord:
		case kRightButtonRecord:
		case kMiddleButtonRecord:
		{
			int8 before = fFrame.buttons[kind - kLeftButtonRecord];
			if (before >= 0 && before != record.value) {
				// A press and its release in one frame: two frames, or the
				// click would be lost.
				return _Carry(record);
			}
			group = kButtonGroup;
			break;
		}

		case kRelXRecord:
		case kRelYRecord:
			group = kMotionGroup;
			break;

		case kWheelRecord:
		case kWheelHiResRecord:
		case kHWheelRecord:
		case kHWheelHiResRecord:
			group = kWheelGroup;
			break;

		default:
			break;
	}

	if (fFrame.records.size() + 1 >= kMaxFrameRecords) {
		// No device sends frames this long; a stream that does is cut
		// into frames of a bounded size, losing nothing.
		return _Carry(record);
	}

	if (group != kGroupCount) {
		fFrame.groups |= 1 << group;
		_Count(kind, record);
	} else
		fFrame.hasOthers = true;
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


inline void
Framer::_Count(RecordKind kind, const InputRecord& record)
{
	switch (kind) {
		case kLeftButtonRecord:
		case kRightButtonRecord:
		case kMiddleButtonRecord:
			fFrame.buttons[kind - kLeftButtonRecord] = (int8)record.value;
			break;
		case kRelXRecord:
			fFrame.relX = _Sum(fFrame.relX, record.value);
			break;
		case kRelYRecord:
			fFrame.relY = _Sum(fFrame.relY, record.value);
			break;
		case kWheelRecord:
			fFrame.wheel = _Sum(fFrame.wheel, record.value);
			break;
		case kWheelHiResRecord:
			fFrame.wheelHiRes = _Sum(fFrame.wheelHiRes, record.value);
			fFrame.hasWheelHiRes = true;
			break;
		case kHWheelRecord:
			fFrame.hwheel = _Sum(fFrame.hwheel, record.value);
			break;
		case kHWheelHiResRecord:
			fFrame.hwheelHiRes = _Sum(fFrame.hwheelHiRes, record.value);
			fFrame.hasHWheelHiRes = true;
			break;
		default:
			break;
	}
}


void
Framer::_Track(const InputRecord& record)
{
	if (record.type == EV_KEY && record.code < KEY_CNT)
		fDown[record.code] = record.value != 0;
}
