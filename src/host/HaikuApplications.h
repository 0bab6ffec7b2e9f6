/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_APPLICATIONS_H
#define _HAIKU_APPLICATIONS_H


#include <Message.h>
#include <SupportDefs.h>

#include <vector>

#include "AppServerClicks.h"
#include "HaikuView.h"
#include "TerminalModel.h"


// A kind of view of Haiku's kits and applications, with the scroll bars and
// steps it has there.
struct HaikuViewKind {
	const char*			name;
	bool				horizontal;
	bool				vertical;
	float				smallStepX;
	float				largeStepX;
	float				smallStepY;
	float				largeStepY;
	bool				onScrollBar;
		// the pointer is on the vertical scroll bar, not on the view
};

/*!	The kinds, each as it comes in a window 400 × 300 pixels large whose
	contents are larger, in the default plain font of 12 points (Haiku at
	commit 47136e71):
	- a view whose scroll bars keep the steps of a new BScrollBar, 1 and 10
	  (src/kits/interface/ScrollBar.cpp lines 213-214);
	- BTextView, with both scroll bars as in StyledEdit: 12 pixels a line,
	  a page the view's height (src/kits/interface/TextView.cpp lines 181,
	  5106-5107), 10 pixels and a tenth of the text's width across (lines
	  180, 5091-5092), here 1000 pixels wide;
	- BListView, with a vertical scroll bar: the height of its first item
	  (src/kits/interface/ListView.cpp lines 1660-1662), 21 for a
	  BStringItem in that font (StringItem.cpp lines 132-133), a page the
	  view's height;
	- Tracker's list view, with both: half a row, ceilf(12 × 1.65) / 2 = 10
	  (src/kits/tracker/PoseView.cpp lines 231, 9223, 9234), a page the
	  view's size;
	- a layout view in a BScrollView: 12 × 1.33, rounded to 16 (see
	  HaikuScrollBar), a page the view's size
	  (src/kits/interface/ScrollView.cpp lines 274-296);
	- the pointer on BTextView's vertical scroll bar (ScrollBar.cpp lines
	  551-567).
	Terminal comes on its own (TerminalModel).
*/
extern const HaikuViewKind kHaikuViewKinds[];
extern const int32 kHaikuViewKindCount;


/*!	What a Haiku user would see of the events the input server hands on to
	applications: every kind of view of kHaikuViewKinds, and Terminal with
	its normal and its alternate screen, each as if it were under the
	pointer (and had the focus) for the whole of the events; the click
	counts windows get; and what Terminal and BTextView do with the
	clipboard messages. Each view starts in the middle of contents far
	larger than a page, so that no end holds it back.

	The modifiers are the input server's, which applications ask for with
	modifiers() as they handle an event: set by every key event and
	modifier change as it is handed on (src/servers/input/InputServer.cpp
	lines 1955-1962). Here an event is handled as soon as it is handed on.
*/
class HaikuApplications {
public:
								HaikuApplications();

			// One event as applications get it, in order.
			void				HandOn(const BMessage& event);

			int32				CountViews() const
									{ return kHaikuViewKindCount; }
			const HaikuViewKind& ViewKindAt(int32 index) const
									{ return kHaikuViewKinds[index]; }
			// How far the view of kind \a index has scrolled, in pixels:
			// right and down are positive.
			float				ScrolledX(int32 index) const;
			float				ScrolledY(int32 index) const;

			const TerminalModel& Terminal() const { return fTerminal; }
			const TerminalModel& FullScreenTerminal() const
									{ return fFullScreen; }
			// Terminal's normal screen, in pixels down.
			float				TerminalScrolled() const;

			int32				TextViewPastes() const
									{ return fTextViewPastes; }
			int32				Presses() const { return fPresses; }
			// The click counts windows got, one a press, in order.
			const std::vector<int32>& Clicks() const { return fClicks; }

			uint32				Modifiers() const { return fModifiers; }

private:
	static	float				_Start();

private:
			uint32				fModifiers;
			std::vector<HaikuView> fViews;
			TerminalModel		fTerminal;
			TerminalModel		fFullScreen;
			AppServerClicks		fClickCounter;
			std::vector<int32>	fClicks;
			int32				fPresses;
			int32				fTextViewPastes;
};


#endif	// _HAIKU_APPLICATIONS_H
