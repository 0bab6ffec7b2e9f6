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
	drift: a thousand of them make exactly 12000 units. Notches follow the
	kernel's rule for hi-res mice: one whenever the units sent since the last
	one make a whole notch, counted afresh when the wheel turns the other
	way, so that no notch is lost to one the other way that never came.
*/
class WheelAxis {
public:
								WheelAxis();

			// Adds \a notches; returns the whole units to send now, and in
			// \a _notches the whole notches.
			int32				Add(float notches, int32* _notches);

			void				Reset();

private:
			int64				fThousandths;
			int32				fUnits;
				// units sent since the last whole notch
};


#endif	// _WHEEL_AXIS_H
