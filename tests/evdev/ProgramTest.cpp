/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * tandemix-evdev as udevmon runs it: its options, its settings file and
 * SIGHUP, its ends.
 */


#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

#include "PipeBuffer.h"
#include "ProgramFixture.h"
#include "Settings.h"
#include "SettingsJson.h"
#include "ShellSupport.h"
#include "StreamText.h"


namespace {


// Starts the real program with chosen options and judges it from outside, by its exit status, its
// events and its messages. The program runs beside the test, so where order matters a test first
// waits for a record or a message that proves how far it has got, and then signals it or writes
// more. Once Wait has given a status, what the program wrote is already gathered, and the reads
// after it use a timeout of 0. Times are measured where the program must not hang.
class ProgramTest : public ::testing::Test {
protected:
	// The stream is a temporary that closes at the end of its statement, so the file is complete
	// before its path is used. A second call with the same name replaces the contents, which is
	// how the reload tests change the settings.
	std::string WriteSettings(const std::string& name, const std::string& text)
	{
		std::string path = fFolder.File(name);
		std::ofstream(path) << text;
		return path;
	}

	// The program's path goes first because the fixture executes argument 0.
	static std::vector<std::string> Command(std::vector<std::string> options)
	{
		options.insert(options.begin(), TANDEMIX_EVDEV);
		return options;
	}

	// The messages after the line it says at start, which must be there.
	static std::string AfterStart(const std::string& errors)
	{
		const std::string start = "tandemix-evdev: version ";
		size_t end = errors.find('\n');
		// The marker makes the caller's comparison fail and shows the whole text, instead of
		// cutting off a line that was not the start line.
		if (errors.compare(0, start.size(), start) != 0
			|| end == std::string::npos)
			return "(no start line) " + errors;
		return errors.substr(end + 1);
	}

	// A settings file with \a command for chord \a chord.
	std::string CommandSettings(int32 chord, const char* command)
	{
		FilterSettings settings = kBuiltinSettings;
		strncpy(settings.cmd[chord], command, kCommandSize - 1);
		settings.swallowclick[chord] = false;
		return WriteSettings("command.json", SettingsToJson(settings));
	}

	static int64 Milliseconds()
	{
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
	}

	// Motion frames, a millisecond apart.
	static std::vector<InputRecord> Motion(size_t frames)
	{
		// Two records a frame, motion and SYN_REPORT, so a caller waits for twice as many records
		// as frames.
		std::vector<InputRecord> records;
		for (size_t i = 0; i < frames; i++) {
			bigtime_t time = 1000000 + (bigtime_t)i * 1000;
			records.push_back(MakeRecord(time, EV_REL, REL_X, 1));
			records.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
		}
		return records;
	}

