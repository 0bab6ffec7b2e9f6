/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "HaikuApplications.h"

#include <AppDefs.h>


// A window 400 × 300 pixels large: BRect(0, 0, 399, 299).
static const float kPageWidth = 399;
static const float kPageHeight = 299;

// The steps of a bar that a kind lacks are never applied, so their 0 is only a filler. A kind with
// onScrollBar set must have a vertical bar, since HandOn() uses that bar without a check for NULL.
const HaikuViewKind kHaikuViewKinds[] = {
	{ "view with default steps", true, true, 1, 10, 1, 10, false },
	{ "BTextView", true, true, 10, 100, 12, kPageHeight, false },
	{ "BListView", false, true, 0, 0, 21, kPageHeight, false },
	{ "Tracker", true, true, 10, kPageWidth, 10, kPageHeight, false },
	{ "layout view", true, true, 16, kPageWidth, 16, kPageHeight, false },
	{ "BTextView's scroll bar", false, true, 0, 0, 12, kPageHeight, true },
};
const int32 kHaikuViewKindCount
	= (int32)(sizeof(kHaikuViewKinds) / sizeof(kHaikuViewKinds[0]));


HaikuApplications::HaikuApplications()
	:
	fModifiers(0),
	fPresses(0),
	fTextViewPastes(0)
{
	// Views are added in the order of the table, so one index serves both fViews and
	// kHaikuViewKinds.
	for (int32 i = 0; i < kHaikuViewKindCount; i++) {
		const HaikuViewKind& kind = kHaikuViewKinds[i];
		fViews.push_back(HaikuView(kind.horizontal, kind.vertical));
		// Good only until the next push_back(), which may move the views.
		HaikuView& view = fViews.back();
		if (HaikuScrollBar* bar = view.HorizontalScrollBar()) {
			// The range has to come before the value: a new bar ends at 1000 and would hold the
			// start value of 500000 there.
			bar->SetRange(-1000000, 1000000);
			bar->SetValue(_Start());
			if (kind.smallStepX != 1 || kind.largeStepX != 10)
				bar->SetSteps(kind.smallStepX, kind.largeStepX);
		}
		if (HaikuScrollBar* bar = view.VerticalScrollBar()) {
			bar->SetRange(-1000000, 1000000);
			bar->SetValue(_Start());
			if (kind.smallStepY != 1 || kind.largeStepY != 10)
				bar->SetSteps(kind.smallStepY, kind.largeStepY);
		}
	}
	fFullScreen.SetAlternateScreen(true);
}


void
HaikuApplications::HandOn(const BMessage& event)
{
	switch (event.what) {
		case B_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_DOWN:
		case B_UNMAPPED_KEY_UP:
		case B_MODIFIERS_CHANGED:
		{
			int32 modifiers;
			// An event without the field leaves the last known modifiers in force for the wheel
			// and clipboard events that follow.
			if (event.FindInt32("modifiers", &modifiers) == B_OK)
				fModifiers = (uint32)modifiers;
			break;
		}

		case B_MOUSE_WHEEL_CHANGED:
			for (int32 i = 0; i < kHaikuViewKindCount; i++) {
				if (kHaikuViewKinds[i].onScrollBar) {
					// Goes past HaikuView::WheelChanged(), so Control swaps nothing here and a
					// purely horizontal turn still scrolls the vertical bar.
					fViews[i].VerticalScrollBar()->WheelChanged(event,
						fModifiers);
				} else
					fViews[i].WheelChanged(event, fModifiers);
			}
			fTerminal.MessageReceived(event, fModifiers);
			fFullScreen.MessageReceived(event, fModifiers);
			break;

		case B_MOUSE_DOWN:
			fPresses++;
			// The counter remembers the last press, so it is asked exactly once for each one.
			fClicks.push_back(fClickCounter.MouseDown(event));
			break;

		case B_COPY:
		case B_PASTE:
			// BTextView pastes whatever the message holds
			// (src/kits/interface/TextView.cpp lines 892-894).
			if (event.what == B_PASTE)
				fTextViewPastes++;
			fTerminal.MessageReceived(event, fModifiers);
			fFullScreen.MessageReceived(event, fModifiers);
			break;
	}
}


float
HaikuApplications::ScrolledX(int32 index) const
{
	const HaikuScrollBar* bar = fViews[index].HorizontalScrollBar();
	// One notch down on the BTextView kind moves its vertical bar to 500000 + 12 × 3 = 500036,
	// which ScrolledY() gives as 36; a missing bar counts as not scrolled.
	return bar != NULL ? bar->Value() - _Start() : 0;
}


float
HaikuApplications::ScrolledY(int32 index) const
{
	const HaikuScrollBar* bar = fViews[index].VerticalScrollBar();
	return bar != NULL ? bar->Value() - _Start() : 0;
}


float
HaikuApplications::TerminalScrolled() const
{
	return fTerminal.View().VerticalScrollBar()->Value();
}


float
HaikuApplications::_Start()
{
	// Floats hold whole numbers exactly up to 16777216, so values within the range of ±1000000
	// lose nothing when this is taken off again.
	return 500000;
}
