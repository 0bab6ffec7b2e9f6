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

			// Makes a frame with these units one that is reported when it
			// is sent at \a time: where it would be held back, the larger
			// axis gets half a notch in its place, and \a _aheadVertical
			// and \a _aheadHorizontal say how many units each axis then
			// sends ahead of what was asked (0 where nothing changed).
			void				MakeReported(int32* vertical,
									int32* horizontal, int32* _aheadVertical,
									int32* _aheadHorizontal,
									bigtime_t time) const;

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
