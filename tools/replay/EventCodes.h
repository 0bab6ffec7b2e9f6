/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_CODES_H
#define _EVENT_CODES_H


#include <SupportDefs.h>

#include <string>


// Reads an event code from its name ("B_MOUSE_DOWN") or its four characters
// ("_MDN").
bool ParseEventCode(const std::string& text, uint32* code);

// The name of a known code, else its four characters when they are
// printable, else the number.
std::string EventCodeText(uint32 code);


#endif	// _EVENT_CODES_H
