/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "HaikuScrollBar.h"

#include <InterfaceDefs.h>

#include <math.h>


// Keeps a scroll position that wheel deltas move: WheelChanged() picks one delta,
// ScrollWithMouseWheelDelta() turns it into pixels by the steps, and SetValue() limits and rounds
// the result, so no fraction carries over to the next event.
HaikuScrollBar::HaikuScrollBar(float minimum, float maximum)
	:
	fMinimum(minimum),
	fMaximum(maximum),
	fSmallStep(1.0f),
	fLargeStep(10.0f),
	fValue(0)
{
}


void
HaikuScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = roundf(smallStep);
	fLargeStep = roundf(largeStep);
}


void
HaikuScrollBar::SetRange(float minimum, float maximum)
{
	fMinimum = minimum;
	fMaximum = maximum;
	// Brings the current value into the new range: 500 becomes 100 when the range shrinks to 0 to
	// 100.
	SetValue(fValue);
}


void
HaikuScrollBar::SetValue(float value)
{
	// In this order: an infinite value beyond the range is held at its end.
	if (value > fMaximum)
		value = fMaximum;
	else if (value < fMinimum)
		value = fMinimum;
	else if (isnan(value) || isinf(value))
		return;

	// With a small step of 1, a delta of 0.15 at 10 gives 10.45 and ends at 10 again, however
	// often it is repeated.
	fValue = roundf(value);
}


void
HaikuScrollBar::WheelChanged(const BMessage& event, uint32 modifiers)
{
	float deltaX = 0.0f;
	float deltaY = 0.0f;
	event.FindFloat("be:wheel_delta_x", &deltaX);
	event.FindFloat("be:wheel_delta_y", &deltaY);
	if (deltaX == 0.0f && deltaY == 0.0f)
		return;
	if (deltaX != 0.0f && deltaY == 0.0f)
		deltaY = deltaX;
	ScrollWithMouseWheelDelta(this, deltaY, modifiers);
}


void
ScrollWithMouseWheelDelta(HaikuScrollBar* scrollBar, float delta,
	uint32 modifiers)
{
	if (scrollBar == NULL || delta == 0.0f)
		return;

	if ((modifiers & B_SHIFT_KEY) != 0)
		delta *= scrollBar->LargeStep();
	else
		delta *= scrollBar->SmallStep() * 3;
	// For steps of 12 and 299, a delta of 1 adds 36, or 299 with Shift.
	scrollBar->SetValue(scrollBar->Value() + delta);
}
