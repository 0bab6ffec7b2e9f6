/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_FILE_H
#define _SETTINGS_FILE_H


#include <stddef.h>
#include <sys/types.h>

#include <string>


// A settings file is a few hundred bytes; a megabyte leaves room for any
// layout and comments while keeping a wrong path (a device, a log) from
// filling memory.
static const size_t kSettingsFileMaxSize = 1024 * 1024;


// What a file of this mode is, as a message names it: "a folder", "a FIFO",
// "a character device", ...; "a regular file" is not among the names.
const char* FileKind(mode_t mode);

// Reads the whole of a settings file into text. Only a regular file of at
// most kSettingsFileMaxSize bytes is read: anything else (a folder, a FIFO, a
// device such as /dev/zero) is refused before a byte is read, and never
// waited on, so that a reader such as a daemon reloading its settings cannot
// hang or grow. On failure error says "PATH: cannot be read: why", e.g.
// "s.json: cannot be read: a FIFO, not a regular file".
bool ReadSettingsFile(const std::string& path, std::string* text,
	std::string* error);


#endif	// _SETTINGS_FILE_H
