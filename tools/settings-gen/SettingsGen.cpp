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


#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BuiltinSettingsWriter.h"
#include "Settings.h"
#include "SettingsJson.h"


static const int kBadInput = 2;


static bool
WriteFile(const std::string& path, const std::string& contents)
{
	// Written beside the target and renamed over it, so that an interrupted
	// run never leaves half a header for the compiler.
	std::string temporary = path + ".tmp";
	{
		std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
		if (!file)
			return false;
		file << contents;
		file.close();
		if (!file) {
			std::remove(temporary.c_str());
			return false;
		}
	}
	if (std::rename(temporary.c_str(), path.c_str()) != 0) {
		std::remove(temporary.c_str());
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

	FilterSettings settings = kBuiltinSettings;
	std::string error;
	std::vector<std::string> warnings;
	if (!LoadSettingsFile(input, &settings, &error, &warnings)) {
		// No header from a bad file, not even an old one from a good file.
		std::remove(output.c_str());
		fprintf(stderr, "%s\n", error.c_str());
		return kBadInput;
	}
	for (const std::string& warning : warnings)
		fprintf(stderr, "%s\n", warning.c_str());
	if (strict && !warnings.empty()) {
		std::remove(output.c_str());
		fprintf(stderr, "%s: %zu warning%s, and --strict takes them for "
			"errors\n", input.c_str(), warnings.size(),
			warnings.size() == 1 ? "" : "s");
		return kBadInput;
	}

	if (!WriteFile(output, WriteBuiltinSettings(settings, input))) {
		fprintf(stderr, "%s: cannot write the settings header\n",
			output.c_str());
		return 1;
	}
	return 0;
}
