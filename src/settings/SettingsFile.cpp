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


const char*
FileKind(mode_t mode)
{
	if (S_ISLNK(mode))
		return "a symbolic link";
	if (S_ISDIR(mode))
		return "a folder";
	if (S_ISFIFO(mode))
		return "a FIFO";
	if (S_ISCHR(mode))
		return "a character device";
	if (S_ISBLK(mode))
		return "a block device";
	if (S_ISSOCK(mode))
		return "a socket";
	return "a file of an unknown kind";
}


// Why a file of this status is not read; empty when it is read.
static std::string
Refusal(const struct stat& status)
{
	if (S_ISREG(status.st_mode)) {
		if ((unsigned long long)status.st_size <= kSettingsFileMaxSize)
			return std::string();
		return std::to_string((unsigned long long)status.st_size)
			+ " bytes; a settings file holds at most "
			+ std::to_string(kSettingsFileMaxSize) + " bytes";
	}
	if (S_ISDIR(status.st_mode))
		return strerror(EISDIR);
	return std::string(FileKind(status.st_mode)) + ", not a regular file";
}


bool
ReadSettingsFile(const std::string& path, std::string* text,
	std::string* error)
{
	auto fail = [&](const std::string& why) {
		*error = path + ": cannot be read: " + why;
		return false;
	};

	// Looked at before it is opened, since opening a device or a FIFO can
	// already wait or do something, and again once open, since the path
	// may have changed in between. Opened without blocking all the same.
	struct stat status;
	if (stat(path.c_str(), &status) != 0)
		return fail(strerror(errno));
	std::string refusal = Refusal(status);
	if (!refusal.empty())
		return fail(refusal);

	int descriptor = open(path.c_str(),
		O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
	if (descriptor < 0)
		return fail(strerror(errno));
	if (fstat(descriptor, &status) != 0) {
		int fault = errno;
		close(descriptor);
		return fail(strerror(fault));
	}
	refusal = Refusal(status);
	if (!refusal.empty()) {
		close(descriptor);
		return fail(refusal);
	}

	// A file still growing is read only up to one byte past the limit.
	text->clear();
	char buffer[65536];
	while (true) {
		size_t wanted = kSettingsFileMaxSize + 1 - text->size();
		if (wanted > sizeof(buffer))
			wanted = sizeof(buffer);
		ssize_t bytes = read(descriptor, buffer, wanted);
		if (bytes == 0)
			break;
		if (bytes < 0) {
			if (errno == EINTR)
				continue;
			int fault = errno;
			close(descriptor);
			return fail(strerror(fault));
		}
		text->append(buffer, (size_t)bytes);
		if (text->size() > kSettingsFileMaxSize) {
			close(descriptor);
			text->clear();
			return fail("more than " + std::to_string(kSettingsFileMaxSize)
				+ " bytes; a settings file holds at most "
				+ std::to_string(kSettingsFileMaxSize) + " bytes");
		}
	}
	close(descriptor);
	return true;
}
