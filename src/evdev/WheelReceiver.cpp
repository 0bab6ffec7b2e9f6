/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "WheelReceiver.h"

#include <stdlib.h>

#include "InputRecords.h"


/*!	Of \a asked units, those applications are to see move now, when they
	already see \a lead units more than was asked for: those the lead does
	not cover, or, the other way, the lead taken back with them.
*/
static int32
Due(int32 asked, int64 lead)
{
	if (asked == 0 || lead == 0)
		return asked;
	if ((asked > 0) == (lead > 0)) {
		int64 paid = llabs(asked) < llabs(lead) ? asked : lead;
		return ClampToInt32(asked - paid);
	}
	return ClampToInt32(asked - lead);
}


/*!	What to send of \a asked units that applications are not to see move:
	as much as brings what went out back to what was asked for, never more
	than was asked, nor the other way.
*/
static int32
Quiet(int32 asked, int32 ahead)
{
	int64 units = (int64)asked - ahead;
	if (asked >= 0)
		return units < 0 ? 0 : units > asked ? asked : (int32)units;
	return units > 0 ? 0 : units < asked ? asked : (int32)units;
}


WheelReceiver::WheelReceiver()
{
	Reset();
}


bool
WheelReceiver::Reports(const int32 units[kAxisCount], bigtime_t time) const
{
	if (units[kVertical] == 0 && units[kHorizontal] == 0)
		return false;
	if (_AtOnce(units, time))
		return true;
	for (int32 axis = 0; axis < kAxisCount; axis++) {
		if (llabs((int64)fHeld[axis] + units[axis]) >= kUnitsReportedFromRest)
			return true;
	}
	return false;
}


void
WheelReceiver::Plan(const int32 asked[kAxisCount],
	const int32 ahead[kAxisCount], bigtime_t time,
	int32 _units[kAxisCount]) const
{
	// What applications see, less what was asked for.
	int32 due[kAxisCount];
	for (int32 axis = 0; axis < kAxisCount; axis++)
		due[axis] = Due(asked[axis], (int64)ahead[axis] - fHeld[axis]);

	if (due[kVertical] == 0 && due[kHorizontal] == 0) {
		for (int32 axis = 0; axis < kAxisCount; axis++)
			_units[axis] = Quiet(asked[axis], ahead[axis]);
		if (Reports(_units, time))
			_units[kVertical] = _units[kHorizontal] = 0;
		return;
	}

	if (_AtOnce(due, time)) {
		// Scrolling, so libinput holds nothing.
		_units[kVertical] = due[kVertical];
		_units[kHorizontal] = due[kHorizontal];
		return;
	}

	// libinput adds what it holds and reports it all once half a notch has
	// built up: the larger axis makes up half a notch when it has less.
	// (One axis at a time by name: a store through an index, read again at
	// once, held the processor up.)
	int32 vertical = due[kVertical];
	int32 horizontal = due[kHorizontal];
	if (abs(vertical) >= abs(horizontal)) {
		if (abs(vertical) < kUnitsReportedFromRest) {
			vertical = vertical < 0 ? -kUnitsReportedFromRest
				: kUnitsReportedFromRest;
		}
	} else if (abs(horizontal) < kUnitsReportedFromRest) {
		horizontal = horizontal < 0 ? -kUnitsReportedFromRest
			: kUnitsReportedFromRest;
	}
	const int32 made[kAxisCount] = { vertical, horizontal };
	for (int32 axis = 0; axis < kAxisCount; axis++) {
		// An axis nothing is asked of lets libinput report what it holds
		// there, which brings applications back where the wheel is.
		_units[axis] = made[axis] != 0 || asked[axis] != 0
			? ClampToInt32((int64)made[axis] - fHeld[axis]) : 0;
	}
}


bool
WheelReceiver::CanTakeBack(const int32 ahead[kAxisCount],
	bigtime_t time) const
{
	if (ahead[kVertical] == 0 && ahead[kHorizontal] == 0)
		return false;
	if (time - fLastTime < kWheelTakeBackTime)
		return false;
	int32 back[kAxisCount] = { -ahead[kVertical], -ahead[kHorizontal] };
	return !Reports(back, time);
}


void
WheelReceiver::Sent(const int32 units[kAxisCount], bigtime_t time)
{
	if (units[kVertical] == 0 && units[kHorizontal] == 0)
		return;
	if (!_AtOnce(units, time)) {
		bool reported = false;
		int64 held[kAxisCount];
		for (int32 axis = 0; axis < kAxisCount; axis++) {
			held[axis] = (int64)fHeld[axis] + units[axis];
			if (llabs(held[axis]) >= kUnitsReportedFromRest)
				reported = true;
		}
		for (int32 axis = 0; axis < kAxisCount; axis++)
			fHeld[axis] = reported ? 0 : (int32)held[axis];
		fScrolling = reported;
	}
	fDirection = _Direction(units);
	fLastTime = time;
}


void
WheelReceiver::Reset()
{
	fScrolling = false;
	fDirection = 0;
	fLastTime = 0;
	fHeld[kVertical] = fHeld[kHorizontal] = 0;
}


/*!	Whether libinput, scrolling, reports these units as they come: one
	axis, the way of the last amount, before it came to rest.
*/
bool
WheelReceiver::_AtOnce(const int32 units[kAxisCount], bigtime_t time) const
{
	if (!fScrolling || time - fLastTime >= kWheelRestTime)
		return false;
	// Both axes in one frame: the second goes another way than the first.
	if (units[kVertical] != 0 && units[kHorizontal] != 0)
		return false;
	return _Direction(units) == fDirection;
}


// The direction of the last amount of a frame: its records go vertical
// first.
/*static*/ int32
WheelReceiver::_Direction(const int32 units[kAxisCount])
{
	if (units[kHorizontal] != 0)
		return units[kHorizontal] > 0 ? 2 : -2;
	return units[kVertical] > 0 ? 1 : -1;
}
