/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// libFuzzer entry point for the program's loop (EventLoop), driven through
// pipes as udevmon's pipeline drives tandemix-evdev: the input writes records
// into its standard input now and then, reads its standard output and its
// messages as far as it likes (or not at all), sends it SIGHUP, SIGTERM,
// SIGINT and SIGUSR1 (as signalfd records through a pipe), puts a regular
// file, a FIFO, a folder or nothing in place of its settings file, closes
// the output's reader, and moves the loop's steady clock. Its input may
// also be a regular file holding the whole stream, so that every read fills
// the reader, and its output a regular file, which takes everything at once;
// pipes may hold 1 MiB; a reader of the output may catch up in the middle of
// the loop's handling, as a reader on another processor does; and chords
// may click many times with no gaps, so that the output outgrows the input.
// Each step of the loop waits for nothing. It checks:
//   - the loop never goes to sleep with work it could do and nothing to
//     wake it for it (the loop's own check, built in for the fuzzers);
//   - the loop ends, within a bounded number of steps after its input ends
//     or SIGTERM, whatever the output does;
//   - when it ends with status 0 and everything it wrote was read, it wrote
//     whole frames only, and nothing is left down.
// The recording shell runner is linked: no command line runs.
//
// Layout after the settings (see EventSession.h): a flags byte (bit 0: -vv,
// bit 1: -v, bit 2: hi-res off, bit 3: the input a regular file, bit 4: the
// output a regular file, bit 5: no gaps between clicks, bit 6: pipes of
// 1 MiB), then operations of 4 bytes: what, and three bytes it uses.


#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ActivityLog.h"
#include "EventLoop.h"
#include "EventSession.h"
#include "FrontendOutput.h"
#include "MessageLog.h"
#include "OutputQueue.h"
#include "Pipeline.h"
#include "SettingsFile.h"
#include "SettingsJson.h"


namespace {

const int kOperations = 13;

bigtime_t sNow;
uint64 sRecordsFed;
uint64 sSignalsSent;
uint64 sSteps;


// libFuzzer counts inputs; an input is many records, signals and steps.
void
ReportFed()
{
	fprintf(stderr, "stat::records_fed:             %llu\n"
		"stat::signals_sent:            %llu\n"
		"stat::loop_steps:              %llu\n",
		(unsigned long long)sRecordsFed, (unsigned long long)sSignalsSent,
		(unsigned long long)sSteps);
}

bigtime_t
FakeClock()
{
	return sNow;
}


// A file in a folder of the fuzzer's own: the settings file the loop reads
// on SIGHUP, the input and the output when they are regular files.
std::string
FilePath(const char* name)
{
	static std::string folder;
	if (folder.empty()) {
		char path[] = "/tmp/tandemix-loop-fuzz-XXXXXX";
		if (mkdtemp(path) == NULL)
			abort();
		folder = path;
	}
	return folder + "/" + name;
}


std::string
SettingsPath()
{
	return FilePath("settings.json");
}


void
PlaceSettings(uint8 kind, uint8 seed)
{
	std::string path = SettingsPath();
	unlink(path.c_str());
	rmdir(path.c_str());
	switch (kind % 5) {
		case 0:
		{
			FILE* file = fopen(path.c_str(), "w");
			fprintf(file, "{\"factorY\": [%d.5, 1]}\n", seed % 4);
			fclose(file);
			break;
		}
		case 1:
			mkfifo(path.c_str(), 0600);
			break;
		case 2:
			mkdir(path.c_str(), 0700);
			break;
		case 3:
		{
			// Too large, or not JSON.
			FILE* file = fopen(path.c_str(), "w");
			if (seed % 2 == 0) {
				std::string text(kSettingsFileMaxSize + 1, ' ');
				fwrite(text.data(), 1, text.size(), file);
			} else
				fputs("{\"factorY\": [1,\n", file);
			fclose(file);
			break;
		}
		case 4:
			break;
	}
}


struct Pipes {
	int		input[2] = { -1, -1 };
	int		output[2] = { -1, -1 };
	int		errors[2] = { -1, -1 };
	int		signals[2] = { -1, -1 };

	bool Open()
	{
		return pipe2(input, O_CLOEXEC | O_NONBLOCK) == 0
			&& pipe2(output, O_CLOEXEC | O_NONBLOCK) == 0
			&& pipe2(errors, O_CLOEXEC | O_NONBLOCK) == 0
			&& pipe2(signals, O_CLOEXEC | O_NONBLOCK) == 0;
	}

