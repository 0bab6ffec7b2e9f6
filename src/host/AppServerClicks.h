/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _APP_SERVER_CLICKS_H
#define _APP_SERVER_CLICKS_H


#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>


/*!	The click count a window gets with a B_MOUSE_DOWN, as the app_server's
	mouse filter gives it (src/servers/app/Desktop.cpp lines 289-339, Haiku
	at commit 47136e71), for presses that all land on one window's
	contents. It takes "clicks" from the event (none, or 0 and less, is 1)
	and only ever lowers it: a count above 1 becomes 1 when the modifiers
	or the buttons differ from the last press's, or the press is 4 pixels
	or more from it (a squared distance of 16), and is otherwise lowered by
	what it took off the last count. Time plays no part: the double-click
	speed of Haiku's Input preferences (500 ms unless changed:
	headers/private/input/kb_mouse_settings.h line 35) is applied by the
	mouse driver, which counts clicks for the "clicks" it sends
	(src/add-ons/kernel/drivers/input/hid_shared/MouseProtocolHandler.cpp
	lines 241-253), never here.
*/
class AppServerClicks {
public:
								AppServerClicks();

			// The count the window gets for \a press.
			int32				MouseDown(const BMessage& press);

private:
			bool				fHaveLast;
			int32				fLastButtons;
			int32				fLastModifiers;
			BPoint				fLastWhere;
			int32				fResetClickCount;
};


#endif	// _APP_SERVER_CLICKS_H
