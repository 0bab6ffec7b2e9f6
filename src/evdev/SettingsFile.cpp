/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsJson.h"


// Loads a settings file in two stages: the whole text is gathered in memory under a size limit,
// then ParseSettingsJson fills the settings from it. Failures before parsing go through Fail,
// whose constant false lets callers return or store it directly.
static bool
Fail(const std::string& path, const char* why, std::string* error)
{
	*error = path + ": cannot be read: " + why;
	return false;
}


bool
ReadSettingsWithoutWaiting(const std::string& path, FilterSettings* settings,
	std::string* error, std::vector<std::string>* warnings)
{
	// Without O_NONBLOCK, opening a FIFO that has no writer would block here, before fstat could
	// reject it.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	if (fd < 0)
		return Fail(path, strerror(errno), error);

	struct stat info;
	std::string text;
	bool ok = false;
	if (fstat(fd, &info) != 0)
		Fail(path, strerror(errno), error);
	else if (!S_ISREG(info.st_mode))
		Fail(path, "not a regular file", error);
	else if ((size_t)info.st_size > kMaxSettingsFileSize)
		Fail(path, "larger than 1 MiB, too large for a settings file", error);
	else {
		// The file may still grow while it is read.
		char buffer[65536];
		ok = true;
		while (true) {
			ssize_t bytes = read(fd, buffer, sizeof(buffer));
			if (bytes < 0 && errno == EINTR)
				continue;
			if (bytes < 0) {
				ok = Fail(path, strerror(errno), error);
				break;
			}
			if (bytes == 0)
				break;
			text.append(buffer, (size_t)bytes);
			// Exactly 1048576 bytes still pass; one more fails.
			if (text.size() > kMaxSettingsFileSize) {
				ok = Fail(path, "larger than 1 MiB, too large for a settings "
					"file", error);
				break;
			}
		}
	}
	close(fd);

	// A failed read skips the parser, so Fail's message stands and settings stay untouched.
	return ok && ParseSettingsJson(text, path, settings, error, warnings);
}
