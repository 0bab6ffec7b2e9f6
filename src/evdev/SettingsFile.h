/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_FILE_H
#define _SETTINGS_FILE_H


#include <string>
#include <vector>

#include "Settings.h"


static const size_t kMaxSettingsFileSize = 1024 * 1024;


/*!	Reads a settings file as the settings loader does, but without ever
	waiting: the file is opened without blocking and read only when it is a
	regular file of at most kMaxSettingsFileSize bytes, so that a FIFO or a
	device put in its place cannot stop the program. Errors read
	"PATH: cannot be read: why".
*/
bool ReadSettingsWithoutWaiting(const std::string& path,
	FilterSettings* settings, std::string* error,
	std::vector<std::string>* warnings);


#endif	// _SETTINGS_FILE_H
