/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "DeviceDescription.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>


// Far more than any description: uinput -p writes a few kilobytes.
static const off_t kMaxSize = 1 << 20;


// The character classes count the underscore as part of a word, so REL_X is not found inside
// REL_X_MAX, but is in "[REL_X, REL_Y]". The word goes into the pattern unescaped and must hold no
// regex metacharacters.
static bool
HasWord(const std::string& text, const char* word)
{
	std::regex pattern(std::string("(^|[^A-Za-z0-9_])") + word
		+ "($|[^A-Za-z0-9_])");
	return std::regex_search(text, pattern);
}


bool
CheckDeviceDescription(const std::string& path, std::string* error)
{
	// Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat() can
	// refuse it as not regular.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0 && errno == ENOENT) {
		*error = path + " is missing: describe the keyboard and the mouse "
			"with uinput -p, as step 2 of the job's comments says";
		return false;
	}
	if (fd < 0) {
		*error = path + ": " + strerror(errno);
		return false;
	}
	struct stat info;
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
		|| info.st_size > kMaxSize) {
		close(fd);
		*error = path + ": not a device description (a regular file of at "
			"most 1 MiB)";
		return false;
	}

	std::string text;
	char buffer[4096];
	ssize_t got;
	// The size is tested again because the file may grow after fstat(); the text can pass kMaxSize
	// by less than one buffer.
	while ((got = read(fd, buffer, sizeof(buffer))) > 0
		&& text.size() < (size_t)kMaxSize) {
		text.append(buffer, got);
	}
	// Saved first, since close() may change errno; it means something only when got is negative.
	int readError = errno;
	close(fd);
	if (got < 0) {
		*error = path + ": " + strerror(readError);
		return false;
	}

	if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
		*error = path + " is empty: uinput -p wrote nothing into it (is a "
			"device link wrong?); describe the devices again";
		return false;
	}
	if (!HasWord(text, "EVENTS") || !HasWord(text, "REL_X")
		|| !HasWord(text, "REL_Y")) {
		*error = path + " describes no mouse (no EVENTS with REL_X and "
			"REL_Y): describe the devices again, the mouse among them";
		return false;
	}
	return true;
}
