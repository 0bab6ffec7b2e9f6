/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// tandemix-replay: feeds an event trace through the filter logic, the same
// code the add-on runs, and shows what becomes of every event.


#include <OS.h>

#include <CLI/CLI.hpp>

#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "CommandRecorder.h"
#include "Explain.h"
#include "LineReader.h"
#include "ReplayOutputs.h"
#include "Replayer.h"
#include "Scenario.h"
#include "Settings.h"
#include "SettingsJson.h"
#include "StrictJson.h"
#include "Trace.h"
#include "Zqsystem.h"


#ifndef TANDEMIX_VERSION
#	define TANDEMIX_VERSION "unknown"
#endif

static const int kBadInput = 2;
static const char* const kCommandThreadName = "ownthreadsystem";
static const uint64 kErrorsShown = 20;
static const double kLongestWait = 3600;


static std::string
Description()
{
	return "Feeds input events through the Tandemix filter, one at a time, and "
		"shows what applications get instead of each: the event unchanged, the "
		"events that replace it, or nothing.\n\n"
		"A trace is JSON Lines, one event an object, e.g.\n"
		"  {\"t\": 120000, \"what\": \"B_MOUSE_DOWN\", \"where\": [100, 100], "
		"\"buttons\": 1, \"modifiers\": 0}\n"
		"\"t\" is the time in microseconds (never going backwards; left out, "
		"the previous one); the clock reads it while the event is filtered. "
		"\"what\" is an event code name, its four characters (\"_MDN\") or its "
		"number. The fields buttons, modifiers, clicks, key, raw_char, "
		"be:old_modifiers, x, y, be:delta_x, be:delta_y (int32), "
		"be:wheel_delta_x, be:wheel_delta_y (float), where ([x, y]), when "
		"(int64), byte (int8, a list for several), bytes (string) and states "
		"(int8) take their types; any other field names its type, e.g. "
		"{\"type\": \"int16\", \"value\": 3} (int8, uint8, int16, int32, "
		"int64, float, double, bool, string, point; an array for several "
		"values). A float or double may also be \"inf\", \"-inf\" or \"nan\". "
		"Lines starting with # are comments. Without a trace, a built-in "
		"scenario is replayed.\n\n"
		"Mouse events may instead give relative motion as a mouse sends it, "
		"\"x\" and \"y\" (int32, y counted upwards) in place of \"where\", "
		"e.g.\n"
		"  {\"t\": 0, \"what\": \"B_MOUSE_MOVED\", \"x\": 10, \"y\": -5, "
		"\"buttons\": 4}\n"
		"Such a trace runs through the input server's own handling: the "
		"pointer starts at the centre of a 1920 x 1080 screen, each event gets "
		"its \"where\" from the pointer and the current modifiers before the "
		"filter sees it, and the pointer follows what goes on to applications; "
		"the output shows what applications get and the pointer after each "
		"event. The first mouse event decides which way a trace is written: "
		"the events before it wait until it comes, and are then replayed in "
		"order. It must come within the first "
		+ std::to_string(kTraceKindLines) + " lines and "
		+ std::to_string(kTraceKindBytes >> 20) + " MB of the trace; a trace "
		"without a mouse event there counts as one of \"where\". Such a trace "
		"may also give a mouse event a position on the screen from 0 to 1, "
		"as a tablet does: \"x\" and \"y\" as floats, e.g. {\"type\": "
		"\"float\", \"value\": 0.5}.\n\n"
		"The input server takes all events queued since its last pass "
		"together, as one batch; the events of one mouse report, a press and "
		"the motion that came with it, say, are one. A line may hold a JSON "
		"array of events, which are one batch, e.g.\n"
		"  [{\"t\": 0, \"what\": \"B_MOUSE_DOWN\", \"x\": 30, \"y\": 0, "
		"\"buttons\": 4}, {\"what\": \"B_MOUSE_MOVED\", \"x\": 30, "
		"\"y\": 0, \"buttons\": 4}]\n"
		"In a trace of relative motion, every event of a batch gets its "
		"\"where\" and \"modifiers\" from the pointer and modifiers as they "
		"were before the batch; the filter sees them all, and only then does "
		"the pointer follow what goes on. The output shows each event's place "
		"in its batch and the pointer after the batch. An event on a line of "
		"its own is a batch of its own, so a trace without arrays means what "
		"it always did; in a trace of \"where\" the events of a batch reach "
		"the filter one after the other, as written.\n\n"
		"A trace is replayed as it is read, and what became of each event is "
		"shown at once, so that a trace of any length takes the same memory. A "
		"bad line ends the replay: what the lines before it did stays shown, "
		"the rest of the trace is only checked, and every fault goes to "
		"standard error with its line, the first "
		+ std::to_string(kErrorsShown) + " of them and then how many more "
		"there were. A line longer than "
		+ std::to_string(kMaxLineLength >> 20) + " MB is a fault that ends "
		"the reading too. With --run-commands, the commands of the lines "
		"before it have run. Settings that read fine but look like mistakes are warned "
		"about on standard error.\n\n"
		"Switches such as --state may also be given as --state=true, =false, "
		"=1 or =0.\n\n"
		"Exit status: 0, or 2 for a malformed trace or settings file (warnings "
		"leave it 0).";
}


