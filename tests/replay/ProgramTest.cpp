/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// Runs tandemix-replay as a user does, on bad command lines and bad traces:
// each gives exit status 2 and a message that says what is wrong and where.


#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ShellSupport.h"


namespace {

std::string
Repeat(const std::string& lines, int count)
{
	std::string text;
	for (int i = 0; i < count; i++)
		text += lines;
	return text;
}


size_t
CountLines(const std::string& text)
{
	size_t count = 0;
	for (char c : text)
		count += c == '\n';
	return count;
}


class ReplayProgramTest : public testing::Test {
protected:
	// Runs the tool in the test's folder with arguments (none holds a
	// quote); returns its exit status.
	int Run(const std::vector<std::string>& arguments, std::string* output,
		std::string* errors)
	{
		std::string command = "cd '" + fFolder.Path() + "' && '"
			+ TANDEMIX_REPLAY + "'";
		for (const std::string& argument : arguments)
			command += " '" + argument + "'";
		command += " </dev/null >output 2>errors";
		int status = system(command.c_str());
		*output = ReadFile(fFolder.File("output"));
		*errors = ReadFile(fFolder.File("errors"));
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	void Write(const std::string& name, const std::string& contents)
	{
		std::ofstream(fFolder.File(name), std::ios::binary) << contents;
	}

	TempFolder			fFolder;
};

}	// namespace


static const char* const kGoodLine = "{\"t\": 5, \"what\": \"B_MOUSE_MOVED\", "
	"\"where\": [1, 2]}\n";
static const char* const kBadLine = "{\"what\": \"B_MOUSE_UP\", "
	"\"buttons\": \"x\"}\n";
static const char* const kBadLineError = ": field \"buttons\" (int32): "
	"expected a whole number, got a string\n";
static const char* const kHelpHint = "Run with --help for more information.\n";


TEST_F(ReplayProgramTest, BadInputGivesStatusTwoAndSaysWhatIsWrong)
{
	struct Case {
		std::vector<std::string> arguments;
			// t.jsonl, s.json and the folder "folder" are there
		std::string	trace;
		std::string	settings;
		std::string	errors;
		size_t		outputLines;
	};
	const std::string switchError = "\" is no value for a switch; give it "
		"alone, or with =true, =false, =1 or =0\n" + std::string(kHelpHint);
	const std::string waitError = "\" is not a number of seconds from 0 to "
		"3600\n" + std::string(kHelpHint);
	const Case cases[] = {
		// Traces that cannot be read.
		{ { "folder" }, "", "", "folder: cannot be read: Is a directory\n",
			0 },
		{ { "/proc/self/mem" }, "", "", "/proc/self/mem: cannot be read: "
			"Input/output error\n", 0 },
		{ { "missing.jsonl" }, "", "", "missing.jsonl: cannot be read: No "
			"such file or directory\n", 0 },

		// Input without line breaks ends at the longest line.
		{ { "/dev/zero" }, "", "", "/dev/zero:1: the line is longer than "
			"1048576 bytes; the rest of the trace is not read\n", 0 },

		// Settings files that are no regular file of at most a megabyte
		// are not read, nor waited on; their text is shown safely.
		{ { "--settings", "/dev/zero", "t.jsonl" }, kGoodLine, "",
			"/dev/zero: cannot be read: a character device, not a regular "
			"file\n", 0 },
		{ { "--settings", "fifo", "t.jsonl" }, kGoodLine, "",
			"fifo: cannot be read: a FIFO, not a regular file\n", 0 },
		{ { "--settings", "s.json", "t.jsonl" }, kGoodLine,
			std::string(1024 * 1024 + 1, ' '), "s.json: cannot be read: "
			"1048577 bytes; a settings file holds at most 1048576 bytes\n",
			0 },
		{ { "--settings", "s.json", "t.jsonl" }, kGoodLine,
			"{\"fact\xffrX\": [1, 1]}", "s.json:1: JSON error at column 7: "
			"syntax error while parsing object key - invalid string: "
			"ill-formed UTF-8 byte; last read: '\"fact\\xff'; expected "
			"string literal\n", 0 },

		// Points out of the float range.
		{ { "t.jsonl" }, "{\"what\": \"B_MOUSE_MOVED\", \"where\": [1e39, "
			"-1e39]}\n", "", "t.jsonl:1: field \"where\" (point): x: 1e+39 "
			"is out of the float range\n", 0 },

		// Waits that are no number of seconds, or too long.
		{ { "--wait", "nan", "t.jsonl" }, kGoodLine, "", "--wait: \"nan"
			+ waitError, 0 },
		{ { "--wait", "1e300", "t.jsonl" }, kGoodLine, "", "--wait: \"1e300"
			+ waitError, 0 },
		{ { "--wait=-inf", "t.jsonl" }, kGoodLine, "", "--wait: \"-inf"
			+ waitError, 0 },
		{ { "--wait", "3600.001", "t.jsonl" }, kGoodLine, "",
			"--wait: \"3600.001" + waitError, 0 },
		{ { "--wait", "-0.5", "t.jsonl" }, kGoodLine, "", "--wait: \"-0.5"
			+ waitError, 0 },

		// Switches given a value.
		{ { "--state=2", "t.jsonl" }, kGoodLine, "", "--state: \"2"
			+ switchError, 0 },
		{ { "--state=", "t.jsonl" }, kGoodLine, "", "--state: \""
			+ switchError, 0 },
		{ { "--state=yes", "t.jsonl" }, kGoodLine, "", "--state: \"yes"
			+ switchError, 0 },
		{ { "--explain=", "--settings", "s.json" }, "", "{}", "--explain: \""
			+ switchError, 0 },
		{ { "--dump-settings=on" }, "", "", "--dump-settings: \"on"
			+ switchError, 0 },

		// Bad lines: the good lines before the first are replayed; the
		// first 20 faults are shown, then how many more there were.
		{ { "--format", "jsonl", "t.jsonl" },
			Repeat(kGoodLine, 3) + kBadLine + kGoodLine,
			"", "t.jsonl:4" + std::string(kBadLineError), 3 },
		{ { "t.jsonl" }, Repeat(kBadLine, 21), "",
			Repeat("t.jsonl:N" + std::string(kBadLineError), 20)
				+ "t.jsonl: ... and 1 more error\n", 0 },
		{ { "--format", "jsonl", "t.jsonl" },
			kGoodLine + Repeat(kBadLine, 100000), "",
			Repeat("t.jsonl:N" + std::string(kBadLineError), 20)
				+ "t.jsonl: ... and 99980 more errors\n", 1 },
	};

	for (const Case& row : cases) {
		std::string context = row.arguments[0] + " " + row.errors;
		Write("t.jsonl", row.trace);
		Write("s.json", row.settings);
		mkdir(fFolder.File("folder").c_str(), 0755);
		mkfifo(fFolder.File("fifo").c_str(), 0644);

		std::string output;
		std::string errors;
		EXPECT_EQ(Run(row.arguments, &output, &errors), 2) << context;
		EXPECT_EQ(CountLines(output), row.outputLines) << context;

		// The line numbers of repeated messages count up from the first.
		std::string expected = row.errors;
		int line = row.trace.compare(0, strlen(kGoodLine), kGoodLine) == 0
			? 2 : 1;
		for (size_t at; (at = expected.find(":N:")) != std::string::npos;)
			expected.replace(at, 3, ":" + std::to_string(line++) + ":");
		EXPECT_EQ(errors, expected) << context;
	}
}


TEST_F(ReplayProgramTest, SwitchesAndWaitsThatAreFine)
{
	struct Case {
		std::vector<std::string> arguments;
		bool		withState;
	};
	const Case cases[] = {
		{ { "--state" }, true },
		{ { "--state=true" }, true },
		{ { "--state=1" }, true },
		{ { "--state=false" }, false },
		{ { "--state=0" }, false },
		{ { "--wait", "0" }, false },
		{ { "--wait", "3600" }, false },
		{ { "--wait=2.5", "--state" }, true },
	};
	Write("t.jsonl", kGoodLine);
	for (const Case& row : cases) {
		std::vector<std::string> arguments = row.arguments;
		arguments.insert(arguments.end(), { "--format", "jsonl", "t.jsonl" });
		std::string output;
		std::string errors;
		EXPECT_EQ(Run(arguments, &output, &errors), 0) << row.arguments[0];
		EXPECT_EQ(errors, "") << row.arguments[0];
		EXPECT_EQ(CountLines(output), 1u) << row.arguments[0];
		EXPECT_EQ(output.find("\"state\":") != std::string::npos,
			row.withState) << row.arguments[0];
	}
}


// Settings that read fine but look like mistakes are warned about, in every
// mode, and the exit status stays 0.
TEST_F(ReplayProgramTest, SettingsWarningsGoToStandardError)
{
	Write("s.json", "{\n\"double_click_speed\": [-1, 0, 0]\n}");
	Write("t.jsonl", kGoodLine);
	const std::string warning = "s.json:2: warning: double_click_speed[0] is "
		"-1: no click comes within a negative window, so every primary click "
		"counts as a first click\n";
	const std::vector<std::string> modes[] = {
		{ "t.jsonl" }, { "--explain" }, { "--dump-settings" },
	};
	for (const std::vector<std::string>& mode : modes) {
		std::vector<std::string> arguments = { "--settings", "s.json" };
		arguments.insert(arguments.end(), mode.begin(), mode.end());
		std::string output;
		std::string errors;
		EXPECT_EQ(Run(arguments, &output, &errors), 0) << mode[0];
		EXPECT_EQ(errors, warning) << mode[0];
		EXPECT_NE(output, "") << mode[0];
	}
}
