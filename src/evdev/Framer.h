/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FRAMER_H
#define _FRAMER_H


#include <bitset>
#include <vector>

#include "Frame.h"


/*!	Gathers the records of a stream into frames. A SYN_REPORT ends a frame.
	Key values are 0 (up), 1 (down) and 2 (a repeat).
	After SYN_DROPPED the kernel lost events: the frame so far ends there,
	and everything up to and including the next SYN_REPORT is dropped, as
	the kernel asks. That report still tells which keys are down (libevdev's
	resync sends there the changes it found): every key and button the
	stream left down that it does not show down is let go, so that no
	release lost with the dropped events leaves anything held. The stream's
	own release of such a key, if it comes later, is dropped; a key that was
	still held comes back down with its next repeat.
	MSC_SCAN and key repeats are dropped (a repeat of a key let go there
	comes as its press). The modifier keys of a keyboard in the same stream
	(interleaved by mux) take effect at once, outside any frame. A frame
	that would press and release a button at once, or that grows beyond
	all reason, ends before the record that would do so, so that nothing is
	lost.
*/
class Framer {
public:
	enum Action {
		kKept,
		kDropped,
		kModifierKey,
			// the record is a change of a modifier key, kept in no frame
		kFrameEnds,
			// the frame is complete; handle it, then call NextFrame()
		kResync
			// the report after SYN_DROPPED is complete: take the records
			// that bring the stream back into step with TakeResync() and
			// add them
	};

	// What a record is to the framer.
	enum RecordKind {
		kOtherRecord,
			// goes on as it came
		kSynReportRecord,
		kSynDroppedRecord,
		kScanRecord,
		kModifierKeyRecord,
		kLeftButtonRecord,
		kRightButtonRecord,
		kMiddleButtonRecord,
			// in the order of kMouseButtons
		kRelXRecord,
		kRelYRecord,
		kWheelRecord,
		kWheelHiResRecord,
		kHWheelRecord,
		kHWheelHiResRecord
	};

								Framer();

	static inline RecordKind		KindOf(const InputRecord& record);

	inline	Action				Add(const InputRecord& record);

			const Frame&		Current() const { return fFrame; }
			void				NextFrame();

			// At the end of the input: ends the frame under way, if it has
			// records, and says whether it did.
			bool				Finish();

			// After kResync: the releases of the keys and buttons down that
			// the report does not show down, the modifier keys first, and a
			// SYN_REPORT that ends their frame.
			void				TakeResync(std::vector<InputRecord>* records);
			// Whether \a code was let go after SYN_DROPPED and has not
			// changed since.
			bool				WasLetGo(uint16 code) const
									{ return code < KEY_CNT && fLetGo[code]; }

private:
			Action				_Add(const InputRecord& record);
			Action				_EndFrame(const InputRecord& record);
			Action				_Carry(const InputRecord& record);
	inline	void				_Count(RecordKind kind,
									const InputRecord& record);
	static	inline int64		_Sum(int64 sum, int32 value);
			void				_Track(const InputRecord& record);

private:
			Frame				fFrame;
			bool				fDropping;
			bool				fDroppedRepeat;
				// since the last SYN_REPORT nothing went out, and a key
				// repeat was dropped
			std::vector<InputRecord> fResync;
				// the report after SYN_DROPPED, as far as it got
			std::bitset<KEY_CNT> fDown;
				// the keys and buttons the stream holds down
			std::bitset<KEY_CNT> fLettingGo;
				// handed out by TakeResync(), not yet added
			std::bitset<KEY_CNT> fLetGo;
				// let go of after SYN_DROPPED, and not changed since
			bool				fHasCarry;
			InputRecord			fCarry;
				// the record that ended the frame before it, and begins
				// the next one
};


/*!	Nearly every record is relative motion, the wheel or the SYN_REPORT that
	ends a frame: those are taken here, in the caller, the way _Add() takes
	them; everything else is _Add()'s.
*/
inline Framer::Action
Framer::Add(const InputRecord& record)
{
	if (fDropping)
		return _Add(record);
	if (record.type == EV_REL && fFrame.records.size() + 1 < kMaxFrameRecords) {
		switch (record.code) {
			case REL_X:
				fFrame.relX = _Sum(fFrame.relX, record.value);
				fFrame.groups |= 1 << kMotionGroup;
				break;
			case REL_Y:
				fFrame.relY = _Sum(fFrame.relY, record.value);
				fFrame.groups |= 1 << kMotionGroup;
				break;
			case REL_WHEEL:
				fFrame.wheel = _Sum(fFrame.wheel, record.value);
				fFrame.groups |= 1 << kWheelGroup;
				break;
			case REL_WHEEL_HI_RES:
				fFrame.wheelHiRes = _Sum(fFrame.wheelHiRes, record.value);
				fFrame.hasWheelHiRes = true;
				fFrame.groups |= 1 << kWheelGroup;
				break;
			case REL_HWHEEL:
				fFrame.hwheel = _Sum(fFrame.hwheel, record.value);
				fFrame.groups |= 1 << kWheelGroup;
				break;
			case REL_HWHEEL_HI_RES:
				fFrame.hwheelHiRes = _Sum(fFrame.hwheelHiRes, record.value);
				fFrame.hasHWheelHiRes = true;
				fFrame.groups |= 1 << kWheelGroup;
				break;
			default:
				fFrame.hasOthers = true;
				break;
		}
		fFrame.records.push_back(record);
		return kKept;
	}
	if (record.type == EV_SYN && record.code == SYN_REPORT
		&& !fFrame.records.empty()) {
		fDroppedRepeat = false;
		fFrame.records.push_back(record);
		return kFrameEnds;
	}
	return _Add(record);
}


inline int64
Framer::_Sum(int64 sum, int32 value)
{
	// No stream of real reports comes near; a made-up one must not overflow.
	int64 result;
	if (__builtin_add_overflow(sum, value, &result))
		return sum;
	return result;
}


#endif	// _FRAMER_H
