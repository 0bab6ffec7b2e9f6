/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventStream.h"

#include <stdexcept>


// Queues the frames that a subclass plans and hands them out one at a time. NextFrame() calls
// _Plan() only when the queue is empty; _Plan() fills fBuilding through _Add() and closes each
// frame with _EndFrame(), which stamps and queues it. Counts and the state of the keys change as a
// frame is handed out, so they never include frames still queued.
EventStream::EventStream(uint64_t seed, int64_t start)
	:
	fRandom(seed),
	fTime(start)
{
}


EventStream::~EventStream()
{
}


const std::vector<input_event>&
EventStream::NextFrame()
{
	while (fPlanned.empty()) {
		_Plan();
		if (!fBuilding.empty())
			throw std::logic_error("an activity left a frame open");
	}
	fCurrent.swap(fPlanned.front());
	fPlanned.pop_front();
	_Count(fCurrent);
	return fCurrent;
}


void
EventStream::_Add(uint16_t type, uint16_t code, int32_t value)
{
	input_event record = {};
	record.type = type;
	record.code = code;
	record.value = value;
	fBuilding.push_back(record);
}


void
EventStream::_EndFrame()
{
	_Add(EV_SYN, SYN_REPORT, 0);
	// The whole frame gets the time at its end, whatever fTime was during _Add(): 1000250000
	// becomes 1000 s and 250000 us.
	for (input_event& record : fBuilding) {
		record.input_event_sec = fTime / 1000000;
		record.input_event_usec = fTime % 1000000;
	}
	fPlanned.emplace_back();
	fPlanned.back().swap(fBuilding);
}


void
EventStream::_Count(const std::vector<input_event>& frame)
{
	fCounts.records += frame.size();
	fCounts.frames++;
	bool motion = false;
	bool wheel = false;
	bool button = false;
	bool key = false;
	for (const input_event& record : frame) {
		if (record.type == EV_MSC && record.code == MSC_SCAN)
			fCounts.scans++;
		else if (record.type == EV_REL) {
			if (record.code == REL_X || record.code == REL_Y)
				motion = true;
			else
				wheel = true;
		} else if (record.type == EV_KEY && record.code < KEY_CNT) {
			if (record.code >= BTN_MOUSE && record.code < BTN_JOYSTICK)
				button = true;
			else
				key = true;
			// A repeat (2) leaves the key as it was: down.
			if (record.value != 2)
				fDown[record.code] = record.value != 0;
		}
	}
	fCounts.motionFrames += motion;
	fCounts.wheelFrames += wheel;
	fCounts.buttonFrames += button;
	fCounts.keyFrames += key;
}
