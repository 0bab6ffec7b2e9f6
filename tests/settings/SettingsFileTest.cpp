/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// Which files the settings loader reads: only regular files of at most a
// megabyte, and nothing it could wait on or grow on.


#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "SettingsFile.h"
#include "SettingsJson.h"
#include "ShellSupport.h"


namespace {

// Loads path in the background: a reader that blocks is a failure, and is
// then let go by opening the FIFO it waits on for writing.
bool
LoadWithoutWaiting(const std::string& path, std::string* error)
{
	std::future<bool> loaded = std::async(std::launch::async, [&]() {
		FilterSettings settings = kBuiltinSettings;
		return LoadSettingsFile(path, &settings, error);
	});
	if (loaded.wait_for(std::chrono::seconds(10))
			== std::future_status::timeout) {
		ADD_FAILURE() << path << ": the loader waits";
		int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
		if (writer >= 0)
			close(writer);
	}
	return loaded.get();
}

}	// namespace


TEST(SettingsFile, OnlyARegularFileUpToAMegabyteIsRead)
{
	TempFolder folder;
	const std::string fifo = folder.File("fifo.json");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

	const std::string socketPath = folder.File("socket.json");
	int listener = socket(AF_UNIX, SOCK_STREAM, 0);
	ASSERT_GE(listener, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
	strcpy(address.sun_path, socketPath.c_str());
	ASSERT_EQ(bind(listener, (struct sockaddr*)&address, sizeof(address)), 0);

	// A megabyte of blanks around an object is still a settings file; one
	// byte more is not.
	const std::string largest = folder.File("largest.json");
	std::ofstream(largest) << "{\"minscroll\": 4}"
		<< std::string(kSettingsFileMaxSize - 16, ' ');
	const std::string tooLarge = folder.File("too-large.json");
	std::ofstream(tooLarge) << "{\"minscroll\": 4}"
		<< std::string(kSettingsFileMaxSize - 15, ' ');

	struct Case {
		std::string	path;
		std::string	error;
			// after "PATH: cannot be read: "; empty when the file loads
	};
	const Case cases[] = {
		{ largest, "" },
		{ tooLarge, "1048577 bytes; a settings file holds at most 1048576 "
			"bytes" },
		{ fifo, "a FIFO, not a regular file" },
		{ socketPath, "a socket, not a regular file" },
		{ "/dev/zero", "a character device, not a regular file" },
		{ folder.Path(), "Is a directory" },
		{ folder.File("missing.json"), "No such file or directory" },
	};
	for (const Case& test : cases) {
		std::string error;
		bool loaded = LoadWithoutWaiting(test.path, &error);
		if (test.error.empty())
			EXPECT_TRUE(loaded) << test.path << ": " << error;
		else {
			EXPECT_FALSE(loaded) << test.path;
			EXPECT_EQ(error, test.path + ": cannot be read: " + test.error);
		}
	}
	close(listener);
}


TEST(SettingsFile, AFileReadWholeGivesItsBytes)
{
	TempFolder folder;
	const std::string path = folder.File("s.json");
	const std::string contents("{\"cmd\"\0: 3}\n", 12);
	std::ofstream(path, std::ios::binary) << contents;

	std::string text = "left from before";
	std::string error;
	ASSERT_TRUE(ReadSettingsFile(path, &text, &error)) << error;
	EXPECT_EQ(text, contents);
}
