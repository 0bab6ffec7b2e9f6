/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The shell runner, with real command lines that write into a folder of
 * their own.
 */


#include "FilterFixture.h"
#include "ShellSupport.h"

#include "Zqsystem.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>


namespace {


class ZqsystemTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		set_spawn_thread_failure(false);
	}

	// Zqsystem() takes a writable string, as the settings hold it.
	static void Run(const std::string& command)
	{
		ASSERT_LT(command.size(), (size_t)kCommandSize);
		char buffer[kCommandSize];
		strcpy(buffer, command.c_str());
		Zqsystem(buffer);
	}

	TempFolder			fFolder;
};


TEST_F(ZqsystemTest, RunsTheCommandLineThroughTheShell)
{
	Run("x=hello; echo \"$x world\" | tr a-z A-Z > " + fFolder.File("o.part")
		+ " && mv " + fFolder.File("o.part") + " " + fFolder.File("o"));
	ASSERT_TRUE(WaitForFile(fFolder.File("o")));
	EXPECT_EQ(ReadFile(fFolder.File("o")), "HELLO WORLD\n");
}


// The command waits for a file that the test only creates once Zqsystem()
// has returned: had it waited for the command, the result would be there.
TEST_F(ZqsystemTest, ReturnsBeforeTheCommandEnds)
{
	Run(InFolder(fFolder, WaitCommand("go") + "; "
		+ WriteCommand("done", "done")));
	EXPECT_FALSE(FileExists(fFolder.File("done")));

	TouchFile(fFolder.File("go"));
	EXPECT_TRUE(WaitForFile(fFolder.File("done")));
}


TEST_F(ZqsystemTest, PassesA254CharacterCommandWhole)
{
	// The file the command writes is named by its last characters, and what
	// it writes pads the command to its full length.
	const std::string part = fFolder.File("t");
	const std::string whole = fFolder.File("whole");
	const std::string head = "printf '%s' '";
	const std::string tail = "' > " + part + " && mv " + part + " " + whole;
	ASSERT_LT(head.size() + tail.size(), 254u);
	const std::string text(254 - head.size() - tail.size(), 'A');
	const std::string command = head + text + tail;
	ASSERT_EQ(command.size(), 254u);

	Run(command);
	ASSERT_TRUE(WaitForFile(whole));
	EXPECT_EQ(ReadFile(whole), text);
}


// The runner keeps a copy: the caller's string is rewritten for the next
// command right after each call and freed after the last one.
TEST_F(ZqsystemTest, CallerMayChangeTheStringRightAfterTheCall)
{
	const int kCommands = 8;
	char* buffer = new char[kCommandSize];
	for (int i = 0; i < kCommands; i++) {
		const std::string name = "run" + std::to_string(i);
		strcpy(buffer, InFolder(fFolder, WriteCommand(name, name)).c_str());
		Zqsystem(buffer);
	}
	memset(buffer, 'x', kCommandSize - 1);
	buffer[kCommandSize - 1] = '\0';
	delete[] buffer;

	for (int i = 0; i < kCommands; i++) {
		const std::string name = "run" + std::to_string(i);
		ASSERT_TRUE(WaitForFile(fFolder.File(name))) << name;
		EXPECT_EQ(ReadFile(fFolder.File(name)), name);
	}
}


// Each command has a thread of its own: two commands that wait for the same
// file both start before it exists.
TEST_F(ZqsystemTest, CommandsRunSideBySide)
{
	for (int i = 0; i < 2; i++) {
		const std::string name = std::to_string(i);
		Run(InFolder(fFolder, WriteCommand("started" + name, name) + "; "
			+ WaitCommand("go", 20) + "; " + WriteCommand("done" + name, name)));
	}

	EXPECT_TRUE(WaitForFile(fFolder.File("started0")));
	EXPECT_TRUE(WaitForFile(fFolder.File("started1")));
	TouchFile(fFolder.File("go"));
	EXPECT_TRUE(WaitForFile(fFolder.File("done0"), 30));
	EXPECT_TRUE(WaitForFile(fFolder.File("done1"), 30));
}


// The threads of this process whose name is the runner's, by thread id.
std::vector<pid_t>
RunnerThreads()
{
	std::vector<pid_t> threads;
	DIR* tasks = opendir("/proc/self/task");
	if (tasks == NULL)
		return threads;
	while (dirent* entry = readdir(tasks)) {
		if (entry->d_name[0] == '.')
			continue;
		std::string name = ReadFile(std::string("/proc/self/task/")
			+ entry->d_name + "/comm");
		if (name == "ownthreadsystem\n")
			threads.push_back(atoi(entry->d_name));
	}
	closedir(tasks);
	return threads;
}


// While the command runs, its thread is named "ownthreadsystem" and has a
// higher nice value than the thread that called the runner.
TEST_F(ZqsystemTest, RunsOnANamedThreadOfLowerPriority)
{
	errno = 0;
	const int callerNice = getpriority(PRIO_PROCESS, 0);
	ASSERT_EQ(errno, 0);
	if (callerNice >= 19)
		GTEST_SKIP() << "the tests already run at the lowest priority";

	Run(InFolder(fFolder, WriteCommand("started", "") + "; "
		+ WaitCommand("go") + "; " + WriteCommand("done", "")));
	ASSERT_TRUE(WaitForFile(fFolder.File("started")));

	std::vector<pid_t> threads = RunnerThreads();
	EXPECT_FALSE(threads.empty());
	for (pid_t thread : threads) {
		errno = 0;
		int nice = getpriority(PRIO_PROCESS, thread);
		if (errno == 0) {
			EXPECT_GT(nice, callerNice) << "thread " << thread;
		}
	}

	TouchFile(fFolder.File("go"));
	EXPECT_TRUE(WaitForFile(fFolder.File("done")));
}


// When no thread can be made, the command does not run, its copy is freed
// (the leak checker of the sanitizer build sees it otherwise), and the next
// command runs as usual.
TEST_F(ZqsystemTest, ThreadThatCannotStartRunsNothingAndLeaksNothing)
{
	set_spawn_thread_failure(true);
	for (int i = 0; i < 4; i++)
		Run(InFolder(fFolder, WriteCommand("never", "never")));
	set_spawn_thread_failure(false);
	EXPECT_FALSE(FileExists(fFolder.File("never")));

	Run(InFolder(fFolder, WriteCommand("after", "after")));
	ASSERT_TRUE(WaitForFile(fFolder.File("after")));
	EXPECT_FALSE(FileExists(fFolder.File("never")));
}


// A chord whose command line takes long: the press is dropped at once, and
// the command finishes later.
class ShellChordTest : public FilterTest {
protected:
	TempFolder			fFolder;
};


TEST_F(ShellChordTest, FilterReturnsBeforeTheCommandEnds)
{
	const std::string command = InFolder(fFolder, WaitCommand("go") + "; "
		+ WriteCommand("done", "done"));
	ASSERT_LT(command.size(), (size_t)kCommandSize);
	SetCommand(1, command.c_str());

	Run(Down(B_PRIMARY_MOUSE_BUTTON));
	EXPECT_TRUE(Run(Down(3)).Dropped());
	EXPECT_FALSE(FileExists(fFolder.File("done")));

	// The next events are handled while the command still runs.
	EXPECT_TRUE(Run(Up(B_PRIMARY_MOUSE_BUTTON)).Dropped());
	EXPECT_EQ(Run(Up(0)).Count(), 1u);

	TouchFile(fFolder.File("go"));
	EXPECT_TRUE(WaitForFile(fFolder.File("done")));
}


}	// namespace
