/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _KEPT_CLICK_H
#define _KEPT_CLICK_H


#include <SupportDefs.h>


/*!	Gives a button whose plain click the settings swallow (so that it can
	scroll by dragging or start chords) its click back, as libinput's button
	scrolling does: a press of the button from rest that the filter drops
	without action, released with nothing done while it was held (no other
	button pressed, nothing scrolled, no button event sent, Option not
	held), is a click of that button, sent at the release. Anything done
	while it is held cancels the click: a press that scrolled is a drag, one
	with another button added is that chord.
*/
class KeptClick {
public:
								KeptClick();

			// The buttons (bits of a physical mask) whose clicks are kept.
			void				SetButtons(int32 buttons);

			// After each frame: the physical buttons before and after it,
			// those whose chord from rest the filter swallows, whether any
			// button event went out for the frame, whether any wheel event
			// did, and whether Option is held. Returns the bit of the
			// button whose click is due now, or 0.
			int32				FrameHandled(int32 before, int32 after,
									int32 swallowed, bool buttonSent,
									bool scrolled, bool bypassed);

			// Whether FrameHandled() has anything to do after a frame with
			// these buttons before and after it: it returns 0 else.
			bool				IsDue(int32 before, int32 after) const
									{ return fArmed != 0
										|| (before == 0 && after != 0); }

			// No click comes of the press under way.
			void				Cancel() { fArmed = 0; }

private:
			int32				fButtons;
			int32				fArmed;
				// the button whose click is kept, or 0
};


#endif	// _KEPT_CLICK_H
