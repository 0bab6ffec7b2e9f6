/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// tandemix-replay: feeds an event trace through the filter logic, the same
// code the add-on runs, and shows what becomes of every event.


#include <OS.h>

#include <CLI/CLI.hpp>

#include <errno.h>
#include <string.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "CommandRecorder.h"
#include "Explain.h"
#include "ReplayOutputs.h"
#include "Replayer.h"
#include "Scenario.h"
#include "Settings.h"
#include "SettingsJson.h"
#include "Trace.h"


// The real shell runner, built into the tool under this name.
void RealZqsystem(char* incommand);


#ifndef TANDEMIX_VERSION
#	define TANDEMIX_VERSION "unknown"
#endif

static const int kBadInput = 2;
static const char* const kCommandThreadName = "ownthreadsystem";


static const char* const kDescription =
	"Feeds input events through the Tandemix filter, one at a time, and "
	"shows what applications get instead of each: the event unchanged, "
	"the events that replace it, or nothing.\n\n"
	"A trace is JSON Lines, one event an object, e.g.\n"
	"  {\"t\": 120000, \"what\": \"B_MOUSE_DOWN\", \"where\": [100, 100], "
	"\"buttons\": 1, \"modifiers\": 0}\n"
	"\"t\" is the time in microseconds (never going backwards; left out, the "
	"previous one); the clock reads it while the event is filtered. \"what\" "
	"is an event code name or its four characters (\"_MDN\"). The fields "
	"buttons, modifiers, clicks, key, raw_char, be:old_modifiers, x, y, "
	"be:delta_x, be:delta_y (int32), "
	"be:wheel_delta_x, be:wheel_delta_y (float), where ([x, y]), when "
	"(int64), byte (int8, a list for several), bytes (string) and states "
	"(int8) take their types; any other field names its type, e.g. "
	"{\"type\": \"int16\", \"value\": 3} (int8, uint8, int16, int32, int64, "
	"float, double, bool, string, point; an array for several values). Lines "
	"starting with # are comments. Without a trace, a built-in scenario is "
	"replayed.\n\n"
	"Mouse events may instead give relative motion as a mouse sends it, "
	"\"x\" and \"y\" (int32, y counted upwards) in place of \"where\", e.g.\n"
	"  {\"t\": 0, \"what\": \"B_MOUSE_MOVED\", \"x\": 10, \"y\": -5, "
	"\"buttons\": 4}\n"
	"Such a trace runs through the input server's own handling: the pointer "
	"starts at the centre of a 1920 x 1080 screen, each event gets its "
	"\"where\" from the pointer and the current modifiers before the filter "
	"sees it, and the pointer follows what goes on to applications; the "
	"output shows what applications get and the pointer after each event. "
	"The first mouse event decides which way a trace is written.\n\n"
	"Exit status: 0, or 2 for a malformed trace or settings file.";


static bool
ReadTraceText(const std::string& path, std::string* name, std::string* text,
	std::string* error)
{
	if (path.empty()) {
		*name = "built-in scenario";
		*text = kBuiltinScenario;
		return true;
	}

	std::ostringstream stream;
	if (path == "-") {
		*name = "<stdin>";
		stream << std::cin.rdbuf();
	} else {
		*name = path;
		std::ifstream file(path, std::ios::binary);
		if (!file) {
			*error = path + ": cannot be read: " + strerror(errno);
			return false;
		}
		stream << file.rdbuf();
	}
	*text = stream.str();
	return true;
}


// The runner's threads are detached and only start their commands, which
// then run on by themselves; give threads still starting one a bounded time
// before the process ends and takes them along.
static void
WaitForCommands(double seconds)
{
	bigtime_t deadline = system_time() + (bigtime_t)(seconds * 1000000);
	while (find_thread(kCommandThreadName) >= 0 && system_time() < deadline)
		snooze(10000);
}


int
main(int argc, char** argv)
{
	CLI::App app(kDescription, "tandemix-replay");

	std::string tracePath;
	std::string format = "table";
	std::string settingsPath;
	bool withState = false;
	bool explain = false;
	bool dumpSettings = false;
	bool runCommands = false;
	double waitSeconds = 5;

	app.add_option("trace", tracePath,
		"The trace to replay, - for standard input; without one, the "
		"built-in scenario");
	app.add_option("--format", format, "table (default) or jsonl, one JSON "
		"object per incoming event")
		->check(CLI::IsMember({ "table", "jsonl" }));
	app.add_flag("--state", withState, "Show the filter state after each "
		"event");
	app.add_option("--settings", settingsPath, "A settings file (JSON, the "
		"field names of the settings block) to use instead of the built-in "
		"settings; fields left out keep their built-in values")
		->check(CLI::ExistingFile);
	CLI::Option* explainOption = app.add_flag("--explain", explain,
		"Print the chord table in words, and warn about commands that look "
		"like mistyped keywords, instead of replaying");
	CLI::Option* dumpOption = app.add_flag("--dump-settings", dumpSettings,
		"Print the settings in use as a settings file instead of replaying");
	CLI::Option* runOption = app.add_flag("--run-commands", runCommands,
		"Run the shell commands of chords (otherwise only shown as "
		"\"would run\")");
	app.add_option("--wait", waitSeconds, "With --run-commands, how long to "
		"wait at the end for commands still being started, in seconds "
		"(default 5; 0 does not wait); the commands run on after the tool "
		"has ended")
		->check(CLI::NonNegativeNumber);
	app.set_version_flag("--version",
		std::string("tandemix-replay ") + TANDEMIX_VERSION,
		"Print the version and exit");
	explainOption->excludes(dumpOption);
	explainOption->excludes(runOption);
	dumpOption->excludes(runOption);

	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp& help) {
		return app.exit(help);
	} catch (const CLI::CallForVersion& version) {
		return app.exit(version);
	} catch (const CLI::ParseError& error) {
		app.exit(error);
		return kBadInput;
	}

	if (!settingsPath.empty()) {
		std::string error;
		if (!LoadSettingsFile(settingsPath, &gSettings, &error)) {
			std::cerr << error << "\n";
			return kBadInput;
		}
	}

	if (explain || dumpSettings) {
		if (!tracePath.empty()) {
			std::cerr << "tandemix-replay: --explain and --dump-settings "
				"replay no trace\n";
			return kBadInput;
		}
		std::cout << (explain ? ExplainSettings(gSettings)
			: SettingsToJson(gSettings));
		return 0;
	}

	std::string name;
	std::string text;
	std::string error;
	if (!ReadTraceText(tracePath, &name, &text, &error)) {
		std::cerr << error << "\n";
		return kBadInput;
	}

	std::istringstream stream(text);
	std::vector<TraceEntry> entries;
	std::vector<std::string> errors;
	TraceKind kind;
	ReadTrace(stream, name, &entries, &errors, &kind);
	if (!errors.empty()) {
		for (const std::string& message : errors)
			std::cerr << message << "\n";
		return kBadInput;
	}

	if (runCommands)
		SetShellCommandRunner(&RealZqsystem);

	std::unique_ptr<ReplayOutput> output;
	if (format == "jsonl")
		output.reset(new JsonlOutput(std::cout, withState));
	else
		output.reset(new TableOutput(std::cout, withState));
	Replay(entries, kind, output.get());
	std::cout.flush();

	if (runCommands)
		WaitForCommands(waitSeconds);
	return 0;
}
