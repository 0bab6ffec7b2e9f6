/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "WheelAxis.h"

#include "InputRecords.h"

#include <math.h>


// A delta beyond this many notches is taken as this many: far more than any
// wheel or drag reports, and the sums stay far from overflowing.
static const double kMaxNotches = 1e6;


WheelAxis::WheelAxis()
{
	Reset();
}


int32
WheelAxis::Add(float notches)
{
	double value = notches;
	if (value != value)
		value = 0;
	else if (value > kMaxNotches)
		value = kMaxNotches;
	else if (value < -kMaxNotches)
		value = -kMaxNotches;

	fThousandths += llround(value * kWheelStep * 1000);
	int32 units = (int32)(fThousandths / 1000);
	fThousandths -= (int64)units * 1000;
	if (units == 0 || fAhead == 0)
		return units;

	if ((units > 0) == (fAhead > 0)) {
		// Paid for already.
		int32 paid = abs(units) < abs(fAhead) ? units : fAhead;
		fAhead -= paid;
		return units - paid;
	}

	// The other way: what went out ahead is taken back first.
	int32 due = units - fAhead;
	fAhead = 0;
	return due;
}


int32
WheelAxis::Send(int32 units, int32 ahead)
{
	fAhead += ahead;

	// Turning the wheel the other way starts a new notch.
	if ((units > 0 && fUnits < 0) || (units < 0 && fUnits > 0))
		fUnits = 0;
	fUnits += units;
	int32 notches = fUnits / kWheelStep;
	fUnits -= notches * kWheelStep;
	return notches;
}


void
WheelAxis::Reset()
{
	fThousandths = 0;
	fUnits = 0;
	fAhead = 0;
}
