/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MIDDLE_CLICK_H
#define _MIDDLE_CLICK_H


#include <SupportDefs.h>


/*!	Gives the middle button its click back while it scrolls by dragging, as
	libinput's button scrolling does: a middle press from rest that the
	filter drops without action, released with nothing scrolled, no other
	button pressed and Option not held in between, is a middle click, sent
	at the release. A press that scrolled anything is a drag and sends no
	button.
*/
class MiddleClick {
public:
								MiddleClick();

			void				SetEnabled(bool enabled);

			// After each frame: the physical buttons before and after it,
			// whether the filter dropped the press as a chord without
			// action (a press from rest only), whether any button event
			// went out for the frame, whether any wheel event did, and
			// whether Option is held. True when the click is due now.
			bool				FrameHandled(int32 before, int32 after,
									bool swallowed, bool buttonSent,
									bool scrolled, bool bypassed);

			// No click comes of the press under way.
			void				Cancel() { fArmed = false; }

private:
			bool				fEnabled;
			bool				fArmed;
};


#endif	// _MIDDLE_CLICK_H
