/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_SCROLL_BAR_H
#define _HAIKU_SCROLL_BAR_H


#include <Message.h>
#include <SupportDefs.h>


/*!	A BScrollBar as Haiku's interface kit keeps its value and steps
	(src/kits/interface/ScrollBar.cpp, Haiku at commit 47136e71; lines of
	that file below). Only what the wheel reaches is modelled: the value,
	its range and the two steps.

	- A new scroll bar has a small step of 1 and a large step of 10
	  (lines 213-214) until its owner sets others.
	- SetSteps() rounds both steps to whole numbers with roundf() (lines
	  874-875): every scroll bar's steps are whole.
	- SetValue() holds the value inside the range, ignores a value that is
	  not a number (or infinite, inside the range), and rounds it with
	  roundf() (lines 740-747): whatever is not whole is lost, on every call,
	  and nothing is kept for the next.
*/
class HaikuScrollBar {
public:
								HaikuScrollBar(float minimum = 0,
									float maximum = 1000);

			void				SetSteps(float smallStep, float largeStep);
			float				SmallStep() const { return fSmallStep; }
			float				LargeStep() const { return fLargeStep; }

			void				SetRange(float minimum, float maximum);
			void				SetValue(float value);
			float				Value() const { return fValue; }

			// The wheel turned with the pointer on the scroll bar itself
			// (lines 551-567): the vertical delta, or the horizontal one
			// when there is no vertical one, scrolls it, by the rule of
			// BView::ScrollWithMouseWheelDelta() (HaikuView.h); the bar
			// swaps nothing with Control.
			void				WheelChanged(const BMessage& event,
									uint32 modifiers);

private:
			float				fMinimum;
			float				fMaximum;
			float				fSmallStep;
			float				fLargeStep;
			float				fValue;
};


/*!	BView::ScrollWithMouseWheelDelta() (src/kits/interface/View.cpp lines
	6932-6951): a delta of 0 does nothing; with Shift held (the input
	server's modifiers, as modifiers() asks for them) it scrolls \a delta
	large steps, else \a delta × 3 small steps, from the bar's value.
*/
void ScrollWithMouseWheelDelta(HaikuScrollBar* scrollBar, float delta,
	uint32 modifiers);


#endif	// _HAIKU_SCROLL_BAR_H
