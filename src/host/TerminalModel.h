/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _TERMINAL_MODEL_H
#define _TERMINAL_MODEL_H


#include <Message.h>
#include <SupportDefs.h>

#include "HaikuView.h"


/*!	What Haiku's Terminal (src/apps/terminal/TermView.cpp, Haiku at commit
	47136e71) does with the wheel and the clipboard messages that reach its
	view, the focus view of its window.

	Wheel (lines 1842-1882): while a full-screen program (less, man, vim)
	has the alternate screen and the event has a "be:wheel_delta_y" other
	than 0, Terminal types keys to it: with Shift held abs((int)deltaY)
	Page Down or Page Up keys, else 3 × abs((int)deltaY) cursor keys down
	or up. The cast drops the fraction, so a delta below 1 types nothing,
	and the event goes nowhere else. Otherwise the view scrolls as a BView
	with one vertical scroll bar, whose small step is the font's height and
	its large step a screenful (lines 810, 826).

	Clipboard (lines 1705-1715): B_COPY copies; B_PASTE pastes only when
	the message has an int32 "index", as those that menu items send have
	(src/kits/interface/MenuItem.cpp line 609). Terminal's own Edit menu
	targets its window, which pastes without asking
	(src/apps/terminal/TermWindow.cpp lines 524-525, 725-727); a B_PASTE
	from the input server goes to the focus view, this one.
*/
class TerminalModel {
public:
								TerminalModel(float fontHeight = 17,
									int32 rows = 25);

			void				SetAlternateScreen(bool alternate)
									{ fAlternateScreen = alternate; }

			// The event as Terminal's view gets it, with the input server's
			// modifiers at that moment.
			void				MessageReceived(const BMessage& event,
									uint32 modifiers);

			// The scrolling of the normal screen, in pixels from the start.
			HaikuView&			View() { return fView; }
			const HaikuView&	View() const { return fView; }

			// Keys typed to a full-screen program: cursor keys down less
			// those up, Page Down less Page Up.
			int64				LinesDown() const { return fLinesDown; }
			int64				PagesDown() const { return fPagesDown; }

			int32				Pastes() const { return fPastes; }
			int32				PastesIgnored() const
									{ return fPastesIgnored; }
			int32				Copies() const { return fCopies; }

private:
			void				_WheelChanged(const BMessage& event,
									uint32 modifiers);
	static	int64				_WholeSteps(float delta);

private:
			HaikuView			fView;
			bool				fAlternateScreen;
			int64				fLinesDown;
			int64				fPagesDown;
			int32				fPastes;
			int32				fPastesIgnored;
			int32				fCopies;
};


#endif	// _TERMINAL_MODEL_H
