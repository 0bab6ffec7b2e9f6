/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// tandemix-evdev: the Tandemix filter between a Linux mouse and applications,
// as an interception-tools plugin: raw input events in on standard input,
// what applications are to get out on standard output.


#include <CLI/CLI.hpp>
#include <libevdev/libevdev.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CommandRunner.h"
#include "DeviceDescription.h"
#include "OutputQueue.h"
#include "Pipeline.h"
#include "RawEventReader.h"
#include "Settings.h"
#include "SettingsJson.h"
#include "WriteAll.h"


static const int kBadUsage = 2;
static const int kFailure = 1;
static const char* const kName = "tandemix-evdev";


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
	"only with --commands-as. SIGHUP reads the settings file again. At the "
	"end of the input, SIGTERM or SIGINT every button and key still down is "
	"let go.\n\n"
	"Exit status: 0, 1 when the output cannot be written (with --check: "
	"when the device description is unfit), 2 for bad options or a bad "
	"settings file.";


static int64
MonotonicTime()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


// One line a frame on standard error: the records that came in and those
// that went out.
class VerboseLog : public PipelineObserver {
public:
	virtual void FrameHandled(const InputRecord* in, size_t inCount,
		const InputRecord* out, size_t outCount)
	{
		std::string line = "in ";
		line += inCount > 0 ? Describe(in, inCount) : "(end)";
		line += " -> out ";
		line += outCount > 0 ? Describe(out, outCount) : "nothing";
		fprintf(stderr, "%s\n", line.c_str());
	}

private:
	static std::string Describe(const InputRecord* records, size_t count)
	{
		char time[32];
		snprintf(time, sizeof(time), "%ld.%06ld:",
			(long)records[0].input_event_sec,
			(long)records[0].input_event_usec);
		std::string text = time;
		for (size_t i = 0; i < count; i++) {
			const InputRecord& record = records[i];
			const char* name = libevdev_event_code_get_name(record.type,
				record.code);
			char buffer[64];
			if (name == NULL) {
				snprintf(buffer, sizeof(buffer), "%u/%u", record.type,
					record.code);
				name = buffer;
			}
			text += " ";
			text += name;
			if (record.type != EV_SYN || record.value != 0)
				text += " " + std::to_string(record.value);
		}
		return text;
	}
};


/*!	Standard input and output move to descriptors of their own, closed on
	exec, and /dev/null takes their places, so that no process started from
	here ever reads the events or writes into them.
*/
static bool
TakeStandardStreams(int* _in, int* _out)
{
	int in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
	int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
	int null = open("/dev/null", O_RDWR | O_CLOEXEC);
	if (in < 0 || out < 0 || null < 0)
		return false;
	if (dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0)
		return false;
	close(null);
	*_in = in;
	*_out = out;
	return true;
}


static bool
LoadSettings(const std::string& path, std::string* error)
{
	FilterSettings settings = kBuiltinSettings;
	std::vector<std::string> warnings;
	if (!LoadSettingsFile(path, &settings, error, &warnings))
		return false;
	// Likely mistakes are said, and the file is taken anyway.
	for (const std::string& warning : warnings)
		fprintf(stderr, "%s\n", warning.c_str());
	gSettings = settings;
	return true;
}


