/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_VIEW_H
#define _HAIKU_VIEW_H


#include <Message.h>
#include <SupportDefs.h>

#include "HaikuScrollBar.h"


/*!	A BView with its scroll bars, as BView::MessageReceived() scrolls it
	on B_MOUSE_WHEEL_CHANGED (src/kits/interface/View.cpp lines 5469-5501,
	Haiku at commit 47136e71). A view without scroll bars hands the event
	on, and nothing scrolls. Otherwise:
	- "be:wheel_delta_x" is read only when the view has a horizontal scroll
	  bar, "be:wheel_delta_y" only when it has a vertical one (lines
	  5482-5486); both 0: nothing happens;
	- with Control held (the input server's modifiers, which modifiers()
	  asks for: src/kits/interface/InterfaceDefs.cpp lines 855-869) the two
	  scroll bars change places (lines 5491-5492): the horizontal delta
	  scrolls the vertical bar and the vertical delta the horizontal bar,
	  and a view with one bar scrolls on neither;
	- each delta then scrolls its bar by ScrollWithMouseWheelDelta()
	  (HaikuScrollBar.h): 3 small steps a notch, or a large step with Shift.
*/
class HaikuView {
public:
								HaikuView(bool horizontal, bool vertical);

			HaikuScrollBar*		HorizontalScrollBar()
									{ return fHasHorizontal
										? &fHorizontal : NULL; }
			HaikuScrollBar*		VerticalScrollBar()
									{ return fHasVertical
										? &fVertical : NULL; }
			const HaikuScrollBar* HorizontalScrollBar() const
									{ return fHasHorizontal
										? &fHorizontal : NULL; }
			const HaikuScrollBar* VerticalScrollBar() const
									{ return fHasVertical
										? &fVertical : NULL; }

			void				WheelChanged(const BMessage& event,
									uint32 modifiers);

private:
			bool				fHasHorizontal;
			bool				fHasVertical;
			HaikuScrollBar		fHorizontal;
			HaikuScrollBar		fVertical;
};


#endif	// _HAIKU_VIEW_H
