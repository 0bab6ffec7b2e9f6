/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MESSAGE_SHORTCUTS_H
#define _MESSAGE_SHORTCUTS_H


#ifndef TANDEMIX_HAIKU_MESSAGE
#	include <PlatformHooks.h>
#endif


// While one lives, the stand-in BMessage takes its quicker ways, or none;
// Haiku's own BMessage has one way only.
class MessageShortcuts {
public:
	explicit MessageShortcuts(bool enabled)
	{
#ifndef TANDEMIX_HAIKU_MESSAGE
		set_message_shortcuts(enabled);
#else
		(void)enabled;
#endif
	}

	~MessageShortcuts()
	{
#ifndef TANDEMIX_HAIKU_MESSAGE
		set_message_shortcuts(true);
#endif
	}
};


#endif	// _MESSAGE_SHORTCUTS_H
