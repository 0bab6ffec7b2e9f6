/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "HaikuView.h"

#include <InterfaceDefs.h>

#include <utility>


// Routes the two wheel deltas of an event to the scroll bars the view has, which keep the
// positions themselves.
HaikuView::HaikuView(bool horizontal, bool vertical)
	:
	fHasHorizontal(horizontal),
	fHasVertical(vertical)
{
}


void
HaikuView::WheelChanged(const BMessage& event, uint32 modifiers)
{
	HaikuScrollBar* horizontal = HorizontalScrollBar();
	HaikuScrollBar* vertical = VerticalScrollBar();
	if (horizontal == NULL && vertical == NULL)
		return;

	float deltaX = 0.0f;
	float deltaY = 0.0f;
	if (horizontal != NULL)
		event.FindFloat("be:wheel_delta_x", &deltaX);
	if (vertical != NULL)
		event.FindFloat("be:wheel_delta_y", &deltaY);
	if (deltaX == 0.0f && deltaY == 0.0f)
		return;

	// Swapped only after the deltas were read by the bars' own directions: with just a vertical
	// bar, deltaX stayed 0 and deltaY now meets a NULL bar, so nothing moves.
	if ((modifiers & B_CONTROL_KEY) != 0)
		std::swap(horizontal, vertical);

	if (horizontal != NULL && deltaX != 0.0f)
		ScrollWithMouseWheelDelta(horizontal, deltaX, modifiers);
	if (vertical != NULL && deltaY != 0.0f)
		ScrollWithMouseWheelDelta(vertical, deltaY, modifiers);
}
