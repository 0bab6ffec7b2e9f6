/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _WHEEL_AXIS_H
#define _WHEEL_AXIS_H


#include <SupportDefs.h>


/*!	One axis of the wheel as it goes out: turns deltas in notches, which may
	be any fraction, into the whole hi-res units (120 a notch) asked for,
	keeping what is left over for the next delta, and gives the whole
	notches that go with the units sent. Deltas are counted in thousandths
	of a unit, so that sums of float deltas such as 0.1 do not drift: a
	thousand of them make exactly 12000 units.

	Notches follow the kernel's rule for hi-res mice (hid-input): the
	notches sent are the units sent so far in whole notches, the rest
	carried, whichever way the wheel turns, so that at every frame
	|120 x notches - units| < 120 for programs that read either.

	Units may go out ahead of what was asked for (see WheelReceiver); the
	axis keeps count of how many.
*/
class WheelAxis {
public:
								WheelAxis();

			// Adds \a notches; returns the whole units they make up now.
			int32				Add(float notches);

			// \a units go out for \a asked units; returns the whole notches
			// that go with them.
			int32				Send(int32 units, int32 asked);

			// A frame that goes on as it came sends \a units with \a notches
			// of its own: returns the notches to send with them, those
			// given unless they would fall out of step with the units.
			int32				Passed(int64 units, int64 notches);

			// Units sent beyond those asked for (or fewer, below 0).
			int32				Ahead() const { return fAhead; }
			void				Reset();

private:
			int64				fThousandths;
			int64				fCarried;
				// units sent less 120 for each notch sent: above -120 and
				// below 120
			int32				fAhead;
};


#endif	// _WHEEL_AXIS_H
