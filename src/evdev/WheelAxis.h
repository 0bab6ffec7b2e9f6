/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _WHEEL_AXIS_H
#define _WHEEL_AXIS_H


#include <SupportDefs.h>


/*!	Turns wheel deltas in notches, which may be any fraction, into the
	whole hi-res units (120 a notch) and whole notches of an evdev wheel,
	keeping what is left over for the next delta. Deltas are counted in
	thousandths of a unit, so that sums of float deltas such as 0.1 do not
	drift: a thousand of them make exactly 12000 units.

	Units may go out ahead of the deltas that ask for them (see
	WheelReceiver); those are owed: the next deltas the same way pay them
	off before anything more goes out, and a delta the other way takes them
	back, so that in the end what went out is what was asked for. Notches
	follow the kernel's rule for hi-res mice: one whenever the units sent
	since the last one make a whole notch, counted afresh when the wheel
	turns the other way, so that no notch is lost to one the other way that
	never came.
*/
class WheelAxis {
public:
								WheelAxis();

			// Adds \a notches; returns the whole units due now: those
			// asked for, less what went out ahead of them the same way, or
			// with what went out ahead the other way taken back.
			int32				Add(float notches);

			// Sends \a units, \a ahead of them beyond what was due;
			// returns the whole notches that go with them.
			int32				Send(int32 units, int32 ahead);

			int32				Ahead() const { return fAhead; }
			void				Reset();

private:
			int64				fThousandths;
			int32				fUnits;
				// units sent since the last whole notch
			int32				fAhead;
				// units sent before they were asked for
};


#endif	// _WHEEL_AXIS_H
