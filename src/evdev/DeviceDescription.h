/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _DEVICE_DESCRIPTION_H
#define _DEVICE_DESCRIPTION_H


#include <string>


/*!	Whether \a path, a device description for interception-tools' uinput
	-c (as "uinput -p" writes it), describes a device with a mouse's
	motion: a regular file, not empty, with EVENTS, REL_X and REL_Y. False
	with the reason otherwise. This is what a job checks before it grabs a
	keyboard and a mouse for a virtual device made from that file: a
	missing or empty file would leave both grabbed with nothing to send
	their events on.
*/
bool CheckDeviceDescription(const std::string& path, std::string* error);


#endif	// _DEVICE_DESCRIPTION_H
