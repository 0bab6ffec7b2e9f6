/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// tandemix-evdev: the Tandemix filter between a Linux mouse and applications,
// as an interception-tools plugin: raw input events in on standard input,
// what applications are to get out on standard output.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ActivityLog.h"
#include "CommandLine.h"
#include "CommandRunner.h"
#include "DeviceDescription.h"
#include "EventLoop.h"
#include "LinuxExplain.h"
#include "MessageLog.h"
#include "OutputQueue.h"
#include "PipeBuffer.h"
#include "Pipeline.h"
#include "Reload.h"
#include "Settings.h"
#include "SettingsJson.h"
#include "SteadyClock.h"
#include "WriteAll.h"


static const int kBadUsage = 2;
static const int kFailure = 1;
static const char* const kName = "tandemix-evdev";
static const int kMaxClickGap = 1000;
static const double kMaxWheelSpeed = 100;
static const int kReloadTimeout = 3000;


static const char* const kDescription =
	"Runs the Tandemix filter between a mouse and applications, as an "
	"interception-tools plugin: reads the raw input events of a mouse (and "
	"of a keyboard, through mux) on standard input and writes what "
	"applications are to get on standard output, e.g. in a udevmon job\n"
	"  interception -g $DEVNODE | tandemix-evdev -c /etc/tandemix/settings.json"
	" | uinput -d $DEVNODE -c /etc/tandemix/capabilities.yaml\n\n"
	"The middle button scrolls by dragging (and still clicks when it "
	"scrolled nothing), Shift scrolls sideways, chords run their commands, "
	"and holding Option (the Windows key) leaves the mouse alone. The "
	"settings the udevmon jobs pass (/etc/tandemix/settings.json, see "
	"tandemix-settings(5)) leave the wheel's speed as it is; without -c, "
	"the add-on's built-in settings make the wheel go a tenth of a step per "
	"notch (a whole step with Control). The shell commands of chords run "
	"only with --commands-as. It says at start what it uses. SIGHUP reads "
	"the settings file again (tandemix-evdev --reload sends it to the "
	"running programs and prints whether each took it); SIGUSR1 turns a "
	"line a frame on and off, with or without -v. At the end of the input, "
	"SIGTERM or SIGINT every button and key still down is let go, and the "
	"program ends within a second whatever its output does.\n\n"
	"Exit status: 0, 1 when the input cannot be read or the output not "
	"written (with --check-device: when the device description is unfit; "
	"with --reload: when a program kept its settings or did not answer), "
	"2 for bad options or a bad settings file.";


// Global, so that LoadSettings() and the handlers main() sets can reach it without capturing it.
static MessageLog gLog(kName);


/*!	Standard input and output move to descriptors of their own, closed on
	exec, and /dev/null takes their places, so that no process started from
	here ever reads the events or writes into them.
*/
static bool
TakeStandardStreams(int* _in, int* _out)
{
	// The copy gets the lowest free descriptor from 10 up, which keeps it clear of 0 to 2.
	int in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
	int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
	int null = open("/dev/null", O_RDWR | O_CLOEXEC);
	if (in < 0 || out < 0 || null < 0)
		return false;
	// dup2() does not pass on close-on-exec, so /dev/null stays open as 0 and 1 in the processes
	// started from here.
	if (dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0)
		return false;
	// Both fcntl() calls worked, so 0 and 1 were open and null is neither of them: closing it
	// leaves the two new copies alone.
	close(null);
	*_in = in;
	*_out = out;
	return true;
}


static bool
LoadSettings(const std::string& path, std::string* error,
	std::vector<std::string>* said = NULL)
{
	FilterSettings settings = kBuiltinSettings;
	std::vector<std::string> warnings;
	if (!LoadSettingsFile(path, &settings, error, &warnings))
		return false;
	// Likely mistakes are said, and the file is taken anyway.
	for (const std::string& warning : warnings) {
		gLog.Say(warning);
		if (said != NULL)
			said->push_back(warning);
	}
	gSettings = settings;
	return true;
}


