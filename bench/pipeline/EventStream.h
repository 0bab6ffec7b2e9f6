/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_STREAM_H
#define _EVENT_STREAM_H


#include <linux/input.h>

#include <stdint.h>

#include <bitset>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Random.h"


// What a stream handed out so far.
struct StreamCounts {
	uint64_t			records = 0;
	uint64_t			frames = 0;
	uint64_t			scans = 0;
		// MSC_SCAN records: caps2esc and tandemix-evdev drop them
	uint64_t			motionFrames = 0;
	uint64_t			wheelFrames = 0;
	uint64_t			buttonFrames = 0;
		// frames that press or release a mouse button
	uint64_t			keyFrames = 0;
		// frames that press, release or repeat a key
};


/*!	A made-up device: hands out its records a frame at a time, each frame
	ending with a SYN_REPORT and stamped with the time it would come at.
	A subclass plans one activity at a time (a movement, a click, a word
	typed) as the frames it makes.
*/
class EventStream {
public:
								EventStream(uint64_t seed, int64_t start);
	virtual						~EventStream();

			// The next frame, its SYN_REPORT last; valid until the next
			// call.
			const std::vector<input_event>& NextFrame();

			// Whether every button and key pressed in the frames handed out
			// so far went up again: a stream may end here.
			bool				AtRest() const { return fDown.none(); }

			const StreamCounts&	Counts() const { return fCounts; }
			// How many times each activity began, by name.
			const std::map<std::string, uint64_t>& Activities() const
									{ return fActivities; }

protected:
	// Plans the next activity: adds at least one frame.
	virtual	void				_Plan() = 0;

			void				_Add(uint16_t type, uint16_t code,
									int32_t value);
			// Ends the frame under way with a SYN_REPORT, all of it stamped
			// with the current time.
			void				_EndFrame();
			void				_Began(const char* activity)
									{ fActivities[activity]++; }

protected:
			Random				fRandom;
			int64_t				fTime;
				// microseconds

private:
			void				_Count(const std::vector<input_event>& frame);

private:
			std::vector<input_event> fBuilding;
			std::deque<std::vector<input_event> > fPlanned;
			std::vector<input_event> fCurrent;
			std::bitset<KEY_CNT> fDown;
			StreamCounts		fCounts;
			std::map<std::string, uint64_t> fActivities;
};


// The first time stamp of every workload: some time after a boot.
static const int64_t kStreamStart = 1000LL * 1000000;


#endif	// _EVENT_STREAM_H
