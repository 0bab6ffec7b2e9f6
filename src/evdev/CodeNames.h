/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _CODE_NAMES_H
#define _CODE_NAMES_H


#include <SupportDefs.h>


/*!	The name libevdev gives an event code ("REL_X", "BTN_LEFT"), or NULL
	for one it has none for. The program starts for every device udevmon
	matches, and only -v and SIGUSR1 name codes: libevdev is loaded when a
	name is first asked for, not at every start. Without it, nothing has a
	name. On the thread that asks first only, or with the first call made
	before others.
*/
const char* EventCodeName(uint16 type, uint16 code);


#endif	// _CODE_NAMES_H
