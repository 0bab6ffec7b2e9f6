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


void
WheelReceiver::MakeReported(int32* vertical, int32* horizontal,
	int32* _aheadVertical, int32* _aheadHorizontal, bigtime_t time) const
{
	*_aheadVertical = 0;
	*_aheadHorizontal = 0;
	if (ReportsAtOnce(*vertical, *horizontal, time))
		return;

	bool verticalLarger = abs(*vertical) >= abs(*horizontal);
	int32* larger = verticalLarger ? vertical : horizontal;
	int32 units = *larger < 0 ? -kUnitsReportedFromRest
		: kUnitsReportedFromRest;
	*(verticalLarger ? _aheadVertical : _aheadHorizontal) = units - *larger;
	*larger = units;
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
