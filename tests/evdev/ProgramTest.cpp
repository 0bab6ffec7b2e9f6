/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * tandemix-evdev as udevmon runs it: its options, its settings file and
 * SIGHUP, its ends.
 */


#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "ProgramFixture.h"
#include "ShellSupport.h"
#include "StreamText.h"


namespace {


class ProgramTest : public ::testing::Test {
protected:
	std::string WriteSettings(const std::string& name, const std::string& text)
	{
		std::string path = fFolder.File(name);
		std::ofstream(path) << text;
		return path;
	}

	static std::vector<std::string> Command(std::vector<std::string> options)
	{
		options.insert(options.begin(), TANDEMIX_EVDEV);
		return options;
	}

	TempFolder			fFolder;
};


TEST_F(ProgramTest, BadSettingsFileStopsItBeforeAnyEvent)
{
	std::string path = WriteSettings("bad.json", "{\n  \"factorY\": [1]\n}\n");
	RunningProgram program(Command({ "-c", path }));
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_LEFT 0"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 2);
	EXPECT_TRUE(program.ReadRecords(1, 0).empty());
	EXPECT_NE(program.Errors().find(path + ":2: factorY"), std::string::npos)
		<< program.Errors();
}


TEST_F(ProgramTest, LikelyMistakesInSettingsAreSaidButTaken)
{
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
	EXPECT_EQ(StreamText(program.ReadRecords(2)), "REL_WHEEL_HI_RES -60");

	WriteSettings("s.json", "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"\", "
		"\"\", \"SECONDARY_MOUSE_BUTTON\", \"\", \"\", "
		"\"TERTIARY_MOUSE_BUTTON\", \"SYSMSG_COPY\", \"KEY_END\"]}");
	program.Signal(SIGHUP);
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
		{ "--clipboard", "mouse" },
		{ "--middle-click", "sometimes" },
		{ "--commands-as", "root" },
		{ "--commands-as", "no-such-user-here" },
		{ "-c", "/no/such/file.json" },
	};
	for (const std::vector<std::string>& options : cases) {
		RunningProgram program(Command(options));
		EXPECT_EQ(program.Wait(), 2) << options[0] << " " << options[1];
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
			"tandemix-evdev: " + missing + ": No such file or directory\n" },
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
	ASSERT_TRUE(program.WaitForError("read " + path + " again"));
	program.Write(notch);
	EXPECT_EQ(StreamText(program.ReadRecords(5)), "REL_WHEEL_HI_RES -60 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -72");

	WriteSettings("s.json", "{\"factorY\": [1, \"fast\"]}");
	program.Signal(SIGHUP);
	ASSERT_TRUE(program.WaitForError("keeping the settings in use: " + path
		+ ":1: factorY[1]"));
	program.Write(notch);
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(StreamText(program.ReadRecords(8, 0)), "REL_WHEEL_HI_RES -60 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -72 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -120");
}


TEST_F(ProgramTest, EndsLettingGoOfEverythingDown)
{
	for (int signal : { 0, SIGTERM, SIGINT }) {
		RunningProgram program(Command({}));
		program.Write(StreamRecords("BTN_LEFT 1 | KEY_LEFTSHIFT 1 | BTN_SIDE 1"));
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
	EXPECT_EQ(program.Errors(),
		"in 1.000000: BTN_MIDDLE 1 SYN_REPORT -> out nothing\n"
		"in 1.010000: REL_X 10 SYN_REPORT -> out 1.010000: REL_HWHEEL 1 "
		"REL_HWHEEL_HI_RES 120 SYN_REPORT\n"
		"in (end) -> out nothing\n");
}


TEST_F(ProgramTest, ShellCommandsAreOnlyReportedByDefault)
{
	RunningProgram program(Command({}));
	program.Write(StreamRecords("BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_LEFT 0"));
	program.CloseInput();
	EXPECT_EQ(program.Wait(), 0);
	EXPECT_EQ(program.Errors(), "tandemix-evdev: would run (no --commands-as):"
		" beep\n");
}


}	// namespace
