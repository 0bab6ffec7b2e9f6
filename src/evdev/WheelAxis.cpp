/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "WheelAxis.h"

#include "InputRecords.h"


// A delta beyond this many notches is taken as this many: far more than any
// wheel or drag reports, and the sums stay far from overflowing.
static const double kMaxNotches = 1e6;


/*!	llround() without the call into libm, for \a value within 2^62 of zero:
	the nearest whole number, halves away from zero.
*/
static inline int64
Rounded(double value)
{
	int64 whole = (int64)value;
		// towards zero, exactly
	double rest = value - (double)whole;
		// exact: the fraction of a double is one
	if (rest >= 0.5)
		whole++;
	else if (rest <= -0.5)
		whole--;
	return whole;
}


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

	fThousandths += Rounded(value * kWheelStep * 1000);
	int32 units = (int32)(fThousandths / 1000);
	fThousandths -= (int64)units * 1000;
	return units;
}


int32
WheelAxis::Send(int32 units, int32 asked)
{
	fAhead = ClampToInt32((int64)fAhead + units - asked);

	// Division truncates towards 0: what is carried keeps the sign of the
	// sum, as hid-input carries it.
	fCarried += units;
	int64 notches = fCarried / kWheelStep;
	fCarried -= notches * kWheelStep;
	return ClampToInt32(notches);
}


int32
WheelAxis::Passed(int64 units, int64 notches)
{
	int64 carried = fCarried + units - notches * kWheelStep;
	// A device counts its notches from its own start, with its own rule:
	// they are kept as long as they stay in step with what went out.
	int64 more = carried / kWheelStep;
	fCarried = carried - more * kWheelStep;
	return ClampToInt32(notches + more);
}


void
WheelAxis::Reset()
{
	fThousandths = 0;
	fCarried = 0;
	fAhead = 0;
}