	// googletest makes a new fixture object for each test, so several tests can use the name
	// s.json without meeting.
	TempFolder			fFolder;
};


TEST_F(ProgramTest, BadSettingsFileStopsItBeforeAnyEvent)
{
	std::string path = WriteSettings("bad.json", "{\n  \"factorY\": [1]\n}\n");
	RunningProgram program(Command({ "-c", path }));
	// The program may have ended by now; Write accepts the broken pipe, and the status below
	// decides.
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_LEFT 0"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 2);
	EXPECT_TRUE(program.ReadRecords(1, 0).empty());
	EXPECT_NE(program.Errors().find(path + ":2: factorY"), std::string::npos)
		<< program.Errors();
}


TEST_F(ProgramTest, LikelyMistakesInSettingsAreSaidButTaken)
{
	// The negative factor turns -1 notch into +12 units, sent from rest as 60.
	std::string path = WriteSettings("odd.json",
		"{\n  \"factorY\": [-0.1, 1]\n}\n");
	RunningProgram program(Command({ "-c", path }));
	program.Write(StreamRecords("REL_WHEEL -1"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_NE(program.Errors().find(path + ":2: warning: factorY[0]"),
		std::string::npos) << program.Errors();
	// The wheel turns the other way, as the file says (from rest, half a
	// notch, so that libinput reports it).
	EXPECT_EQ(StreamText(program.ReadRecords(2, 0)), "REL_WHEEL_HI_RES 60");
}


// The settings library's lint, at start and at each reload.
TEST_F(ProgramTest, SettingsWarningsAtStartAndOnReload)
{
	std::string path = WriteSettings("s.json",
		"{\"double_click_speed\": [250, 250000, 250000]}");
	RunningProgram program(Command({ "-c", path }));
	ASSERT_TRUE(program.WaitForError(path + ":1: warning: "
		"double_click_speed[0] is 250: the window is in microseconds"))
		<< program.Errors();
	// Once a notch has come out, the program is in its loop and takes
	// SIGHUP.
	program.Write(StreamRecords("REL_WHEEL -1"));
	// Two records: the wheel and its SYN_REPORT.
	EXPECT_EQ(StreamText(program.ReadRecords(2)), "REL_WHEEL_HI_RES -60");

	WriteSettings("s.json", "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"\", "
		"\"\", \"SECONDARY_MOUSE_BUTTON\", \"\", \"\", "
		"\"TERTIARY_MOUSE_BUTTON\", \"SYSMSG_COPY\", \"KEY_END\"]}");
	program.Signal(SIGHUP);
	// WaitForError looks through everything written since the start, so the second file makes a
	// different mistake from the first; the old warning would match at once.
	ASSERT_TRUE(program.WaitForError(path + ":1: warning: cmd[8] is "
		"\"KEY_END\": it types key code 0")) << program.Errors();
	ASSERT_TRUE(program.WaitForError("read " + path + " again"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
}


TEST_F(ProgramTest, BadOptionsAreRefused)
{
	const std::vector<std::vector<std::string> > cases = {
		{ "--hires", "maybe" },
		{ "--click-gap", "-1" },
		{ "--click-gap", "0x1e" },
		{ "--click-gap", "1e3" },
		{ "--click-gap", "1001" },
		{ "--click-gap", "" },
		{ "--clipboard", "mouse" },
		{ "--middle-click", "sometimes" },
		{ "--wheel-speed", "0" },
		{ "--wheel-speed", "-2" },
		{ "--wheel-speed", "100.5" },
		{ "--wheel-speed", "1e1" },
		{ "--wheel-speed", "." },
		{ "--wheel-speed", "1.2.3" },
		{ "--wheel-amounts", "rough" },
		{ "--commands-as", "root" },
		{ "--commands-as", "no-such-user-here" },
		{ "-c", "/no/such/file.json" },
	};
	for (const std::vector<std::string>& options : cases) {
		RunningProgram program(Command(options));
		EXPECT_EQ(program.Wait(), 2) << options[0] << " " << options[1];
		// Every line of the message names the program.
		std::string errors = program.Errors();
		if (options[0] == "--click-gap" && options[1] == "0x1e") {
			EXPECT_NE(errors.find("tandemix-evdev: --click-gap: \"0x1e\" is "
				"not a number of milliseconds from 0 to 1000 in decimal"),
				std::string::npos) << errors;
		}
		EXPECT_FALSE(errors.empty()) << options[0] << " " << options[1];
		for (size_t start = 0; start < errors.size();
				start = errors.find('\n', start) + 1) {
			EXPECT_EQ(errors.compare(start, 16, "tandemix-evdev: "), 0)
				<< options[0] << " " << options[1] << ": " << errors;
			if (errors.find('\n', start) == std::string::npos)
				break;
		}
	}
}


// The help as help2man reads it: each option with the name of its value, not
// CLI11's types (TEXT:FILE), and a description that cannot pass for more
// options (one starting with "--check" ran into the option's name).
TEST_F(ProgramTest, HelpNamesEachOptionsValue)
{
	RunningProgram program(Command({ "--help" }));
	EXPECT_EQ(program.Wait(), 0);
	const std::string& help = program.Output();
	for (const char* option : { "  -c,--config FILE ", "  --hires on|off ",
			"  --click-gap MS ", "  --clipboard ctrl|keys ",
			"  --middle-click on|off ", "  --commands-as USER ",
			"  --check-device FILE ", "  --reload [PID...] " })
		EXPECT_NE(help.find(option), std::string::npos) << option << help;
	EXPECT_EQ(help.find("TEXT"), std::string::npos) << help;
	size_t options = help.find("\nOptions:\n");
	ASSERT_NE(options, std::string::npos);
	for (size_t start = options + 1; start < help.size();
			start = help.find('\n', start) + 1) {
		std::string line = help.substr(start, help.find('\n', start) - start);
		size_t gap = line.find("   ", 2);
		if (line.compare(0, 3, "  -") == 0 && gap != std::string::npos) {
			size_t description = line.find_first_not_of(' ', gap);
			EXPECT_NE(line[description], '-') << line;
		}
		if (help.find('\n', start) == std::string::npos)
			break;
	}
}


// What a job asks before it grabs a device: the settings load, the device
// description is there and has the mouse in it.
TEST_F(ProgramTest, CheckSaysWhetherAJobMayGrab)
{
	std::string good = WriteSettings("good.json", "{\"factorY\": [1, 2]}");
	std::string bad = WriteSettings("bad.json", "{\"factorY\": 1}");
	std::string empty = WriteSettings("empty.yaml", "");
	std::string keyboard = WriteSettings("keyboard.yaml",
		"NAME: a keyboard\nEVENTS:\n  EV_KEY:\n    - KEY_A\n    - BTN_LEFT\n");
	std::string combined = WriteSettings("combined.yaml",
		"NAME: a mouse\nEVENTS:\n  EV_KEY: [KEY_A, BTN_LEFT]\n"
		"  EV_REL: [REL_X, REL_Y, REL_WHEEL]\n");
	std::string missing = fFolder.File("missing.yaml");

	struct CheckCase {
		std::vector<std::string> options;
		int			status;
		std::string	errors;
	};
	const CheckCase cases[] = {
		{ { "--check" }, 0, "" },
		{ { "-c", good, "--check" }, 0, "" },
		{ { "-c", bad, "--check" }, 2, bad + ":1: factorY" },
		{ { "-c", good, "--check-device", combined }, 0, "" },
		{ { "-c", good, "--check-device", missing }, 1,
			"tandemix-evdev: " + missing + " is missing: describe the "
			"keyboard and the mouse with uinput -p, as step 2 of the job's "
			"comments says\n" },
		{ { "-c", good, "--check-device", empty }, 1, "tandemix-evdev: "
			+ empty + " is empty: uinput -p wrote nothing into it (is a "
			"device link wrong?); describe the devices again\n" },
		{ { "-c", good, "--check-device", keyboard }, 1, "tandemix-evdev: "
			+ keyboard + " describes no mouse (no EVENTS with REL_X and "
			"REL_Y): describe the devices again, the mouse among them\n" },
		{ { "-c", good, "--check-device", fFolder.File("") }, 1,
			"tandemix-evdev: " + fFolder.File("") + ": not a device "
			"description (a regular file of at most 1 MiB)\n" },
	};
	for (const CheckCase& row : cases) {
		RunningProgram program(Command(row.options));
		EXPECT_EQ(program.Wait(), row.status) << row.options.back();
		if (row.status == 2) {
			EXPECT_NE(program.Errors().find(row.errors), std::string::npos)
				<< program.Errors();
		} else
			EXPECT_EQ(program.Errors(), row.errors);
	}
}


// --explain says on standard output what the settings do as the program runs
// them, with its options; the settings' warnings go to standard error, and a
// bad file stops it as it stops the program.
TEST_F(ProgramTest, ExplainSaysWhatTheSettingsDoWithTheOptions)
{
	std::string path = WriteSettings("s.json", "{\"cmd\": [\"ctrl+w\", "
		"\"beep\", \"KEY_CONTROL__53_4_1_4_\\u0004\", "
		"\"SECONDARY_MOUSE_BUTTON\", \"\", \"\", \"TERTIARY_MOUSE_BUTTON\", "
		"\"\", \"SYSMSG_PASTE\"], \"swallowclick\": [false, false, true, "
		"false, true, true, true, true, false]}");
	RunningProgram program(Command({ "-c", path, "--clipboard", "keys",
		"--explain" }));
	EXPECT_EQ(program.Wait(), 0);
	const std::string& text = program.Output();
	for (const char* line : {
			"  chord 0: BTN_LEFT alone\n    command \"ctrl+w\"\n    shell "
				"command: ctrl+w; not run: without --commands-as USER",
			"    warning: looks like the shortcut Control+W",
			"    swallowed (swallowclick[2]): the press is dropped and the "
				"command never runs; set swallowclick[2] to false to run it\n",
			"  chord 8: BTN_MIDDLE held, BTN_RIGHT added\n    command "
				"\"SYSMSG_PASTE\"\n    paste: presses KEY_PASTE (--clipboard "
				"keys)\n" })
		EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
	EXPECT_EQ(program.Errors(), "tandemix-evdev: " + path + ":1: warning: "
		"cmd[0] is \"ctrl+w\": looks like the shortcut Control+W, but as "
		"written it runs as a shell command line; to type it, write "
		"{\"key\": \"KEY_W\", \"modifiers\": [\"control\"]} in place of the "
		"string\ntandemix-evdev: " + path + ":1: warning: cmd[2] is "
		"\"KEY_CONTROL__53_4_1_4_\\u0004\": swallowclick[2] is true, so chord "
		"2 is dropped and this command never runs; set swallowclick[2] to "
		"false to run it\n");

	// --check, as a job runs it, says the same warnings.
	std::string warnings = program.Errors();
	RunningProgram checked(Command({ "-c", path, "--check" }));
	EXPECT_EQ(checked.Wait(), 0);
	EXPECT_EQ(checked.Errors(), warnings);

	std::string bad = WriteSettings("bad.json", "{\"cmd\": 3}");
	RunningProgram refused(Command({ "-c", bad, "--explain" }));
	EXPECT_EQ(refused.Wait(), 2);
	EXPECT_EQ(refused.Output(), "");
	EXPECT_NE(refused.Errors().find(bad + ":1: cmd: expected an array"),
		std::string::npos) << refused.Errors();
}


TEST_F(ProgramTest, SighupReadsTheSettingsAgainAndKeepsThemWhenBad)
{
	std::string path = WriteSettings("s.json", "{\"factorY\": [0.1, 1]}");
	RunningProgram program(Command({ "-c", path }));
	std::vector<InputRecord> notch = StreamRecords("REL_WHEEL -1");

	// A tenth of a notch, sent as half a notch from rest; the 48 units
	// sent ahead are taken from the next notch.
	program.Write(notch);
	EXPECT_EQ(StreamText(program.ReadRecords(2)), "REL_WHEEL_HI_RES -60");

	WriteSettings("s.json", "{\"factorY\": [1, 1]}");
	program.Signal(SIGHUP);
	// The next notch may be written only after this message, or it could still be scaled by the
	// old factor.
	ASSERT_TRUE(program.WaitForError("read " + path + " again"));
	program.Write(notch);
	// At factor 1 the notch is worth 120 units, less the 48 sent ahead: 72. Together with the
	// first 60 that is 132, past one notch, hence REL_WHEEL -1. The five records are two for the
	// first frame and three for this one.
	EXPECT_EQ(StreamText(program.ReadRecords(5)), "REL_WHEEL_HI_RES -60 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -72");

	WriteSettings("s.json", "{\"factorY\": [1, \"fast\"]}");
	program.Signal(SIGHUP);
	ASSERT_TRUE(program.WaitForError("keeping the settings in use: " + path
		+ ":1: factorY[1]"));
	program.Write(notch);
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	// The third notch goes out whole at -120: the refused file left factor 1 in force, and nothing
	// was ahead any more.
	EXPECT_EQ(StreamText(program.ReadRecords(8, 0)), "REL_WHEEL_HI_RES -60 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -72 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -120");
}


// --reload signals the programs and prints what each said: the file read
// again, with its warnings, or the located mistake and the settings kept.
// (The tests name the process: without a name it would signal every
// tandemix-evdev of the machine.)
TEST_F(ProgramTest, ReloadSaysWhetherTheSettingsWereReadAgain)
{
	std::string path = WriteSettings("s.json", "{\"factorY\": [0.1, 1]}");
	RunningProgram running(Command({ "-c", path }));
	ASSERT_TRUE(running.WaitForError("version "));
	std::string pid = std::to_string(running.PID());
	std::string name = "tandemix-evdev[" + pid + "]: ";

	struct Step {
		const char*	settings;
		int			status;
		std::string	output;
	};
	const Step steps[] = {
		{ "{\"factorY\": [1, 1]}", 0, name + "read " + path + " again\n" },
		{ "{\"factorY\": [1, \"fast\"]}", 1, name + "keeping the settings in "
			"use: " + path + ":1: factorY[1]: expected a number, got a "
			"string\n" },
		{ "{\"factorY\": [0, 1]}", 0, name + path + ":1: warning: factorY[0] "
			"is 0.0: vertical wheel and drag deltas with Control up become 0, "
			"so they never scroll\n" + name + "read " + path + " again\n" },
	};
	for (const Step& step : steps) {
		WriteSettings("s.json", step.settings);
		RunningProgram reload(Command({ "--reload", pid }));
		EXPECT_EQ(reload.Wait(), step.status) << step.settings;
		EXPECT_EQ(reload.Output(), step.output) << step.settings;
		EXPECT_EQ(reload.Errors(), "") << step.settings;
	}
	// The settings taken last are in use: a notch at the factor 0.
	running.Write(StreamRecords("REL_WHEEL -1"));
	running.CloseInput();
	EXPECT_EQ(running.Wait(), 0);
	EXPECT_EQ(StreamText(running.ReadRecords(1, 0)), "");
	EXPECT_NE(running.Errors().find("keeping the settings in use: " + path),
		std::string::npos) << running.Errors();

	// No such program, or one without a settings file.
	RunningProgram none(Command({ "--reload", std::to_string(getpid()) }));
	EXPECT_EQ(none.Wait(), 1);
	EXPECT_EQ(none.Errors(), "tandemix-evdev: --reload: "
		+ std::to_string(getpid()) + " is no running tandemix-evdev\n");
	RunningProgram builtIn(Command({}));
	ASSERT_TRUE(builtIn.WaitForError("version "));
	RunningProgram reload(Command({ "--reload",
		std::to_string(builtIn.PID()) }));
	EXPECT_EQ(reload.Wait(), 1);
	EXPECT_EQ(reload.Output(), "tandemix-evdev[" + std::to_string(
		builtIn.PID()) + "]: SIGHUP: no settings file to read again (no "
		"-c)\n");
}


// SIGHUP, SIGTERM and SIGINT as the settings file is opened at start, long
// before the loop runs: they wait for it, and none ends the program as the
// signal's default would.
TEST_F(ProgramTest, SignalsAtStartWaitForTheLoop)
{
	for (int signal : { SIGHUP, SIGTERM, SIGINT }) {
		std::string path = WriteSettings("s.json", "{\"factorY\": [1, 1]}");
		std::string raise = std::to_string(signal) + ":" + path;
		const char* sanitizer = getenv("ASAN_OPTIONS");
		std::string options = std::string(sanitizer != NULL ? sanitizer : "")
			+ ":verify_asan_link_order=0";
		setenv("LD_PRELOAD", TANDEMIX_RAISE_ON_OPEN, 1);
		setenv("TANDEMIX_RAISE_ON_OPEN", raise.c_str(), 1);
		setenv("ASAN_OPTIONS", options.c_str(), 1);
		RunningProgram program(Command({ "-c", path }));
		unsetenv("LD_PRELOAD");
		unsetenv("TANDEMIX_RAISE_ON_OPEN");
		if (sanitizer != NULL)
			setenv("ASAN_OPTIONS", sanitizer, 1);
		else
			unsetenv("ASAN_OPTIONS");

		if (signal == SIGHUP) {
			EXPECT_TRUE(program.WaitForError("read " + path + " again"))
				<< program.Errors();
			program.Write(StreamRecords("REL_WHEEL -1"));
			EXPECT_EQ(StreamText(program.ReadRecords(3)),
				"REL_WHEEL -1, REL_WHEEL_HI_RES -120");
			program.CloseInput();
		}
		EXPECT_EQ(program.Wait(), 0) << signal << ": " << program.Errors();
		EXPECT_NE(program.Errors().find("tandemix-evdev: version "),
			std::string::npos) << signal << ": " << program.Errors();
	}
}


TEST_F(ProgramTest, EndsLettingGoOfEverythingDown)
{
	// 0 stands for the end of the input, which has to let go of things just as the signals do.
	for (int signal : { 0, SIGTERM, SIGINT }) {
		RunningProgram program(Command({}));
		program.Write(StreamRecords("BTN_LEFT 1 | KEY_LEFTSHIFT 1 | BTN_SIDE 1"));
		// Three frames of two records. Once they are out the program has all three down; a signal
		// sent earlier could find less to let go of.
		program.ReadRecords(6);
		if (signal == 0)
			program.CloseInput();
		else
			program.Signal(signal);
		EXPECT_EQ(program.Wait(), 0) << signal;
		EXPECT_EQ(StreamText(program.ReadRecords(10, 0)), "BTN_LEFT 1 | "
			"KEY_LEFTSHIFT 1 | BTN_SIDE 1 | KEY_LEFTSHIFT 0, BTN_LEFT 0, "
			"BTN_SIDE 0") << signal;
	}
}


TEST_F(ProgramTest, OutputThatCannotBeWrittenEndsIt)
{
	RunningProgram program(Command({}));
	program.CloseOutput();
	program.Write(StreamRecords("REL_X 1"));
	// The program has to notice the failed write and end by itself; killed by SIGPIPE it would
	// give 141.
	EXPECT_EQ(program.Wait(), 1);
	EXPECT_TRUE(program.WaitForError("cannot write the events"))
		<< program.Errors();
}


TEST_F(ProgramTest, VerboseSaysWhatCameInAndWentOut)
{
	RunningProgram program(Command({ "-v" }));
	program.Write(StreamRecords("BTN_MIDDLE 1 | REL_X 10"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	// Both input frames have two records. The middle press sends nothing, and the motion gives
	// REL_HWHEEL, REL_HWHEEL_HI_RES and SYN_REPORT, which makes three.
	EXPECT_EQ(AfterStart(program.Errors()),
		"tandemix-evdev: 2 frames came in (4 records), 3 records went out\n");
}


// The times of the lines count from the first record read, here 1.000000.
TEST_F(ProgramTest, VerboseTwiceOrSigusr1SaysEveryFrame)
{
	const char* const kFrames =
		"tandemix-evdev: in 0.000000: BTN_MIDDLE 1 SYN_REPORT -> out nothing\n"
		"tandemix-evdev: in 0.010000: REL_X 10 SYN_REPORT -> out 0.010000: "
		"REL_HWHEEL 1 REL_HWHEEL_HI_RES 120 SYN_REPORT\n"
		"tandemix-evdev: in (end) -> out nothing\n";
	{
		RunningProgram program(Command({ "-vv" }));
		program.Write(StreamRecords("BTN_MIDDLE 1 | REL_X 10"));
		program.CloseInput();
		EXPECT_EQ(program.Wait(), 0);
		EXPECT_EQ(AfterStart(program.Errors()), kFrames);
	}
	{
		RunningProgram program(Command({ "-v" }));
		ASSERT_TRUE(program.WaitForError("version "));
		program.Signal(SIGUSR1);
		ASSERT_TRUE(program.WaitForError("SIGUSR1: a line a frame"));
		program.Write(StreamRecords("BTN_MIDDLE 1 | REL_X 10"));
		program.CloseInput();
		EXPECT_EQ(program.Wait(), 0);
		EXPECT_EQ(AfterStart(program.Errors()), std::string("tandemix-evdev: "
			"SIGUSR1: a line a frame from now on\n") + kFrames);
	}
	// Without -v too; turned off again, it says nothing, as before.
	{
		RunningProgram program(Command({}));
		ASSERT_TRUE(program.WaitForError("version "));
		program.Write(StreamRecords("REL_Y 5"));
		program.ReadRecords(2);
		program.Signal(SIGUSR1);
		ASSERT_TRUE(program.WaitForError("SIGUSR1: a line a frame"));
		// Two seconds after the first record.
		std::vector<InputRecord> later = StreamRecords("REL_X 1 | REL_X 2");
		for (InputRecord& record : later)
			record.input_event_sec += 2;
		program.Write(later);
		program.ReadRecords(6);
		program.Signal(SIGUSR1);
		ASSERT_TRUE(program.WaitForError("SIGUSR1: no line a frame"));
		program.Write(StreamRecords("REL_X 3"));
		program.CloseInput();
		EXPECT_EQ(program.Wait(), 0);
		EXPECT_EQ(AfterStart(program.Errors()), "tandemix-evdev: SIGUSR1: a "
			"line a frame from now on\n"
			"tandemix-evdev: in 2.000000: REL_X 1 SYN_REPORT -> out 2.000000: "
			"REL_X 1 SYN_REPORT\n"
			"tandemix-evdev: in 2.010000: REL_X 2 SYN_REPORT -> out 2.010000: "
			"REL_X 2 SYN_REPORT\n"
			"tandemix-evdev: SIGUSR1: no line a frame from now on\n");
	}
}


TEST_F(ProgramTest, VerboseSaysASummaryAtMostOnceASecond)
{
	RunningProgram program(Command({ "-v" }));
	int64 start = Milliseconds();
	while (Milliseconds() - start < 2500) {
		program.Write(Motion(10));
		// The inner call reads nothing and only tells how many records there are; the outer one
		// waits up to 100 ms for the 20 of this round, which keeps the output pipe from filling.
		program.ReadRecords(program.ReadRecords(0, 0).size() + 20, 100);
	}
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	std::string errors = AfterStart(program.Errors());
	size_t lines = 0;
	for (char c : errors)
		lines += c == '\n';
	// Some 120 frames, said in two to four lines.
	EXPECT_GE(lines, 2u) << errors;
	EXPECT_LE(lines, 4u) << errors;
}


TEST_F(ProgramTest, StartLineSaysWhatItRunsWith)
{
	std::string path = WriteSettings("s.json", "{\"factorY\": [1, 1]}");
	// The gap 030 has to come out as 30 in the line below: a leading zero does not make it octal,
	// which would be 24.
	RunningProgram program(Command({ "-c", path, "--hires", "off",
		"--click-gap", "030", "--clipboard", "keys", "--middle-click",
		"off" }));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(program.Errors(), "tandemix-evdev: version " TANDEMIX_VERSION
		"; settings " + path + "; out on standard output (a pipe), for a "
		"virtual copy of the mouse: the wheel in whole notches only, clicks "
		"and key strokes 30 ms apart, clipboard as KEY_CUT, KEY_COPY, "
		"KEY_PASTE, middle clicks off, shell commands only reported\n");
}


// The pipes it reads from and writes to grow to take a batch of records at
// once, as far as they may; the pipes are shared, so the test's ends show it.
TEST_F(ProgramTest, ItsPipesGrowAsFarAsTheyMay)
{
	size_t expected = kPipeBufferSize;
	if (geteuid() != 0) {
		std::ifstream maxFile("/proc/sys/fs/pipe-max-size");
		size_t allowed = 0;
		if (maxFile >> allowed && allowed < expected)
			expected = allowed;
	}
	RunningProgram program(Command({}));
	program.Write(StreamRecords("REL_X 1"));
	ASSERT_EQ(program.ReadRecords(2).size(), 2u);
	EXPECT_GE(fcntl(program.InputPipe(), F_GETPIPE_SZ), (int)expected);
	EXPECT_GE(fcntl(program.OutputPipe(), F_GETPIPE_SZ), (int)expected);
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
}


TEST_F(ProgramTest, StartLineSaysTheWheelsOptions)
{
	RunningProgram program(Command({ "--wheel-speed", "2.5",
		"--wheel-amounts", "exact" }));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_NE(program.Errors().find(": the wheel in hi-res units with whole "
		"notches, exact, 2.5 times as fast, clicks"), std::string::npos)
		<< program.Errors();
}


// What went out ahead of the wheel (half a notch for a tenth, from rest)
// is taken back half a second after, with no more input, where libinput
// holds it; with exact amounts nothing goes ahead and nothing comes back.
TEST_F(ProgramTest, TheWheelSentAheadIsTakenBackOnceItRested)
{
	const std::vector<InputRecord> notch = {
		MakeRecord(1000000, EV_REL, REL_WHEEL, 1),
		MakeRecord(1000000, EV_SYN, SYN_REPORT, 0),
	};
	struct Case {
		const char*	amounts;
		const char*	output;
	};
	const Case cases[] = {
		{ "libinput", "REL_WHEEL_HI_RES 60 | REL_WHEEL_HI_RES -48" },
		{ "exact", "REL_WHEEL_HI_RES 12" },
	};
	for (const Case& row : cases) {
		RunningProgram program(Command({ "--wheel-amounts", row.amounts }));
		program.Write(notch);
		program.ReadRecords(2);
		const std::vector<InputRecord>& records = program.ReadRecords(4, 1500);
		EXPECT_EQ(StreamText(records), row.output) << row.amounts;
		if (records.size() == 4) {
			EXPECT_GE(RecordTime(records[2]), 1500000)
				<< "its time is the input's, gone on";
		}
		program.CloseInput();
		EXPECT_EQ(program.Wait(), 0);
	}
}


TEST_F(ProgramTest, ShellCommandsAreOnlyReportedByDefault)
{
	RunningProgram program(Command({}));
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_LEFT 0"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(AfterStart(program.Errors()), "tandemix-evdev: would run (no "
		"--commands-as): beep\n");
}


// A chord's command whose program is missing is said as soon as it ended,
// with the command and why.
TEST_F(ProgramTest, AFailedCommandIsSaid)
{
	struct passwd* user = geteuid() == 0 ? getpwnam("nobody")
		: getpwuid(geteuid());
	if (user == NULL)
		GTEST_SKIP() << "no user to run commands as";
	std::string path = CommandSettings(1, "no-such-program-here");
	RunningProgram program(Command({ "-c", path, "--commands-as",
		user->pw_name }));
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_LEFT 0"));
	EXPECT_TRUE(program.WaitForError("tandemix-evdev: command failed: exit "
		"status 127 (no such program): no-such-program-here\n"))
		<< program.Errors();
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
}


// With --commands-as, a settings file that others can change would let
// them run commands as that user: a warning at start and at each reload.
TEST_F(ProgramTest, SettingsOthersCanChangeAreWarnedOfWithCommandsAs)
{
	struct passwd* user = geteuid() == 0 ? getpwnam("nobody")
		: getpwuid(geteuid());
	if (user == NULL)
		GTEST_SKIP() << "no user to run commands as";
	std::string name = user->pw_name;
	std::string path = WriteSettings("s.json", "{\"factorY\": [1, 1]}");
	std::string warning = path + ": warning: users other than root and "
		+ name + " can change this file";

	ASSERT_EQ(chmod(path.c_str(), 0644), 0);
	RunningProgram quiet(Command({ "-c", path, "--commands-as", name }));
	quiet.CloseInput();
	EXPECT_EQ(quiet.Wait(), 0);
	EXPECT_EQ(quiet.Errors().find(warning), std::string::npos)
		<< quiet.Errors();

	ASSERT_EQ(chmod(path.c_str(), 0666), 0);
	RunningProgram program(Command({ "-c", path, "--commands-as", name }));
	EXPECT_TRUE(program.WaitForError(warning + " (mode 0666")) << program.Errors();
	program.Signal(SIGHUP);
	ASSERT_TRUE(program.WaitForError("again"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	size_t first = program.Errors().find(warning);
	ASSERT_NE(first, std::string::npos);
	EXPECT_NE(program.Errors().find(warning, first + 1), std::string::npos)
		<< program.Errors();

	// Without --commands-as nothing in it runs as anyone: no warning.
	RunningProgram plain(Command({ "-c", path }));
	plain.CloseInput();
	EXPECT_EQ(plain.Wait(), 0);
	EXPECT_EQ(plain.Errors().find("warning"), std::string::npos)
		<< plain.Errors();
}


TEST_F(ProgramTest, ControlCharactersInMessagesAreEscaped)
{
	// Printed raw, the newline would begin a line that looks like the program's own, and the
	// escape sequence would act on the terminal. Both have to come out as visible text on a single
	// line.
	std::string path = CommandSettings(1, "echo a\ntandemix-evdev: forged\x1b[2J");
	RunningProgram program(Command({ "-c", path }));
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_LEFT 0"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(AfterStart(program.Errors()), "tandemix-evdev: would run (no "
		"--commands-as): echo a\\ntandemix-evdev: forged\\x1b[2J\n");
}


TEST_F(ProgramTest, AReadErrorOnTheInputEndsItWithStatus1)
{
	// A folder opens for reading, and every read of it fails.
	std::string command = std::string(TANDEMIX_EVDEV) + " < / > /dev/null 2> "
		+ fFolder.File("errors");
	// The fixture only offers pipes, so a shell sets up the folder as standard input. It also
	// sends the messages to a file, which is complete when system returns.
	int status = system(command.c_str());
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 1);
	std::ifstream errors(fFolder.File("errors"));
	std::string text((std::istreambuf_iterator<char>(errors)),
		std::istreambuf_iterator<char>());
	EXPECT_NE(text.find("tandemix-evdev: cannot read the events: Is a "
		"directory"), std::string::npos) << text;
}


// What a reader of the output or of the messages that stops reading, or a
// FIFO in place of the settings file, must never do: keep the program from
// answering SIGTERM, or from letting go of what is down as far as the output
// takes it.
TEST_F(ProgramTest, SigtermEndsItWithinASecondWhenNobodyReadsTheOutput)
{
	for (int signal : { SIGTERM, SIGINT }) {
		RunningProgram program(Command({}));
		program.Write(StreamRecords("BTN_LEFT 1"));
		// The press must be out before reading stops, so that there is a button to let go of.
		ASSERT_EQ(program.ReadRecords(2).size(), 2u);
		program.StopReadingOutput();
		// Until the program stops reading: its output pipe, its queue and
		// its input pipe are full.
		std::vector<InputRecord> motion = Motion(4096);
		int64 start = Milliseconds();
		int64 lastProgress = start;
		size_t written = 0;
		// 300 ms without a byte taken counts as full; the 5 s limit ends the loop if the program
		// keeps on reading.
		while (Milliseconds() - lastProgress < 300
			&& Milliseconds() - start < 5000) {
			size_t bytes = program.WriteWhatFits(motion);
			written += bytes;
			if (bytes > 0)
				lastProgress = Milliseconds();
			usleep(10000);
		}
		// A Linux pipe holds 64 KiB by default, so more than 256 KiB went past both pipes and into
		// the program's queue.
		ASSERT_GT(written, 256u * 1024) << "the program read everything";
		usleep(100000);

		int64 sent = Milliseconds();
		program.Signal(signal);
		// Wait leaves the output alone after StopReadingOutput, so it does not unblock the
		// program. Status 1 tells that events were lost, where a stop with everything written
		// gives 0.
		EXPECT_EQ(program.Wait(3000), 1) << signal;
		EXPECT_LT(Milliseconds() - sent, 2000) << signal;
		EXPECT_TRUE(program.WaitForError("records not written", 0))
			<< program.Errors();
	}
}


TEST_F(ProgramTest, ReleasesGoOutAsFarAsTheOutputTakesThem)
{
	// The output is slow, not stuck: everything goes out, the release last.
	RunningProgram program(Command({}));
	program.Write(StreamRecords("BTN_LEFT 1"));
	ASSERT_EQ(program.ReadRecords(2).size(), 2u);
	program.StopReadingOutput();
	// 4000 records of 24 bytes are 96000 bytes, more than the output pipe takes, so part of them
	// is still queued when SIGTERM comes.
	std::vector<InputRecord> motion = Motion(2000);
	program.Write(motion);
	usleep(200000);
	program.Signal(SIGTERM);
	usleep(200000);
	program.ReadAgain();
	EXPECT_EQ(program.Wait(3000), 0);
	const std::vector<InputRecord>& out = program.ReadRecords(0, 0);
	// The press, the motion and the release, each frame with its SYN_REPORT. Asserted, since the
	// next check takes the last two records.
	ASSERT_EQ(out.size(), 2 + motion.size() + 2);
	EXPECT_EQ(StreamText(std::vector<InputRecord>(out.end() - 2, out.end())),
		"BTN_LEFT 0");
}


TEST_F(ProgramTest, NobodyReadingItsMessagesKeepsItGoing)
{
	RunningProgram program(Command({ "-vv" }));
	program.StopReadingErrors();
	// Each frame is a line of the log, far more than a pipe holds.
	std::vector<InputRecord> motion = Motion(20000);
	// A thousand frames at a time, 48000 bytes, fit into an empty input pipe. Reading the output
	// after each part leaves standard error as the one pipe that is stuck.
	for (size_t i = 0; i < motion.size(); i += 2000) {
		program.Write(std::vector<InputRecord>(motion.begin() + i,
			motion.begin() + i + 2000));
		program.ReadRecords(i + 2000, 5000);
	}
	EXPECT_EQ(program.ReadRecords(motion.size(), 5000).size(), motion.size());
	int64 sent = Milliseconds();
	program.Signal(SIGTERM);
	// Status 0 even though messages could not be delivered; lost events would make it 1.
	EXPECT_EQ(program.Wait(3000), 0);
	EXPECT_LT(Milliseconds() - sent, 2000);
}


TEST_F(ProgramTest, AFifoInPlaceOfTheSettingsFileIsNotWaitedFor)
{
	std::string path = WriteSettings("s.json", "{\"factorY\": [1, 1]}");
	RunningProgram program(Command({ "-c", path }));
	ASSERT_TRUE(program.WaitForError("version "));
	ASSERT_EQ(unlink(path.c_str()), 0);
	// Opening a FIFO to read normally blocks until someone opens it to write, and here nobody
	// does.
	ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
	program.Signal(SIGHUP);
	EXPECT_TRUE(program.WaitForError("keeping the settings in use: " + path
		+ ": cannot be read: a FIFO, not a regular file")) << program.Errors();
	program.Write(StreamRecords("REL_WHEEL -1"));
	EXPECT_EQ(StreamText(program.ReadRecords(3)),
		"REL_WHEEL -1, REL_WHEEL_HI_RES -120");
	program.Signal(SIGTERM);
	EXPECT_EQ(program.Wait(), 0);
}


TEST_F(ProgramTest, ANonBlockingOutputIsWaitedFor)
{
	// Far more than the output pipe holds, but not more than the program
	// queues.
	RunningProgram program(Command({}), RunningProgram::kNonBlockingOutput);
	program.StopReadingOutput();
	std::vector<InputRecord> motion = Motion(5000);
	// 240000 bytes are more than the input pipe holds, so this call returns only if the program
	// goes on reading while its output is full.
	program.Write(motion);
	usleep(200000);
	program.ReadAgain();
	EXPECT_EQ(program.ReadRecords(motion.size(), 5000).size(), motion.size());
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0) << program.Errors();
}


TEST_F(ProgramTest, ClickGapsWaitAtMostASecondAndSigtermIsPrompt)
{
	// Twenty chords of sixteen clicks each would hold back everything after
	// them for some 19 s.
	std::string path = CommandSettings(1, "TERTIARY_MOUSE_BUTTON 16");
	RunningProgram program(Command({ "-c", path }));
	std::string chords;
	for (int i = 0; i < 20; i++)
		chords += "BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 0 | ";
	// The motion marks the end: when it comes out, everything queued before it has gone.
	program.Write(StreamRecords(chords + "REL_Y 7"));
	int64 start = Milliseconds();
	while (Milliseconds() - start < 2500) {
		const std::vector<InputRecord>& out = program.ReadRecords(
			program.ReadRecords(0, 0).size() + 1, 50);
		// A frame ends with SYN_REPORT, so its motion is the last record but one.
		if (!out.empty() && out[out.size() - 2].code == REL_Y)
			break;
	}
	EXPECT_LT(Milliseconds() - start, 2000) << "the motion after the chords "
		"waited too long";
	EXPECT_TRUE(program.WaitForError("gaps between clicks or key strokes left "
		"out", 2000)) << program.Errors();

	// Fills the queue with gaps again, so that SIGTERM arrives while the program is still spacing
	// out clicks.
	program.Write(StreamRecords(chords));
	usleep(50000);
	int64 sent = Milliseconds();
	program.Signal(SIGTERM);
	EXPECT_EQ(program.Wait(3000), 0);
	EXPECT_LT(Milliseconds() - sent, 1500);
}


}	// namespace
