/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "WheelReceiver.h"

#include <stdlib.h>


WheelReceiver::WheelReceiver()
{
	Reset();
}


bool
WheelReceiver::ReportsAtOnce(int32 vertical, int32 horizontal,
	bigtime_t time) const
{
	if (vertical == 0 && horizontal == 0)
		return true;
	if (abs(vertical) >= kUnitsReportedFromRest
		|| abs(horizontal) >= kUnitsReportedFromRest)
		return true;
	if (!fScrolling || time - fLastTime >= kWheelRestTime)
		return false;
	// Both axes in one frame: the second goes another way than the first.
	if (vertical != 0 && horizontal != 0)
		return false;
	return _Direction(vertical, horizontal) == fDirection;
}


int32
WheelReceiver::UnitsToReport(int32 vertical, int32 horizontal) const
{
	int32 larger = abs(vertical) >= abs(horizontal) ? vertical : horizontal;
	return larger < 0 ? -kUnitsReportedFromRest : kUnitsReportedFromRest;
}


void
WheelReceiver::Sent(int32 vertical, int32 horizontal, bigtime_t time)
{
	if (vertical == 0 && horizontal == 0)
		return;
	fScrolling = ReportsAtOnce(vertical, horizontal, time);
	fDirection = _Direction(vertical, horizontal);
	fLastTime = time;
}


void
WheelReceiver::Reset()
{
	fScrolling = false;
	fDirection = 0;
	fLastTime = 0;
}


// The direction of the last amount of a frame: its records go vertical
// first.
/*static*/ int32
WheelReceiver::_Direction(int32 vertical, int32 horizontal)
{
	if (horizontal != 0)
		return horizontal > 0 ? 2 : -2;
	return vertical > 0 ? 1 : -1;
}