	static void Close(int* fd)
	{
		if (*fd >= 0)
			close(*fd);
		*fd = -1;
	}

	~Pipes()
	{
		for (int* pair : { input, output, errors, signals }) {
			Close(&pair[0]);
			Close(&pair[1]);
		}
	}
};


InputRecord
MakeInput(bigtime_t time, const uint8* bytes)
{
	static const uint16 kKeyCodes[] = { BTN_LEFT, BTN_RIGHT, BTN_MIDDLE,
		BTN_SIDE, KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA, KEY_A };
	static const uint16 kRelCodes[] = { REL_X, REL_Y, REL_WHEEL,
		REL_WHEEL_HI_RES, REL_HWHEEL };
	switch (bytes[0] % 4) {
		case 0:
			return MakeRecord(time, EV_SYN, bytes[1] % 8 == 0 ? SYN_DROPPED
				: SYN_REPORT, 0);
		case 1:
			return MakeRecord(time, EV_KEY, kKeyCodes[bytes[1] % 8],
				bytes[2] % 4 == 3 ? (int8)bytes[2] : bytes[2] % 3);
		default:
			return MakeRecord(time, EV_REL, kRelCodes[bytes[1] % 5],
				(int8)bytes[2]);
	}
}


/*!	Passes what the pipeline handled on to the -v log, and after a given
	number of frames reads everything the output holds, in the middle of
	the loop's handling.
*/
class CatchingUpReader : public PipelineObserver {
public:
	PipelineObserver*	fActivity = NULL;
	int					fFramesLeft = -1;
	std::function<void()> fCatchUp;

	void FrameHandled(const InputRecord* in, size_t inCount,
		const InputRecord* out, size_t outCount) override
	{
		if (fActivity != NULL)
			fActivity->FrameHandled(in, inCount, out, outCount);
		if (fFramesLeft >= 0 && fFramesLeft-- == 0)
			fCatchUp();
	}
};


void
Fail(const char* rule, const std::string& details)
{
	fprintf(stderr, "== broken rule: %s\n%s\n", rule, details.c_str());
	abort();
}

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	// As the program does: a reader that went away is a write error.
	signal(SIGPIPE, SIG_IGN);
	atexit(&ReportFed);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	size_t used = EventSession(data, size).ReadSettingsOnly();
	data += used;
	size -= used;
	uint8 flags = size > 0 ? data[0] : 0;
	if (size > 0) {
		data++;
		size--;
	}