/*!	The trace to read: the built-in scenario, standard input or a file. A
	file that cannot be opened gives "PATH: cannot be read: why"; one that
	opens but cannot be read (a folder, say) says so when it is read.
*/
static std::unique_ptr<LineReader>
OpenTrace(const std::string& path, std::string* name, int* descriptor,
	std::string* error)
{
	*descriptor = -1;
	if (path.empty()) {
		*name = "built-in scenario";
		return std::unique_ptr<LineReader>(new LineReader(kBuiltinScenario));
	}
	if (path == "-") {
		*name = "<stdin>";
		return std::unique_ptr<LineReader>(new LineReader(STDIN_FILENO));
	}

	*name = path;
	*descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (*descriptor < 0) {
		*error = path + ": cannot be read: " + strerror(errno);
		return NULL;
	}
	return std::unique_ptr<LineReader>(new LineReader(*descriptor));
}


/*!	Replays the entries of a trace as they come, and shows its faults on
	standard error, only the first kErrorsShown of them: a trace of a million
	bad lines is most often not a trace at all.
*/
/*!	The help without what CLI11 adds after a flag's name ("Excludes: ..."),
	which help2man would take for part of the name: the descriptions say
	which options go together.
*/
class HelpFormatter : public CLI::Formatter {
public:
	virtual std::string make_option_opts(const CLI::Option* option) const
	{
		std::string text = CLI::Formatter::make_option_opts(option);
		// The exclusions come last.
		size_t excludes = text.find(" " + get_label("Excludes") + ":");
		return excludes != std::string::npos ? text.substr(0, excludes)
			: text;
	}
};


class ToolTraceHandler : public TraceHandler {
public:
	ToolTraceHandler(Replayer* replayer)
		:
		fReplayer(replayer),
		fErrors(0)
	{
	}

	virtual void HandleEntry(const TraceEntry& entry, TraceKind kind)
	{
		fReplayer->Replay(entry, kind);
	}

	virtual void HandleError(const std::string& message)
	{
		if (fErrors++ < kErrorsShown)
			std::cerr << message << "\n";
	}

	// Says how many faults were left out.
	void ReportHiddenErrors(const std::string& name) const
	{
		if (fErrors <= kErrorsShown)
			return;
		uint64 hidden = fErrors - kErrorsShown;
		std::cerr << name << ": ... and " << hidden << " more "
			<< (hidden == 1 ? "error" : "errors") << "\n";
	}

private:
	Replayer*	fReplayer;
	uint64		fErrors;
};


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


/*!	A switch is given alone, or as --NAME=true, =false, =1 or =0 for
	scripts; any other value (CLI11 would take "=2" and "=yes" as true) is
	a mistake.
*/
static CLI::Validator
SwitchValue()
{
	return CLI::Validator([](std::string& value) {
		if (value == "true" || value == "false" || value == "1"
			|| value == "0")
			return std::string();
		return "\"" + TextExcerpt(value) + "\" is no value for a switch; give "
			"it alone, or with =true, =false, =1 or =0";
	}, "");
}