/*!	With --commands-as the settings file says what runs as that user, so
	anyone who can change it can run commands as them: a file that users
	other than root, the program's own and that user can write gets a
	warning, at start and at each reload.
*/
static void
WarnIfOthersCanChange(const std::string& path, const std::string& user,
	std::vector<std::string>* said = NULL)
{
	struct passwd* entry = getpwnam(user.c_str());
	struct stat info;
	if (entry == NULL || stat(path.c_str(), &info) != 0)
		return;
	bool owner = info.st_uid == 0 || info.st_uid == geteuid()
		|| info.st_uid == entry->pw_uid;
	bool group = (info.st_mode & S_IWGRP) == 0 || info.st_gid == 0;
	if (owner && group && (info.st_mode & S_IWOTH) == 0)
		return;

	char details[96];
	snprintf(details, sizeof(details), "mode %04o, owner %u, group %u",
		(unsigned)(info.st_mode & 07777), (unsigned)info.st_uid,
		(unsigned)info.st_gid);
	std::string warning = path + ": warning: users other than root and "
		+ user + " can change this file (" + details + "), and its shell "
		"commands run as " + user + "; let root alone write it";
	gLog.Say(warning);
	if (said != NULL)
		said->push_back(warning);
}


/*!	SIGHUP: the settings file read again, or the settings in use kept, said
	on the log and to the process that sent the signal when that one is a
	tandemix-evdev --reload waiting for the answer.
*/
static void
ReloadSettings(const std::string& path, const std::string& commandsUser,
	pid_t sender)
{
	std::vector<std::string> said;
	std::string error;
	bool took = false;
	if (path.empty())
		said.push_back("SIGHUP: no settings file to read again (no -c)");
	else if (LoadSettings(path, &error, &said)) {
		if (!commandsUser.empty())
			WarnIfOthersCanChange(path, commandsUser, &said);
		said.push_back("read " + path + " again");
		took = true;
	} else
		said.push_back("keeping the settings in use: " + error);
	gLog.Say(said.back());
	Reload::Reply(sender, took, said);
}


/*!	--reload: SIGHUP to every running tandemix-evdev, or to those named, and
	what each said of it, a line each on standard output. 0 when every one
	read its settings again.
*/
static int
ReloadRunning(const std::vector<std::string>& named)
{
	std::vector<pid_t> pids;
	for (const std::string& text : named) {
		// --reload alone gives CLI11's empty value.
		if (text.empty())
			continue;
		char* end;
		long pid = strtol(text.c_str(), &end, 10);
		if (*end != '\0' || pid <= 0 || pid > INT32_MAX
			|| !Reload::IsRunning((pid_t)pid)) {
			gLog.Say("--reload: " + MessageLog::Escaped(text) + " is no "
				"running tandemix-evdev");
			return kFailure;
		}
		pids.push_back((pid_t)pid);
	}
	if (pids.empty())
		pids = Reload::FindRunning();
	if (pids.empty()) {
		gLog.Say("--reload: no tandemix-evdev is running");
		return kFailure;
	}

	std::vector<Reload::Answer> answers;
	std::string error;
	if (!Reload::Request(pids, kReloadTimeout, &answers, &error)) {
		gLog.Say("--reload: " + error);
		return kFailure;
	}
	int status = 0;
	size_t answered = 0;
	std::string text;
	for (const Reload::Answer& answer : answers) {
		std::string name = std::string(kName) + "["
			+ std::to_string(answer.pid) + "]: ";
		switch (answer.outcome) {
			case Reload::Answer::kTook:
			case Reload::Answer::kKept:
				for (const std::string& line : answer.lines)
					text += name + line + "\n";
				if (answer.outcome == Reload::Answer::kKept)
					status = kFailure;
				answered++;
				break;
			case Reload::Answer::kNoAnswer:
				gLog.Say("--reload: " + std::to_string(answer.pid) + " sent "
					"no answer within " + std::to_string(kReloadTimeout / 1000)
					+ " s; its log says whether it read its settings again");
				status = kFailure;
				break;
			case Reload::Answer::kEnded:
				// A program that was only checking, say.
				break;
			case Reload::Answer::kNotSignalled:
				gLog.Say("--reload: cannot signal " + std::to_string(
					answer.pid) + ": " + answer.error + (geteuid() != 0
						? " (the jobs' tandemix-evdev runs as root: sudo "
							"tandemix-evdev --reload)" : ""));
				status = kFailure;
				break;
		}
	}
	if (answered == 0 && status == 0) {
		gLog.Say("--reload: no tandemix-evdev is running");
		status = kFailure;
	}
	if (!WriteAll(STDOUT_FILENO, text.data(), text.size()))
		status = kFailure;
	return status;
}


