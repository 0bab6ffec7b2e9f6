/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// tandemix-settings-gen [--strict] SETTINGS.json OUTPUT/BuiltinSettings.h
//
// Reads a settings file exactly as the replay tool's --settings does and
// writes the built-in settings block that the add-on is then built with. A
// file the loader rejects removes any header written before and fails with
// the loader's message ("FILE:LINE: what is wrong") and exit status 2. The
// loader's warnings (a mistyped keyword, which would run as a shell command,
// a key stroke that types nothing, ...) are printed, and the header is
// written all the same; with --strict a warning fails like an error.
// OUTPUT must be a regular file or nothing, and not the settings file itself
// (exit status 2 otherwise); a header that cannot be written whole gives
// "OUTPUT: cannot be written: why" and exit status 1, with any old header
// left as it was.


#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BuiltinSettingsWriter.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "SettingsJson.h"


static const int kFailed = 1;
static const int kBadInput = 2;


/*!	The header is written only where nothing is or a regular file is, and
	never over the settings file it is made from: renaming over anything else
	would turn a device, a symbolic link or the input into a header. The path
	itself is looked at, not what a symbolic link points to. Sets exists.
*/
static bool
CheckOutput(const std::string& input, const std::string& output,
	bool* exists, std::string* error)
{
	struct stat outputStatus;
	*exists = false;
	if (lstat(output.c_str(), &outputStatus) != 0) {
		if (errno == ENOENT)
			return true;
		*error = output + ": cannot be written: " + strerror(errno);
		return false;
	}
	if (!S_ISREG(outputStatus.st_mode)) {
		*error = output + ": is " + FileKind(outputStatus.st_mode)
			+ "; the header is written only in place of a regular file or "
			"where there is none";
		return false;
	}
	*exists = true;

	struct stat inputStatus;
	if (stat(input.c_str(), &inputStatus) == 0
		&& inputStatus.st_dev == outputStatus.st_dev
		&& inputStatus.st_ino == outputStatus.st_ino) {
		*error = output + ": is the settings file " + input + " itself; "
			"write the header to another file";
		return false;
	}
	return true;
}


static bool
WriteAll(int descriptor, const std::string& contents)
{
	size_t written = 0;
	while (written < contents.size()) {
		ssize_t bytes = write(descriptor, contents.data() + written,
			contents.size() - written);
		if (bytes < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		written += (size_t)bytes;
	}
	return true;
}


/*!	Writes a new file beside path and renames it over path, so that an
	interrupted or failed run never leaves half a header for the compiler:
	the header there is either the old one or the whole new one. Every write,
	the flush to the disk and the close are checked. The new file gets the
	old one's permissions, or those a new file would get.
*/
static bool
WriteFile(const std::string& path, const std::string& contents, bool exists,
	std::string* error)
{
	mode_t mode;
	struct stat status;
	if (exists && stat(path.c_str(), &status) == 0)
		mode = status.st_mode & 07777;
	else {
		mode_t mask = umask(0);
		umask(mask);
		mode = 0666 & ~mask;
	}

	std::string temporary = path + ".XXXXXX";
	int descriptor = mkstemp(&temporary[0]);
	if (descriptor < 0) {
		*error = path + ": cannot be written: " + strerror(errno);
		return false;
	}
	bool written = fchmod(descriptor, mode) == 0
		&& WriteAll(descriptor, contents) && fsync(descriptor) == 0;
	int fault = errno;
	if (close(descriptor) != 0 && written) {
		written = false;
		fault = errno;
	}
	if (written && rename(temporary.c_str(), path.c_str()) != 0) {
		written = false;
		fault = errno;
	}
	if (!written) {
		unlink(temporary.c_str());
		*error = path + ": cannot be written: " + strerror(fault);
		return false;
	}
	return true;
}


int
main(int argc, char** argv)
{
	bool strict = argc > 1 && std::string(argv[1]) == "--strict";
	if (argc != (strict ? 4 : 3)) {
		fprintf(stderr, "usage: %s [--strict] SETTINGS.json "
			"OUTPUT/BuiltinSettings.h\n",
			argc > 0 ? argv[0] : "tandemix-settings-gen");
		return kBadInput;
	}

	const std::string input = argv[strict ? 2 : 1];
	const std::string output = argv[strict ? 3 : 2];

	bool exists;
	std::string error;
	if (!CheckOutput(input, output, &exists, &error)) {
		fprintf(stderr, "%s\n", error.c_str());
		return kBadInput;
	}

	FilterSettings settings = kBuiltinSettings;
	std::vector<std::string> warnings;
	if (!LoadSettingsFile(input, &settings, &error, &warnings)) {
		// No header from a bad file, not even an old one from a good file.
		if (exists)
			unlink(output.c_str());
		fprintf(stderr, "%s\n", error.c_str());
		return kBadInput;
	}
	for (const std::string& warning : warnings)
		fprintf(stderr, "%s\n", warning.c_str());
	if (strict && !warnings.empty()) {
		if (exists)
			unlink(output.c_str());
		fprintf(stderr, "%s: %zu warning%s, and --strict takes them for "
			"errors\n", input.c_str(), warnings.size(),
			warnings.size() == 1 ? "" : "s");
		return kBadInput;
	}

	if (!WriteFile(output, WriteBuiltinSettings(settings, input), exists,
			&error)) {
		fprintf(stderr, "%s\n", error.c_str());
		return kFailed;
	}
	return 0;
}
