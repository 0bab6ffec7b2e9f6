/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "CodeNames.h"

#include <dlfcn.h>
#include <libevdev/libevdev.h>


// The function as libevdev's header declares it.
typedef decltype(&libevdev_event_code_get_name) NameFunction;


const char*
EventCodeName(uint16 type, uint16 code)
{
	static bool sLoaded = false;
	static NameFunction sName = NULL;
	if (!sLoaded) {
		sLoaded = true;
		// The library stays loaded for the rest of the program.
		void* library = dlopen("libevdev.so.2", RTLD_NOW | RTLD_LOCAL);
		if (library != NULL) {
			sName = (NameFunction)dlsym(library,
				"libevdev_event_code_get_name");
		}
	}
	return sName != NULL ? sName(type, code) : NULL;
}