/*!	Milliseconds in decimal, leading zeros and all: "030" is 30, not 24. */
static std::string
CheckClickGap(const std::string& text)
{
	// Nine digits at most: 999999999 still fits an int, so atoi() below cannot overflow.
	bool digits = !text.empty() && text.size() <= 9;
	for (char c : text)
		digits = digits && c >= '0' && c <= '9';
	if (!digits || atoi(text.c_str()) > kMaxClickGap) {
		return "\"" + MessageLog::Escaped(text) + "\" is not a number of "
			"milliseconds from 0 to " + std::to_string(kMaxClickGap)
			+ " in decimal";
	}
	// To CLI11 an empty string from a check means that the value is fit; other text is the error
	// message.
	return "";
}


/*!	A decimal number above 0 and at most kMaxWheelSpeed: "2", "0.5". */
static std::string
CheckWheelSpeed(const std::string& text)
{
	bool decimal = !text.empty() && text.size() <= 12
		&& text.find_first_not_of("0123456789.") == std::string::npos
		&& text.find('.') == text.rfind('.') && text != ".";
	double speed = decimal ? strtod(text.c_str(), NULL) : 0;
	if (!(speed > 0 && speed <= kMaxWheelSpeed)) {
		return "\"" + MessageLog::Escaped(text) + "\" is not a number above 0 "
			"and at most " + std::to_string((int)kMaxWheelSpeed)
			+ " in decimal";
	}
	return "";
}


// Names what a descriptor leads to, for the line main() logs at start. Of the character devices
// only terminals are told apart, so /dev/null is "a device".
static const char*
Describe(int fd)
{
	struct stat info;
	if (fstat(fd, &info) != 0)
		return "unknown";
	if (S_ISFIFO(info.st_mode))
		return "a pipe";
	if (S_ISSOCK(info.st_mode))
		return "a socket";
	if (S_ISCHR(info.st_mode))
		return isatty(fd) ? "a terminal" : "a device";
	if (S_ISREG(info.st_mode))
		return "a file";
	return "unknown";
}


