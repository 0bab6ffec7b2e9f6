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
	fHasCarry(false)
{
	fFrame.records.reserve(64);
}


Framer::Action
Framer::Add(const InputRecord& record)
{
	RecordKind kind = KindOf(record);
	if (fDropping) {
		if (kind == kSynReportRecord)
			fDropping = false;
		return kDropped;
	}

	// Keys and buttons going down or up; repeats (value 2) change nothing
	// and go on as they came.
	bool change = record.value == 0 || record.value == 1;
	int32 group = kGroupCount;
	switch (kind) {
		case kSynReportRecord:
			fFrame.records.push_back(record);
			return kFrameEnds;

		case kSynDroppedRecord:
			fDropping = true;
			if (fFrame.records.empty())
				return kDropped;
			return _EndFrame(record);

		case kScanRecord:
			return kDropped;

		case kModifierKeyRecord:
			if (change)
				return kModifierKey;
			break;

		case kLeftButtonRecord:
		case kRightButtonRecord:
		case kMiddleButtonRecord:
		{
			if (!change)
				break;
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
	if (fFrame.records.empty())
		return false;
	return _EndFrame(fFrame.records.back()) == kFrameEnds;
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
			fFrame.relX = Sum(fFrame.relX, record.value);
			break;
		case kRelYRecord:
			fFrame.relY = Sum(fFrame.relY, record.value);
			break;
		case kWheelRecord:
			fFrame.wheel = Sum(fFrame.wheel, record.value);
			fFrame.hasLowResolutionWheel = true;
			break;
		case kWheelHiResRecord:
			fFrame.wheelHiRes = Sum(fFrame.wheelHiRes, record.value);
			fFrame.hasWheelHiRes = true;
			break;
		case kHWheelRecord:
			fFrame.hwheel = Sum(fFrame.hwheel, record.value);
			fFrame.hasLowResolutionWheel = true;
			break;
		case kHWheelHiResRecord:
			fFrame.hwheelHiRes = Sum(fFrame.hwheelHiRes, record.value);
			fFrame.hasHWheelHiRes = true;
			break;
		default:
			break;
	}
}
