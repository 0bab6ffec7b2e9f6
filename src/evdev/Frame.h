/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FRAME_H
#define _FRAME_H


#include <stddef.h>

#include "InputRecords.h"


// The kinds of records that stand for an event of the mouse.
enum RecordGroup {
	kButtonGroup,
		// BTN_LEFT, BTN_RIGHT, BTN_MIDDLE going down or up
	kMotionGroup,
		// REL_X, REL_Y
	kWheelGroup,
		// REL_WHEEL, REL_HWHEEL and their hi-res counts
	kGroupCount
		// none of them
};

RecordGroup GroupOf(const InputRecord& record);


static const size_t kMaxFrameRecords = 1024;
	// the SYN_REPORT included


/*!	The records of one frame, in place: a frame never holds more than
	kMaxFrameRecords (the framer ends it before), so they need no storage
	of their own, nor a vector's checks as each comes.
*/
class FrameRecords {
public:
								FrameRecords() : fCount(0) {}

			size_t				size() const { return fCount; }
			bool				empty() const { return fCount == 0; }
			const InputRecord*	data() const { return fRecords; }
			const InputRecord&	operator[](size_t index) const
									{ return fRecords[index]; }
			const InputRecord&	back() const { return fRecords[fCount - 1]; }

			void				clear() { fCount = 0; }
			// Beyond kMaxFrameRecords nothing more is taken.
			void				push_back(const InputRecord& record)
									{
										if (fCount < kMaxFrameRecords)
											fRecords[fCount++] = record;
									}

private:
			InputRecord			fRecords[kMaxFrameRecords];
			size_t				fCount;
};


/*!	The records of a device from one SYN_REPORT to the next, and what they
	say about the mouse. A record that belongs to none of the groups goes on
	as it came.
*/
struct Frame {
			FrameRecords	records;
				// in their order, MSC_SCAN left out; the last one is the
				// SYN_REPORT that ends the frame
			uint8			groups;
				// a bit for each group the frame has records of

			int8			buttons[kMouseButtonCount];
				// the new state of BTN_LEFT, BTN_RIGHT, BTN_MIDDLE: 0 or 1,
				// -1 where the frame says nothing
			int64			relX;
			int64			relY;
			int64			wheel;
			int64			wheelHiRes;
			int64			hwheel;
			int64			hwheelHiRes;
			bool			hasWheelHiRes;
			bool			hasHWheelHiRes;
			bool			hasKeys;
				// EV_KEY records of any kind
			bool			hasOthers;
				// records of none of the groups, the SYN_REPORT left out

							Frame() { Clear(); }

			void			Clear();
			bool			Has(RecordGroup group) const
								{ return (groups & (1 << group)) != 0; }
			bigtime_t		Time() const
								{ return RecordTime(records.back()); }
};


#endif	// _FRAME_H