int
main(int argc, char** argv)
{
	// The signals the loop answers wait from the start until it runs: a
	// SIGHUP or SIGTERM while the options are read or the settings loaded
	// must not end the program as their default does.
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGHUP);
	sigaddset(&signals, SIGTERM);
	sigaddset(&signals, SIGINT);
	sigaddset(&signals, SIGUSR1);
	sigaddset(&signals, SIGCHLD);
	sigprocmask(SIG_BLOCK, &signals, NULL);
	signal(SIGPIPE, SIG_IGN);

	CLI::App app(kDescription, kName);

	std::string settingsPath;
	std::string hiRes = "on";
	std::string clickGapText = "30";
	std::string clipboard = "ctrl";
	std::string middleClick = "on";
	std::string wheelSpeed = "1";
	std::string wheelAmounts = "libinput";
	std::string commandsUser;
	int verbosity = 0;
	bool check = false;
	std::string checkDevice;
	bool explain = false;
	std::vector<std::string> reloadPIDs;

	app.add_option("-c,--config", settingsPath, "A settings file (JSON, "
		"as tandemix-replay --settings reads it); without one, the built-in "
		"settings")
		->check(CLI::ExistingFile)
		->option_text("FILE");
	app.add_option("--hires", hiRes, "on (default): the wheel in hi-res "
		"units with whole notches alongside, as hi-res mice send it; off: "
		"whole notches only")
		->check(CLI::IsMember({ "on", "off" }))
		->option_text("on|off");
	app.add_option("--click-gap", clickGapText, "Milliseconds (0 to 1000, "
		"in decimal) between the presses and releases of a multi-click and "
		"between the steps of a key stroke (default 30; libinput takes a "
		"release and a press closer than 25 ms for the bounce of one click)")
		->check(CheckClickGap)
		->option_text("MS");
	app.add_option("--clipboard", clipboard, "ctrl (default): cut, copy and "
		"paste as Ctrl+X, Ctrl+C, Ctrl+V; keys: as the keys KEY_CUT, "
		"KEY_COPY, KEY_PASTE")
		->check(CLI::IsMember({ "ctrl", "keys" }))
		->option_text("ctrl|keys");
	app.add_option("--middle-click", middleClick, "on (default): a middle "
		"press and release that scrolled nothing reaches applications as a "
		"middle click, sent at the release, as libinput's button scrolling "
		"does; off: the middle button only scrolls")
		->check(CLI::IsMember({ "on", "off" }))
		->option_text("on|off");
	app.add_option("--wheel-speed", wheelSpeed, "The physical wheel this "
		"many times as fast (a decimal number above 0, at most 100; default "
		"1), before the filter: drag scrolling keeps its speed, and with "
		"factorsforwheel the wheel's factors multiply it")
		->check(CheckWheelSpeed, "FACTOR")
		->option_text("FACTOR");
	app.add_option("--wheel-amounts", wheelAmounts, "libinput (default): "
		"less than half a notch of the wheel from rest goes out as half a "
		"notch, so that libinput does not hold it back, and what went ahead "
		"is taken from what follows or, once the wheel rested, taken back; "
		"exact: every amount as it is, for programs that read the device "
		"directly")
		->check(CLI::IsMember({ "libinput", "exact" }))
		->option_text("libinput|exact");
	app.add_option("--commands-as", commandsUser, "Run the shell commands of "
		"chords as this user (never root nor root's group), in a session of "
		"their own, through the user's systemd user manager while it runs, "
		"so that they reach the desktop session; at most four at once; "
		"without it they do not run and each is reported on standard error")
		->option_text("USER");
	app.add_flag("--check", check, "Check the options and the settings file "
		"and exit (status 0 when they are fit), as a job does before it "
		"grabs a device");
	app.add_option("--check-device", checkDevice, "Check as --check does, "
		"and that this device description for uinput -c is there and "
		"describes a mouse (REL_X and REL_Y)")
		->option_text("FILE");
	app.add_flag("--explain", explain, "Print what the settings do as this "
		"program runs them with these options, chord by chord (the buttons "
		"as evdev names them, key strokes as the keys they press, whether "
		"shell commands run), with warnings about likely mistakes, and exit");
	app.add_flag("-v,--verbose", verbosity, "A summary a second on standard "
		"error of the frames that came in and the records that went out; "
		"given twice, a line a frame with those records, their times in "
		"seconds from the first record read (SIGUSR1 turns the lines on and "
		"off, with or without -v)");
	CLI::Option* reload = app.add_option("--reload", reloadPIDs, "Send "
		"SIGHUP to every tandemix-evdev running (or to those of these "
		"process IDs) and print what each says of it: that it read its "
		"settings file again (with the file's warnings), or the mistake in "
		"it and that it keeps the settings in use; exit status 0 when every "
		"one read its settings again, 1 otherwise")
		->expected(0, -1)
		->option_text("[PID...]");
	app.set_version_flag("--version", std::string(kName) + " "
		TANDEMIX_VERSION, "Print the version and exit");

	// Usage errors start with the program's name too, as every message.
	app.failure_message([](const CLI::App*, const CLI::Error& error) {
		return std::string(kName) + ": " + MessageLog::Escaped(error.what())
			+ "\n" + kName + ": run with --help for more information\n";
	});

	int exitStatus;
	if (!ParseCommandLine(app, argc, argv, kBadUsage, &exitStatus))
		return exitStatus;

	// Every message from here goes through the log, which never waits.
	if (!gLog.Open(STDERR_FILENO)) {
		fprintf(stderr, "%s: cannot set up standard error: %s\n", kName,
			strerror(errno));
		return kFailure;
	}

	if (reload->count() > 0) {
		// It runs no loop: Control+C and SIGTERM end it as any command,
		// and SIGHUP too, so that another --reload never waits for it.
		sigprocmask(SIG_UNBLOCK, &signals, NULL);
		int status = ReloadRunning(reloadPIDs);
		gLog.Drain(1000);
		return status;
	}

	int input;
	int output;
	if (!TakeStandardStreams(&input, &output)) {
		gLog.Say(std::string("cannot set up standard input and output: ")
			+ strerror(errno));
		gLog.Drain(1000);
		return kFailure;
	}

	std::string error;
	if (!settingsPath.empty() && !LoadSettings(settingsPath, &error)) {
		// The message names the file first.
		gLog.Say(error);
		gLog.Drain(1000);
		return kBadUsage;
	}
	if (!commandsUser.empty()
		&& !CommandRunner::RunAs(commandsUser, &error)) {
		gLog.Say("--commands-as: " + error);
		gLog.Drain(1000);
		return kBadUsage;
	}
	if (!commandsUser.empty() && !settingsPath.empty())
		WarnIfOthersCanChange(settingsPath, commandsUser);
	TranslatorOptions options;
	options.hiRes = hiRes == "on";
	options.gap = (bigtime_t)atoi(clickGapText.c_str()) * 1000;
	options.clipboardKeys = clipboard == "keys";
	options.middleClick = middleClick == "on";
	options.wheelSpeed = (float)strtod(wheelSpeed.c_str(), NULL);
	options.exactWheel = wheelAmounts == "exact";

	if (explain) {
		std::string text = ExplainSettings(gSettings,
			LinuxExplainWords(options, commandsUser));
		int status = 0;
		if (!WriteAll(output, text.data(), text.size())) {
			gLog.Say(std::string("cannot write the explanation: ")
				+ strerror(errno));
			status = kFailure;
		}
		gLog.Drain(1000);
		return status;
	}
	if (check || !checkDevice.empty()) {
		int status = 0;
		if (!checkDevice.empty()
			&& !CheckDeviceDescription(checkDevice, &error)) {
			gLog.Say(error);
			status = kFailure;
		}
		gLog.Drain(1000);
		return status;
	}
	CommandRunner::SetReporter([](const std::string& command) {
		gLog.Say("would run (no --commands-as): " + command);
	});
	CommandRunner::SetLogger([](const std::string& line) {
		gLog.Say(line);
	});

	int signalFD = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
	if (signalFD < 0) {
		gLog.Say(std::string("cannot watch for signals: ") + strerror(errno));
		gLog.Drain(1000);
		return kFailure;
	}

	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetOptions(options);
	pipeline.SetClock(&SteadyClock);
	pipeline.SetWarningHandler([](const std::string& warning) {
		gLog.Say(warning);
	});

	// Larger pipes, where they are pipes, take a batch of records in fewer
	// steps on both sides.
	RaisePipeBuffer(input);
	RaisePipeBuffer(output);

	EventLoop loop(&pipeline, &queue, &gLog);
	loop.SetInput(input);
	loop.SetSignals(signalFD);
	if (!loop.SetOutput(output)) {
		gLog.Say(std::string("cannot set up standard output: ")
			+ strerror(errno));
		gLog.Drain(1000);
		return kFailure;
	}
	// Without -v it says nothing until SIGUSR1 turns the line a frame on.
	ActivityLog activity(&gLog);
	activity.SetSummary(verbosity > 0);
	activity.SetDetail(verbosity > 1);
	loop.SetActivity(&activity);
	// Commands that ended are forgotten, and those that failed said, as
	// soon as they end.
	loop.SetChildHandler(&CommandRunner::Reap);
	loop.SetReloader([&settingsPath, &commandsUser](pid_t sender) {
		ReloadSettings(settingsPath, commandsUser, sender);
	});

	// What it runs with, in one line.
	std::string start = std::string("version ") + TANDEMIX_VERSION
		+ "; settings "
		+ (settingsPath.empty() ? std::string("built in") : settingsPath)
		+ "; out on standard output (" + Describe(output) + "), for a "
		"virtual copy of the mouse: the wheel "
		+ (options.hiRes ? "in hi-res units with whole notches" :
			"in whole notches only")
		+ (options.hiRes && options.exactWheel ? ", exact" : "")
		+ (options.wheelSpeed != 1 ? ", " + wheelSpeed + " times as fast"
			: "")
		+ ", clicks and key strokes " + std::to_string(options.gap / 1000)
		+ " ms apart, clipboard as "
		+ (options.clipboardKeys ? "KEY_CUT, KEY_COPY, KEY_PASTE"
			: "Control+X, C, V")
		+ ", middle clicks " + (options.middleClick ? "on" : "off")
		+ ", shell commands "
		+ (commandsUser.empty() ? std::string("only reported")
			: "run as " + commandsUser);
	gLog.Say(start);

	return loop.Run();
}
