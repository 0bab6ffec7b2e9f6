/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "TerminalModel.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <math.h>


TerminalModel::TerminalModel(float fontHeight, int32 rows)
	:
	fView(false, true),
	fAlternateScreen(false),
	fLinesDown(0),
	fPagesDown(0),
	fPastes(0),
	fPastesIgnored(0),
	fCopies(0)
{
	// A long history, scrolled to somewhere in its middle.
	HaikuScrollBar* scrollBar = fView.VerticalScrollBar();
	scrollBar->SetRange(-1000000, 1000000);
	scrollBar->SetSteps(fontHeight, fontHeight * rows);
}


void
TerminalModel::MessageReceived(const BMessage& event, uint32 modifiers)
{
	switch (event.what) {
		case B_MOUSE_WHEEL_CHANGED:
			_WheelChanged(event, modifiers);
			break;

		case B_COPY:
			fCopies++;
			break;

		case B_PASTE:
		{
			int32 index;
			if (event.FindInt32("index", &index) == B_OK)
				fPastes++;
			else
				fPastesIgnored++;
			break;
		}
	}
}


void
TerminalModel::_WheelChanged(const BMessage& event, uint32 modifiers)
{
	float deltaY = 0;
	if (!fAlternateScreen
		|| event.FindFloat("be:wheel_delta_y", &deltaY) != B_OK
		|| deltaY == 0) {
		fView.WheelChanged(event, modifiers);
		return;
	}

	int64 direction = deltaY > 0 ? 1 : -1;
	if ((modifiers & B_SHIFT_KEY) != 0)
		fPagesDown += direction * _WholeSteps(deltaY);
	else
		fLinesDown += direction * 3 * _WholeSteps(deltaY);
}


/*!	abs((int)delta): the whole notches of \a delta, the fraction dropped.
	(The cast of a delta beyond the range of int is undefined in C++; such a
	delta is held at that range here.)
*/
int64
TerminalModel::_WholeSteps(float delta)
{
	float magnitude = fabsf(delta);
	if (!(magnitude < 2147483648.0f))
		return isnan(magnitude) ? 0 : 2147483647;
	return (int64)magnitude;
}