int
main(int argc, char** argv)
{
	CLI::App app(kDescription, kName);

	std::string settingsPath;
	std::string hiRes = "on";
	int clickGap = 30;
	std::string clipboard = "ctrl";
	std::string middleClick = "on";
	std::string commandsUser;
	bool verbose = false;
	bool check = false;
	std::string checkDevice;

	app.add_option("-c,--config", settingsPath, "A settings file (JSON, "
		"as tandemix-replay --settings reads it); without one, the built-in "
		"settings")
		->check(CLI::ExistingFile);
	app.add_option("--hires", hiRes, "on (default): the wheel in hi-res "
		"units with whole notches alongside, as hi-res mice send it; off: "
		"whole notches only")
		->check(CLI::IsMember({ "on", "off" }));
	app.add_option("--click-gap", clickGap, "Milliseconds between the "
		"presses and releases of a multi-click and between the steps of a "
		"key stroke (default 30; libinput takes a release and a press closer "
		"than 25 ms for the bounce of one click)")
		->check(CLI::Range(0, 1000));
	app.add_option("--clipboard", clipboard, "ctrl (default): cut, copy and "
		"paste as Ctrl+X, Ctrl+C, Ctrl+V; keys: as the keys KEY_CUT, "
		"KEY_COPY, KEY_PASTE")
		->check(CLI::IsMember({ "ctrl", "keys" }));
	app.add_option("--middle-click", middleClick, "on (default): a middle "
		"press and release that scrolled nothing reaches applications as a "
		"middle click, sent at the release, as libinput's button scrolling "
		"does; off: the middle button only scrolls")
		->check(CLI::IsMember({ "on", "off" }));
	app.add_option("--commands-as", commandsUser, "Run the shell commands of "
		"chords as this user (never root nor root's group), in a session of "
		"their own, through the user's systemd user manager while it runs, "
		"so that they reach the desktop session; at most four at once; "
		"without it they do not run and each is reported on standard error");
	app.add_flag("--check", check, "Check the options and the settings file "
		"and exit (status 0 when they are fit), as a job does before it "
		"grabs a device");
	app.add_option("--check-device", checkDevice, "--check, and check that "
		"this device description for uinput -c is there and describes a "
		"mouse (REL_X and REL_Y)");
	app.add_flag("-v,--verbose", verbose, "One line a frame on standard "
		"error: the records that came in and those that went out");
	app.set_version_flag("--version", std::string(kName) + " "
		TANDEMIX_VERSION, "Print the version and exit");

	int exitStatus;
	if (!ParseCommandLine(app, argc, argv, kBadUsage, &exitStatus))
		return exitStatus;

	int input;
	int output;
	if (!TakeStandardStreams(&input, &output)) {
		fprintf(stderr, "%s: cannot set up standard input and output: %s\n",
			kName, strerror(errno));
		return kFailure;
	}

	std::string error;
	if (!settingsPath.empty() && !LoadSettings(settingsPath, &error)) {
		fprintf(stderr, "%s\n", error.c_str());
		return kBadUsage;
	}
	if (!commandsUser.empty()
		&& !CommandRunner::RunAs(commandsUser, &error)) {
		fprintf(stderr, "%s: --commands-as: %s\n", kName, error.c_str());
		return kBadUsage;
	}
	if (check || !checkDevice.empty()) {
		if (!checkDevice.empty()
			&& !CheckDeviceDescription(checkDevice, &error)) {
			fprintf(stderr, "%s: %s\n", kName, error.c_str());
			return kFailure;
		}
		return 0;
	}
	CommandRunner::SetReporter([](const std::string& command) {
		fprintf(stderr, "%s: would run (no --commands-as): %s\n", kName,
			command.c_str());
	});
	CommandRunner::SetLogger([](const std::string& line) {
		fprintf(stderr, "%s: %s\n", kName, line.c_str());
	});

	signal(SIGPIPE, SIG_IGN);
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGHUP);
	sigaddset(&signals, SIGTERM);
	sigaddset(&signals, SIGINT);
	sigprocmask(SIG_BLOCK, &signals, NULL);
	int signalFD = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
	if (signalFD < 0) {
		fprintf(stderr, "%s: cannot watch for signals: %s\n", kName,
			strerror(errno));
		return kFailure;
	}

	TranslatorOptions options;
	options.hiRes = hiRes == "on";
	options.gap = (bigtime_t)clickGap * 1000;
	options.clipboardKeys = clipboard == "keys";
	options.middleClick = middleClick == "on";

	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetOptions(options);
	pipeline.SetWarningHandler([](const std::string& warning) {
		fprintf(stderr, "%s: %s\n", kName, warning.c_str());
	});
	VerboseLog log;
	if (verbose)
		pipeline.SetObserver(&log);

	RawEventReader reader;
	bool inputOpen = true;
	int64 lastWrite = MonotonicTime();

	while (true) {
		// What may go out goes out before anything waits.
		size_t count;
		const InputRecord* ready = queue.Ready(&count);
		if (count > 0) {
			if (!WriteAll(output, ready, count * sizeof(InputRecord))) {
				fprintf(stderr, "%s: cannot write the events: %s\n", kName,
					strerror(errno));
				return kFailure;
			}
			queue.TakeReady();
			lastWrite = MonotonicTime();
		}

		int timeout = -1;
		if (queue.IsWaiting()) {
			int64 due = lastWrite + queue.NextGap();
			int64 now = MonotonicTime();
			if (due <= now) {
				queue.Release();
				continue;
			}
			timeout = (int)((due - now + 999) / 1000);
		} else if (!inputOpen)
			break;

		struct pollfd watched[2] = {
			{ signalFD, POLLIN, 0 },
			{ input, POLLIN, 0 },
		};
		int result = poll(watched, inputOpen ? 2 : 1, timeout);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			fprintf(stderr, "%s: poll: %s\n", kName, strerror(errno));
			return kFailure;
		}

		if ((watched[0].revents & POLLIN) != 0) {
			struct signalfd_siginfo info;
			while (read(signalFD, &info, sizeof(info)) == sizeof(info)) {
				if (info.ssi_signo == SIGHUP) {
					if (settingsPath.empty())
						continue;
					if (LoadSettings(settingsPath, &error)) {
						fprintf(stderr, "%s: read %s again\n", kName,
							settingsPath.c_str());
					} else {
						fprintf(stderr, "%s: keeping the settings in use: "
							"%s\n", kName, error.c_str());
					}
				} else if (inputOpen) {
					// As at the end of the input.
					inputOpen = false;
					pipeline.Finish();
				}
			}
		}

		if (inputOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))
				!= 0) {
			RawEventReader::Status status = reader.Read(input);
			if (status == RawEventReader::kError) {
				fprintf(stderr, "%s: cannot read the events: %s\n", kName,
					strerror(reader.Error()));
			}
			if (status == RawEventReader::kError
				|| status == RawEventReader::kEndOfFile) {
				if (reader.PendingBytes() > 0) {
					fprintf(stderr, "%s: the input ended %zu bytes into a "
						"record; those are dropped\n", kName,
						reader.PendingBytes());
				}
				inputOpen = false;
				pipeline.Finish();
				continue;
			}
			const InputRecord* records = reader.Events();
			for (size_t i = 0; i < reader.CountEvents(); i++)
				pipeline.Process(records[i]);
		}
	}

	return 0;
}
