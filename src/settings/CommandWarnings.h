/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_WARNINGS_H
#define _COMMAND_WARNINGS_H


#include <string>


// Why a command most likely does not do what its author meant, or an empty
// string when nothing looks wrong: a mistyped keyword or keyword form (which
// runs as a shell command line), a click count that is none, modifier words
// the filter does not read as such, a key stroke that types nothing.
std::string CommandWarning(const char* command);


#endif	// _COMMAND_WARNINGS_H
