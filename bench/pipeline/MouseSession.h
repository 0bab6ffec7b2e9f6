/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MOUSE_SESSION_H
#define _MOUSE_SESSION_H


#include "EventStream.h"


/*!	A mouse in use, as evdev reports it: movements with the smooth speed
	profile of a hand (small relative values, nothing while it rests),
	clicks with the MSC_SCAN a USB mouse sends before each button, the wheel
	of notched hi-res, free-spinning hi-res and low-res mice, drags, and
	chords.
*/
class MouseSession : public EventStream {
public:
			enum Profile {
				kMotionOnly,
					// one long movement: REL_X, REL_Y, SYN_REPORT in every
					// frame, neither value zero
				kSession,
					// what a day of use looks like: mostly motion, some
					// wheel, clicks, a few double clicks, selections,
					// middle-button drags and chords (paste, copy)
				kPlain,
					// motion, wheel and single clicks far apart: nothing
					// that a filter answers with events of its own spaced
					// out in time
				kWheelOnly,
					// a notched hi-res wheel turned all the time, a notch
					// a frame: REL_WHEEL_HI_RES, REL_WHEEL, SYN_REPORT
				kDragOnly
					// the middle button held for long movements, both axes
					// in every frame (drag scrolling), let go and pressed
					// again between them
			};

								MouseSession(Profile profile,
									int64_t interval, bool continuous,
									uint64_t seed = 13);
									// interval: microseconds between
									// frames while the mouse moves (1000
									// for a 1000 Hz mouse); continuous: a
									// frame every interval even at rest,
									// with the tremor of a hand on the
									// mouse, and no idle time

protected:
	virtual	void				_Plan();

private:
			void				_PlanSession();
			void				_PlanPlain();
			void				_PlanWheel();
			void				_PlanDrag();

			void				_Move(int64_t duration, double distance,
									double angle);
			void				_RandomMove(int64_t shortest,
									int64_t longest);
			void				_Rest(int64_t duration);
			void				_Pause(int64_t duration);
			void				_Tremor();
			void				_Button(uint16_t button, int32_t value);
			void				_Click(uint16_t button, int64_t hold);
			void				_Wheel(bool horizontal, int style,
									int32_t notches);
			void				_Chord(uint16_t second, const char* name);

private:
			Profile				fProfile;
			int64_t				fInterval;
			bool				fContinuous;
			int32_t				fTremorSign;
};


#endif	// _MOUSE_SESSION_H