/*!	CLI11 takes "--NAME=" for a switch as the switch alone; an empty value
	is as much a mistake as any other. Throws the error SwitchValue gives.
*/
static void
CheckEmptySwitchValues(int argc, char** argv,
	const std::vector<CLI::Option*>& switches)
{
	for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
		for (const CLI::Option* option : switches) {
			if (argv[i] == option->get_name() + "=") {
				std::string value;
				throw CLI::ValidationError(option->get_name(),
					SwitchValue()(value));
			}
		}
	}
}


// How long to wait for commands: a number of seconds, neither NaN nor
// infinite, and not so long that it could only be a slip.
static CLI::Validator
WaitSeconds()
{
	return CLI::Validator([](std::string& value) {
		char* end = NULL;
		double seconds = strtod(value.c_str(), &end);
		if (!value.empty() && *end == '\0' && std::isfinite(seconds)
			&& seconds >= 0 && seconds <= kLongestWait)
			return std::string();
		return "\"" + TextExcerpt(value) + "\" is not a number of seconds "
			"from 0 to " + std::to_string((int)kLongestWait);
	}, "0 to " + std::to_string((int)kLongestWait));
}


int
main(int argc, char** argv)
{
	CLI::App app(Description(), "tandemix-replay");
	app.formatter(std::make_shared<HelpFormatter>());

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
		->check(CLI::IsMember({ "table", "jsonl" }))
		->option_text("table|jsonl");
	CLI::Option* stateOption = app.add_flag("--state", withState,
		"Show the filter state after each event");
	app.add_option("--settings", settingsPath, "A settings file (JSON, the "
		"field names of the settings block) to use instead of the built-in "
		"settings; fields left out keep their built-in values")
		->check(CLI::ExistingFile)
		->option_text("FILE");
	CLI::Option* explainOption = app.add_flag("--explain", explain,
		"Print the chord table in words, and warn about commands that look "
		"like mistyped keywords, instead of replaying (not with "
		"--dump-settings or --run-commands)");
	CLI::Option* dumpOption = app.add_flag("--dump-settings", dumpSettings,
		"Print the settings in use as a settings file instead of replaying "
		"(not with --explain or --run-commands)");
	CLI::Option* runOption = app.add_flag("--run-commands", runCommands,
		"Run the shell commands of chords (otherwise only shown as "
		"\"would run\"; not with --explain or --dump-settings)");
	app.add_option("--wait", waitSeconds, "With --run-commands, how long to "
		"wait at the end for commands still being started, in seconds "
		"(default 5; 0 does not wait; at most an hour); the commands run on "
		"after the tool has ended")
		->check(WaitSeconds())
		->option_text("SECONDS");
	app.set_version_flag("--version",
		std::string("tandemix-replay ") + TANDEMIX_VERSION,
		"Print the version and exit");
	explainOption->excludes(dumpOption);
	explainOption->excludes(runOption);
	dumpOption->excludes(runOption);
	const std::vector<CLI::Option*> switches = { stateOption, explainOption,
		dumpOption, runOption };
	for (CLI::Option* option : switches)
		option->check(SwitchValue());

	int exitStatus;
	if (!ParseCommandLine(app, argc, argv, kBadInput, &exitStatus,
			[&]() { CheckEmptySwitchValues(argc, argv, switches); }))
		return exitStatus;

	if (!settingsPath.empty()) {
		std::string error;
		std::vector<std::string> warnings;
		bool loaded = LoadSettingsFile(settingsPath, &gSettings, &error,
			&warnings);
		for (const std::string& warning : warnings)
			std::cerr << warning << "\n";
		if (!loaded) {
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
	int descriptor;
	std::string error;
	std::unique_ptr<LineReader> input = OpenTrace(tracePath, &name,
		&descriptor, &error);
	if (!input) {
		std::cerr << error << "\n";
		return kBadInput;
	}

	if (runCommands)
		SetShellCommandRunner(&Zqsystem);

	std::unique_ptr<ReplayOutput> output;
	if (format == "jsonl")
		output.reset(new JsonlOutput(std::cout, withState));
	else
		output.reset(new TableOutput(std::cout, withState));
	Replayer replayer(output.get());
	ToolTraceHandler handler(&replayer);
	bool good = ReadTrace(*input, name, &handler);
	handler.ReportHiddenErrors(name);
	std::cout.flush();
	if (descriptor >= 0)
		close(descriptor);

	if (runCommands)
		WaitForCommands(waitSeconds);
	return good ? 0 : kBadInput;
}
