/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The frontend's runner starts shell commands as an ordinary user. Running
 * them as another user takes root; without it those cases are skipped.
 */


#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CommandRunner.h"


namespace {


std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}


bool
WaitForFile(const std::string& path, int milliseconds)
{
	for (int i = 0; i < milliseconds / 10; i++) {
		struct stat info;
		if (stat(path.c_str(), &info) == 0)
			return true;
		usleep(10000);
	}
	return false;
}


TEST(CommandRunner, RefusesRootAndUnknownUsers)
{
	std::string error;
	EXPECT_FALSE(CommandRunner::RunAs("root", &error));
	EXPECT_EQ(error, "commands never run as root; name an ordinary user");
	EXPECT_FALSE(CommandRunner::RunAs("no-such-user-here", &error));
	EXPECT_EQ(error, "there is no user \"no-such-user-here\"");
}


TEST(CommandRunner, RunsAsTheUserDetachedWithNothingOfOurs)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "running commands as another user takes root";
	struct passwd* nobody = getpwnam("nobody");
	if (nobody == NULL)
		GTEST_SKIP() << "no user \"nobody\" here";

	char folder[] = "/tmp/tandemix-runner-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	chmod(folder, 01777);
	std::string out = std::string(folder) + "/out";
	std::string done = std::string(folder) + "/done";

	std::string error;
	ASSERT_TRUE(CommandRunner::RunAs("nobody", &error)) << error;

	// A descriptor of ours, as the event stream would be, which the command
	// must not have.
	std::string secret = std::string(folder) + "/secret";
	int secretFD = open(secret.c_str(), O_CREAT | O_WRONLY, 0600);
	ASSERT_GE(secretFD, 0);

	// What the command finds: its user, its home, its path, its session,
	// standard streams on /dev/null and none of our descriptors; then it
	// outlives the call.
	std::string command = "a=$(readlink /proc/$$/fd/0); "
		"b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
		"n=$(ls -l /proc/$$/fd | grep -c secret); "
		"{ id -u; echo \"$HOME\"; echo \"$PATH\"; "
		"ps -o sid= -p $$ | tr -d ' '; echo $a; echo $b; echo $c; echo $n; } "
		"> " + out + ".part; mv " + out + ".part " + out + "; sleep 1; "
		"touch " + done;
	CommandRunner::Run(command.c_str());
	ASSERT_TRUE(WaitForFile(out, 5000));
	EXPECT_FALSE(WaitForFile(done, 0)) << "the runner waited for the command";
	close(secretFD);

	std::istringstream lines(ReadFile(out));
	std::string uid, home, path, session, in, output, errors, count;
	std::getline(lines, uid);
	std::getline(lines, home);
	std::getline(lines, path);
	std::getline(lines, session);
	std::getline(lines, in);
	std::getline(lines, output);
	std::getline(lines, errors);
	std::getline(lines, count);
	EXPECT_EQ(uid, std::to_string(nobody->pw_uid));
	EXPECT_EQ(home, nobody->pw_dir);
	EXPECT_EQ(path, "/usr/local/bin:/usr/bin:/bin");
	EXPECT_NE(session, std::to_string(getsid(0)));
	EXPECT_EQ(in, "/dev/null");
	EXPECT_EQ(output, "/dev/null");
	EXPECT_EQ(errors, "/dev/null");
	EXPECT_EQ(count, "0");

	// It is no child of ours: nothing is left to wait for.
	EXPECT_EQ(waitpid(-1, NULL, WNOHANG), -1);
	EXPECT_TRUE(WaitForFile(done, 5000));

	std::string cleanup = std::string("rm -rf ") + folder;
	EXPECT_EQ(system(cleanup.c_str()), 0);
}


}	// namespace
