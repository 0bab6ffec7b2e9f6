/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_FIELDS_H
#define _EVENT_FIELDS_H


#include <SupportDefs.h>
#include <TypeConstants.h>


// A field of the input events the filter reads and builds, with the type it
// has there.
struct EventField {
	const char*	name;
	type_code	type;
};

// First the fields of mouse events and modifier changes
// (kMouseEventFieldCount of them), then those of key events and of the other
// events the input server passes on, and last the kind of pointing device
// of mouse events and the menu index of clipboard messages.
extern const EventField kEventFields[];
extern const int32 kEventFieldCount;
extern const int32 kMouseEventFieldCount;

// The type a field of that name has in input events; false for a field not
// in the table.
bool FindEventFieldType(const char* name, type_code* type);


#endif	// _EVENT_FIELDS_H
