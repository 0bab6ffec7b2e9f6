/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// Runs tandemix-settings-gen as the build does, on good and bad settings
// files, over a header left from an earlier run.


#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>


namespace {

const char* const kOldHeader = "// a header from an earlier, good file\n";


std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}


void
WriteFile(const std::string& path, const std::string& contents)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file << contents;
}


class SettingsGenTest : public testing::Test {
protected:
	void SetUp() override
	{
		char folder[] = "/tmp/tandemix-settings-gen-XXXXXX";
		ASSERT_NE(mkdtemp(folder), nullptr);
		fFolder = folder;
	}

	void TearDown() override
	{
		std::string command = "rm -rf '" + fFolder + "'";
		ASSERT_EQ(system(command.c_str()), 0);
	}

	// Runs the generator on input with an old header in place; returns its
	// exit status and its standard error.
	int Run(const std::string& input, std::string* errors,
		const std::string& options = "")
	{
		WriteFile(Header(), kOldHeader);
		std::string command = std::string("'") + TANDEMIX_SETTINGS_GEN
			+ "' " + options + " '" + input + "' '" + Header() + "' 2>'" + fFolder
			+ "/errors'";
		int status = system(command.c_str());
		*errors = ReadFile(fFolder + "/errors");
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	std::string Header() const { return fFolder + "/BuiltinSettings.h"; }
	std::string Input() const { return fFolder + "/s.json"; }

	std::string fFolder;
};

}	// namespace


TEST_F(SettingsGenTest, ABadFileLeavesNoHeaderAndSaysWhereItIsBad)
{
	struct Case {
		std::string	text;
		std::string	message;
			// after the file's path
	};
	const Case cases[] = {
		{ "{\"factorX\": [1e400, 1]}", ":1: JSON error at column 14: 1e400 "
			"is beyond the range of a double\n" },
		{ "{\n\"factorX\": [1,\n" + std::string(80000, '[')
			+ std::string(80000, ']') + "]}", ":3: JSON error at column 63: "
			"arrays and objects are nested deeper than 64 levels\n" },
		{ std::string("{\"minscroll\": 3}\0{\"minscroll\": \"x\"", 35),
			":1: JSON error at column 17: a NUL byte, which JSON text cannot "
			"hold (in a string, write \\u0000)\n" },
		{ "{\n\t\"factorX\": [0.1, 1.0],\n\t\"double_click_speed\": [1, \"fast\", "
			"1]\n}\n", ":3: double_click_speed[1]: expected a whole number, "
			"got a string\n" },
	};
	for (const Case& test : cases) {
		WriteFile(Input(), test.text);
		std::string errors;
		EXPECT_EQ(Run(Input(), &errors), 2) << test.message;
		EXPECT_EQ(errors, Input() + test.message);
		struct stat status;
		EXPECT_NE(stat(Header().c_str(), &status), 0) << test.message;
	}

	// A file that cannot be read at all.
	std::string errors;
	EXPECT_EQ(Run(fFolder, &errors), 2);
	EXPECT_EQ(errors, fFolder + ": cannot be read: Is a directory\n");
}


TEST_F(SettingsGenTest, WarningsAreShownAndTheHeaderWrittenAllTheSame)
{
	WriteFile(Input(), "{\n\"factorX\": [0, 1],\n\"double_click_speed\": "
		"[250000, -1, 250000]\n}\n");
	std::string errors;
	EXPECT_EQ(Run(Input(), &errors), 0);
	EXPECT_EQ(errors, Input() + ":2: warning: factorX[0] is 0.0: horizontal "
		"wheel and drag deltas with Control up become 0, so they never "
		"scroll\n" + Input() + ":3: warning: double_click_speed[1] is -1: no "
		"click comes within a negative window, so every secondary click "
		"counts as a first click\n");

	std::string header = ReadFile(Header());
	EXPECT_NE(header.find("#define TANDEMIX_FACTOR_X\t\t\t\t{ 0.0f, 1.0f }"),
		std::string::npos) << header;
	EXPECT_NE(header.find("{ 250000, -1, 250000 }"), std::string::npos)
		<< header;
}


// The lint is the loader's: a mistyped keyword, which would run as a shell
// command on Haiku, is said, and with --strict it fails the build.
TEST_F(SettingsGenTest, StrictTakesWarningsForErrors)
{
	WriteFile(Input(), "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"beep\", "
		"\"beep\", \"SECONDARY_MOUSE_BUTTON\", \"beep\", \"beep\", "
		"\"TERTIARY_MOUSE_BUTTON\", \"SYSMSG_COPPY\", \"SYSMSG_PASTE\"]}");
	std::string warning = Input() + ":1: warning: cmd[7] is \"SYSMSG_COPPY\": "
		"looks like a misspelt SYSMSG_COPY; as written it runs as a shell "
		"command line\n";

	std::string errors;
	EXPECT_EQ(Run(Input(), &errors), 0);
	EXPECT_EQ(errors, warning);
	EXPECT_NE(ReadFile(Header()), kOldHeader);

	EXPECT_EQ(Run(Input(), &errors, "--strict"), 2);
	EXPECT_EQ(errors, warning + Input() + ": 1 warning, and --strict takes "
		"them for errors\n");
	struct stat status;
	EXPECT_NE(stat(Header().c_str(), &status), 0);

	// A file without warnings goes through --strict.
	WriteFile(Input(), "{\"minscroll\": 4}");
	EXPECT_EQ(Run(Input(), &errors, "--strict"), 0);
	EXPECT_EQ(errors, "");
}