	Pipes pipes;
	if (!pipes.Open())
		return 0;
	if ((flags & 64) != 0) {
		for (int fd : { pipes.input[1], pipes.output[1] })
			fcntl(fd, F_SETPIPE_SZ, 1 << 20);
	}
	PlaceSettings(0, 0);
	bool fileInput = (flags & 8) != 0;
	bool fileOutput = (flags & 16) != 0;
	int inputFile = -1;
	int outputFile = -1;
	if (fileInput) {
		inputFile = open(FilePath("input").c_str(),
			O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	}
	if (fileOutput) {
		outputFile = open(FilePath("output").c_str(),
			O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	}
	if ((fileInput && inputFile < 0) || (fileOutput && outputFile < 0))
		abort();

	OutputQueue queue;
	Pipeline pipeline(&queue);
	TranslatorOptions options;
	options.hiRes = (flags & 4) == 0;
	if ((flags & 32) != 0)
		options.gap = 0;
	pipeline.SetOptions(options);
	pipeline.SetClock(&FakeClock);
	MessageLog log("tandemix-evdev");
	log.Open(pipes.errors[1]);
	pipeline.SetWarningHandler([&log](const std::string& warning) {
		log.Say(warning);
	});

	sNow = 1000000;
	EventLoop loop(&pipeline, &queue, &log);
	loop.SetClock(&FakeClock);
	loop.SetEndingTime(100000);
	loop.SetInput(fileInput ? inputFile : pipes.input[0]);
	loop.SetSignals(pipes.signals[0]);
	if (!loop.SetOutput(fileOutput ? outputFile : pipes.output[1]))
		return 0;
	ActivityLog activity(&log);
	CatchingUpReader catchingUp;
	if ((flags & 3) != 0) {
		activity.SetDetail((flags & 1) != 0);
		// The reader is told of the frames in the activity log's place.
		loop.SetActivity(&activity, &catchingUp);
		catchingUp.fActivity = &activity;
	}
	pipeline.SetObserver(&catchingUp);
	loop.SetReloader([&log](pid_t) {
		FilterSettings settings = kBuiltinSettings;
		std::string error;
		std::vector<std::string> warnings;
		if (LoadSettingsFile(SettingsPath(), &settings, &error, &warnings))
			gSettings = settings;
		else
			log.Say("keeping the settings in use: " + error);
	});

	std::string pending;
		// input not yet taken by the pipe
	std::string written;
		// what came out
	bool outputRead = true;
	bool ended = false;
	bigtime_t inputTime = 1000000;
	char buffer[65536];

	auto feed = [&]() {
		if (fileInput)
			return;
		while (!pending.empty() && pipes.input[1] >= 0) {
			ssize_t bytes = write(pipes.input[1], pending.data(),
				pending.size());
			if (bytes <= 0)
				break;
			pending.erase(0, (size_t)bytes);
			sRecordsFed += (size_t)bytes / sizeof(InputRecord);
		}
	};
	auto readOutput = [&](size_t limit) {
		while (limit > 0 && pipes.output[0] >= 0 && !fileOutput) {
			ssize_t bytes = read(pipes.output[0], buffer,
				limit < sizeof(buffer) ? limit : sizeof(buffer));
			if (bytes <= 0)
				break;
			written.append(buffer, (size_t)bytes);
			limit -= (size_t)bytes;
		}
	};
	catchingUp.fCatchUp = [&]() {
		readOutput(SIZE_MAX);
	};
	auto readErrors = [&]() {
		while (read(pipes.errors[0], buffer, sizeof(buffer)) > 0)
			;
	};
	auto sendSignal = [&](uint32 number) {
		struct signalfd_siginfo info;
		memset(&info, 0, sizeof(info));
		info.ssi_signo = number;
		if (write(pipes.signals[1], &info, sizeof(info)) == sizeof(info))
			sSignalsSent++;
	};

	// Appends the records of an operation that makes input; false for
	// the others.
	auto makeInput = [&](const uint8* op) {
		switch (op[0] % kOperations) {
			case 0:
			case 1:
			case 2:
			{
				// A few records, a frame's worth.
				int count = 1 + op[1] % 8;
				for (int j = 0; j < count; j++) {
					uint8 bytes[3] = { (uint8)(op[2] + j * 7),
						(uint8)(op[3] + j * 13), (uint8)(op[1] ^ (j * 29)) };
					InputRecord record = MakeInput(inputTime, bytes);
					pending.append((const char*)&record, sizeof(record));
				}
				InputRecord end = MakeRecord(inputTime, EV_SYN, SYN_REPORT,
					0);
				pending.append((const char*)&end, sizeof(end));
				inputTime += 1000 * (1 + op[3] % 16);
				return true;
			}
			case 3:
			{
				// Many motion records at once, more than the queue holds
				// when nothing is read.
				size_t count = (size_t)(op[1] + 1) * 64;
				for (size_t j = 0; j < count; j++) {
					InputRecord motion = MakeRecord(inputTime, EV_REL, REL_X,
						1);
					InputRecord end = MakeRecord(inputTime, EV_SYN,
						SYN_REPORT, 0);
					pending.append((const char*)&motion, sizeof(motion));
					pending.append((const char*)&end, sizeof(end));
					inputTime += 1000;
				}
				return true;
			}
			case 11:
			{
				// A button held and another clicked under it, many times:
				// the chord's command each time; with bit 7 of the last
				// byte, every chord's command clicks many times.
				if ((op[3] & 0x80) != 0) {
					for (int chord = 0; chord < 9; chord++) {
						snprintf(gSettings.cmd[chord], kCommandSize,
							"SECONDARY_MOUSE_BUTTON %d", 9 + op[3] % 8);
					}
				}
				static const uint16 kButtons[] = { BTN_LEFT, BTN_RIGHT,
					BTN_MIDDLE };
				uint16 held = kButtons[op[1] % 3];
				uint16 clicked = kButtons[(op[1] / 3 + 1 + op[1] % 3) % 3];
				size_t count = (size_t)(op[2] + 1) * 8;
				auto add = [&](uint16 code, int32 value) {
					InputRecord press = MakeRecord(inputTime, EV_KEY, code,
						value);
					InputRecord end = MakeRecord(inputTime, EV_SYN,
						SYN_REPORT, 0);
					pending.append((const char*)&press, sizeof(press));
					pending.append((const char*)&end, sizeof(end));
					inputTime += 1000 * (1 + op[3] % 32);
				};
				add(held, 1);
				for (size_t j = 0; j < count; j++) {
					add(clicked, 1);
					add(clicked, 0);
				}
				add(held, 0);
				return true;
			}
		}
		return false;
	};

	// A regular file holds the whole stream from the start: the loop reads
	// it to its end at once.
	if (fileInput) {
		for (size_t i = 0; i + 4 <= size; i += 4)
			makeInput(data + i);
		if (write(inputFile, pending.data(), pending.size())
				!= (ssize_t)pending.size())
			abort();
		lseek(inputFile, 0, SEEK_SET);
		sRecordsFed += pending.size() / sizeof(InputRecord);
		pending.clear();
	}

	for (size_t i = 0; i + 4 <= size && !ended; i += 4) {
		const uint8* op = data + i;
		if (fileInput && makeInput(op))
			continue;
		switch (op[0] % kOperations) {
			case 0:
			case 1:
			case 2:
			case 3:
			case 11:
				makeInput(op);
				break;
			case 4:
				readOutput((size_t)(op[1] + 1) * (op[2] + 1) * 8);
				break;
			case 5:
				readErrors();
				break;
			case 6:
			{
				static const uint32 kSignals[] = { SIGHUP, SIGHUP, SIGUSR1,
					SIGTERM, SIGINT };
				sendSignal(kSignals[op[1] % 5]);
				break;
			}
			case 7:
				sNow += (bigtime_t)op[1] * 1000 + op[2];
				break;
			case 8:
				PlaceSettings(op[1], op[2]);
				break;
			case 9:
				if (op[1] % 8 == 0) {
					Pipes::Close(&pipes.input[1]);
					pending.clear();
				} else if (op[1] % 8 == 1 && op[2] % 4 == 0 && !fileOutput) {
					Pipes::Close(&pipes.output[0]);
					outputRead = false;
				}
				break;
			case 10:
			{
				// A chord clicks a button many times.
				static const char* const kButtonWords[] = {
					"PRIMARY_MOUSE_BUTTON", "SECONDARY_MOUSE_BUTTON",
					"TERTIARY_MOUSE_BUTTON" };
				snprintf(gSettings.cmd[op[1] % 9], kCommandSize, "%s %d",
					kButtonWords[op[2] % 3], 1 + op[3] % 16);
				break;
			}
			case 12:
				// The output's reader catches up after so many frames.
				catchingUp.fFramesLeft = op[1] + 256 * (op[2] % 64);
				break;
		}
		feed();
		ended = !loop.Step(0);
		sSteps++;
	}

	// The end of the input, with everything read from now on: the loop must
	// end, the gaps and the ending time passing on its clock.
	Pipes::Close(&pipes.input[1]);
	catchingUp.fFramesLeft = -1;
	int steps = 0;
	while (!ended) {
		readOutput(SIZE_MAX);
		readErrors();
		sNow += 10000;
		ended = !loop.Step(0);
		sSteps++;
		if (++steps > 10000)
			Fail("the loop does not end", "");
	}
	readOutput(SIZE_MAX);
	if (fileOutput) {
		written.clear();
		lseek(outputFile, 0, SEEK_SET);
		ssize_t bytes;
		while ((bytes = read(outputFile, buffer, sizeof(buffer))) > 0)
			written.append(buffer, (size_t)bytes);
	}
	for (int fd : { inputFile, outputFile }) {
		if (fd >= 0)
			close(fd);
	}

	// Without the output's reader, or with an output that took nothing for
	// the whole ending time, it is enough that the loop ended.
	if (!outputRead || loop.Status() != 0)
		return 0;
	std::vector<InputRecord> out;
	if (!WrittenRecords(written, &out))
		Fail("a record went out in part", "");
	if (const char* rule = BrokenEndRule(out))
		Fail(rule, "");
	return 0;
}
