/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _WHEEL_RECEIVER_H
#define _WHEEL_RECEIVER_H


#include <SupportDefs.h>


/*!	What libinput, which nearly every desktop reads devices through, makes
	of the hi-res wheel units of a device, as far as a sender has to know to
	have them reported when they are sent. While it is scrolling, libinput
	reports every amount as it comes. From rest it holds amounts back, and
	keeps them, until half a notch has built up on an axis; then it reports
	all it holds at once and is scrolling. It comes to rest 500 ms after the
	last amount, and when an amount goes another way than the one before
	(the other direction or the other axis, also within a frame).

	So that a slow drag scrolls from its first report, an amount that would
	be held back is sent as half a notch; the units sent ahead are taken
	from what comes next (WheelAxis).
*/
class WheelReceiver {
public:
								WheelReceiver();

			// Whether a frame with these units is reported when it is
			// sent.
			bool				ReportsAtOnce(int32 vertical,
									int32 horizontal, bigtime_t time) const;

			// Of a frame with these units that would be held back, the
			// units of the larger axis to send in their place so that it is
			// not.
			int32				UnitsToReport(int32 vertical,
									int32 horizontal) const;

			// A frame with these units went out at \a time.
			void				Sent(int32 vertical, int32 horizontal,
									bigtime_t time);

			void				Reset();

private:
	static	int32				_Direction(int32 vertical, int32 horizontal);

private:
			bool				fScrolling;
			int32				fDirection;
				// of the last amount: 1 or -1 vertical, 2 or -2 horizontal
			bigtime_t			fLastTime;
};


// libinput reports from rest once this many units have built up.
static const int32 kUnitsReportedFromRest = 60;

// libinput comes to rest 500 ms after the last amount; less, for the time
// the records take to reach it.
static const bigtime_t kWheelRestTime = 350000;


#endif	// _WHEEL_RECEIVER_H
