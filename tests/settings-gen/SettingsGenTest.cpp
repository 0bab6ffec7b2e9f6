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
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>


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
		return RunOn(input, Header(), errors, "", options);
	}

	// Runs the generator in the folder, with options, after the shell
	// commands before; returns its exit status and its standard error.
	int RunOn(const std::string& input, const std::string& output,
		std::string* errors, const std::string& before = "",
		const std::string& options = "")
	{
		std::string command = "cd '" + fFolder + "' && " + before + " '"
			+ TANDEMIX_SETTINGS_GEN + "' " + options + " '" + input + "' '"
			+ output + "' 2>'" + fFolder + "/errors'";
		int status = system(command.c_str());
		*errors = ReadFile(fFolder + "/errors");
		unlink((fFolder + "/errors").c_str());
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	// The names in the folder, sorted.
	std::string Listing() const
	{
		std::string command = "ls -A '" + fFolder + "' >'" + fFolder
			+ "/../listing-" + Name() + "'";
		if (system(command.c_str()) != 0)
			return "ls failed";
		std::string path = fFolder + "/../listing-" + Name();
		std::string listing = ReadFile(path);
		unlink(path.c_str());
		return listing;
	}

	std::string Name() const { return fFolder.substr(fFolder.rfind('/') + 1); }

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


// The header goes only where nothing is or a regular file is, never over the
// settings file itself; whatever is refused is left as it was, and no
// temporary file is left behind.
TEST_F(SettingsGenTest, WritesOnlyWhereARegularFileOrNothingIs)
{
	const std::string settings = "{\"minscroll\": 3}\n";
	WriteFile(Input(), settings);
	WriteFile(fFolder + "/target.h", kOldHeader);
	ASSERT_EQ(symlink("target.h", (fFolder + "/link.h").c_str()), 0);
	ASSERT_EQ(symlink("/dev/full", (fFolder + "/full.h").c_str()), 0);
	ASSERT_EQ(mkfifo((fFolder + "/fifo.h").c_str(), 0644), 0);
	ASSERT_EQ(mkdir((fFolder + "/folder.h").c_str(), 0755), 0);
	ASSERT_EQ(link(Input().c_str(), (fFolder + "/hardlink.json").c_str()), 0);
	bool root = geteuid() == 0;
	if (root) {
		// A node of its own, like /dev/full, that a test may lose.
		ASSERT_EQ(mknod((fFolder + "/device.h").c_str(), S_IFCHR | 0666,
			makedev(1, 7)), 0);
	}
	const std::string listing = Listing();

	struct Case {
		std::string	input;
		std::string	output;
		std::string	message;
	};
	const std::string refused = "; the header is written only in place of a "
		"regular file or where there is none\n";
	const std::string itself = " itself; write the header to another file\n";
	std::vector<Case> cases = {
		{ "s.json", "link.h", "link.h: is a symbolic link" + refused },
		{ "s.json", "full.h", "full.h: is a symbolic link" + refused },
		{ "s.json", "fifo.h", "fifo.h: is a FIFO" + refused },
		{ "s.json", "folder.h", "folder.h: is a folder" + refused },
		{ "s.json", "s.json", "s.json: is the settings file s.json" + itself },
		{ "s.json", "./s.json", "./s.json: is the settings file s.json"
			+ itself },
		{ "s.json", "hardlink.json", "hardlink.json: is the settings file "
			"s.json" + itself },
		{ "s.json", fFolder + "/s.json", fFolder + "/s.json: is the settings "
			"file s.json" + itself },
		// The same file under either name.
		{ "hardlink.json", "s.json", "s.json: is the settings file "
			"hardlink.json" + itself },
	};
	if (root) {
		cases.push_back({ "s.json", "device.h",
			"device.h: is a character device" + refused });
	}
	for (const Case& test : cases) {
		std::string errors;
		EXPECT_EQ(RunOn(test.input, test.output, &errors), 2) << test.output;
		EXPECT_EQ(errors, test.message);
	}

	struct stat status;
	ASSERT_EQ(lstat((fFolder + "/link.h").c_str(), &status), 0);
	EXPECT_TRUE(S_ISLNK(status.st_mode));
	ASSERT_EQ(lstat((fFolder + "/full.h").c_str(), &status), 0);
	EXPECT_TRUE(S_ISLNK(status.st_mode));
	ASSERT_EQ(lstat((fFolder + "/fifo.h").c_str(), &status), 0);
	EXPECT_TRUE(S_ISFIFO(status.st_mode));
	if (root) {
		ASSERT_EQ(lstat((fFolder + "/device.h").c_str(), &status), 0);
		EXPECT_TRUE(S_ISCHR(status.st_mode));
	}
	EXPECT_EQ(ReadFile(fFolder + "/target.h"), kOldHeader);
	EXPECT_EQ(ReadFile(Input()), settings);
	EXPECT_EQ(Listing(), listing);
}


// A header that cannot be written whole is a failure, exit status 1, with
// the old header left as it was and no temporary file left behind.
TEST_F(SettingsGenTest, AFailedWriteIsAFailure)
{
	WriteFile(Input(), "{\"minscroll\": 3}\n");
	WriteFile(Header(), kOldHeader);
	const std::string listing = Listing();

	struct Case {
		std::string	before;
		std::string	output;
		std::string	message;
	};
	const Case cases[] = {
		// Files of at most 512 bytes; the header is longer.
		{ "ulimit -f 1 && trap '' XFSZ && ", "BuiltinSettings.h",
			"BuiltinSettings.h: cannot be written: File too large\n" },
		{ "", "missing/BuiltinSettings.h", "missing/BuiltinSettings.h: "
			"cannot be written: No such file or directory\n" },
	};
	for (const Case& test : cases) {
		std::string errors;
		EXPECT_EQ(RunOn("s.json", test.output, &errors, test.before), 1)
			<< test.message;
		EXPECT_EQ(errors, test.message);
		EXPECT_EQ(ReadFile(Header()), kOldHeader);
		EXPECT_EQ(Listing(), listing);
	}
}


// A new header is readable as any new file is; one written over an old
// header keeps the old one's permissions.
TEST_F(SettingsGenTest, TheHeaderGetsTheUsualPermissions)
{
	WriteFile(Input(), "{}\n");
	mode_t mask = umask(022);
	std::string errors;
	EXPECT_EQ(RunOn("s.json", "new.h", &errors), 0) << errors;
	struct stat status;
	ASSERT_EQ(stat((fFolder + "/new.h").c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 07777, 0644u);

	ASSERT_EQ(chmod((fFolder + "/new.h").c_str(), 0640), 0);
	EXPECT_EQ(RunOn("s.json", "new.h", &errors), 0) << errors;
	ASSERT_EQ(stat((fFolder + "/new.h").c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 07777, 0640u);
	EXPECT_NE(ReadFile(fFolder + "/new.h").find("TANDEMIX_MINSCROLL"),
		std::string::npos);
	umask(mask);
}


// The lint is the loader's: a mistyped keyword, which would run as a shell
// command on Haiku, is said, and with --strict it fails the build.
TEST_F(SettingsGenTest, StrictTakesWarningsForErrors)
{
	WriteFile(Input(), "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"beep\", "
		"\"beep\", \"SECONDARY_MOUSE_BUTTON\", \"beep\", \"beep\", "
		"\"TERTIARY_MOUSE_BUTTON\", \"SYSMSG_COPY\", \"SYSMSG_PASTTE\"]}");
	std::string warning = Input() + ":1: warning: cmd[8] is \"SYSMSG_PASTTE\": "
		"looks like a misspelt SYSMSG_PASTE; as written it runs as a shell "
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
