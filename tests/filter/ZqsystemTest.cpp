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

#include <atomic>
#include <mutex>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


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


// Waits until no thread of the runner is left, for up to ten seconds;
// returns how long that took, in microseconds, or -1.
bigtime_t
WaitForRunnerThreadsToEnd(bigtime_t since)
{
	const bigtime_t deadline = since + 10000000;
	while (!RunnerThreads().empty()
		|| find_thread("ownthreadsystem") != B_NAME_NOT_FOUND) {
		if (system_time() > deadline)
			return -1;
		snooze(500);
	}
	return system_time() - since;
}


// The command outlives the thread that started it: the thread is gone while
// the command still sleeps, the command is no child of this process (and no
// child that started it is left to reap), and it goes on to finish.
TEST_F(ZqsystemTest, ThreadEndsOnceTheCommandHasStarted)
{
	const bigtime_t start = system_time();
	Run(InFolder(fFolder, WriteCommand("started", "") + "; sleep 2; "
		+ WriteCommand("done", "done")));

	const bigtime_t threadTime = WaitForRunnerThreadsToEnd(start);
	ASSERT_GE(threadTime, 0) << "the runner's thread is still there";
	EXPECT_FALSE(FileExists(fFolder.File("done")))
		<< "the thread ended only with the command";
	RecordProperty("thread_microseconds", std::to_string(threadTime));

	errno = 0;
	EXPECT_EQ(waitpid(-1, NULL, WNOHANG), -1);
	EXPECT_EQ(errno, ECHILD);

	EXPECT_TRUE(WaitForFile(fFolder.File("started")));
	ASSERT_TRUE(WaitForFile(fFolder.File("done")));
	EXPECT_EQ(ReadFile(fFolder.File("done")), "done");
}


// Counts the forks made on threads named like the runner's, with the nice
// value of the last such thread. Fork handlers run on the thread that calls
// fork(), in the process that forks; a process forked from this one forks
// again without being counted. The handler only reads a file and stores
// atomics: it runs inside fork(), where the C library and the sanitizers may
// hold locks of their own.
class ForkWatcher {
public:
	static void Install()
	{
		static std::once_flag installed;
		std::call_once(installed, [] {
			sProcess = getpid();
			pthread_atfork(&_BeforeFork, NULL, NULL);
		});
	}

	static int RunnerForks() { return sRunnerForks.load(); }
	static int RunnerNice() { return sRunnerNice.load(); }

private:
	static void _BeforeFork()
	{
		if (getpid() != sProcess)
			return;

		char name[32] = {};
		int file = open("/proc/thread-self/comm", O_RDONLY);
		if (file < 0)
			return;
		ssize_t length = read(file, name, sizeof(name) - 1);
		close(file);
		if (length <= 0 || strcmp(name, "ownthreadsystem\n") != 0)
			return;

		errno = 0;
		sRunnerNice.store(getpriority(PRIO_PROCESS, 0));
		sRunnerForks.fetch_add(1);
	}

	static inline pid_t sProcess = -1;
	static inline std::atomic<int> sRunnerForks{0};
	static inline std::atomic<int> sRunnerNice{0};
};


// The command runs with a higher nice value than the thread that called the
// runner; it was forked from a thread named "ownthreadsystem" of that
// priority.
TEST_F(ZqsystemTest, StartsTheCommandFromANamedThreadOfLowerPriority)
{
	errno = 0;
	const int callerNice = getpriority(PRIO_PROCESS, 0);
	ASSERT_EQ(errno, 0);
	if (callerNice >= 19)
		GTEST_SKIP() << "the tests already run at the lowest priority";

	ForkWatcher::Install();
	const int forks = ForkWatcher::RunnerForks();

	Run(InFolder(fFolder, "nice > nice.part && mv nice.part nice"));
	ASSERT_TRUE(WaitForFile(fFolder.File("nice")));
	ASSERT_GE(WaitForRunnerThreadsToEnd(system_time()), 0);

	const int commandNice = atoi(ReadFile(fFolder.File("nice")).c_str());
	EXPECT_GT(commandNice, callerNice);
	EXPECT_EQ(ForkWatcher::RunnerForks(), forks + 1);
	EXPECT_EQ(ForkWatcher::RunnerNice(), commandNice);
}


// An empty command line is started like any other: a process is forked for
// it, which ends at once (it held the write end of a pipe, which reads as
// closed then), and the runner goes on working.
TEST_F(ZqsystemTest, RunsAnEmptyCommandLine)
{
	ForkWatcher::Install();
	const int forks = ForkWatcher::RunnerForks();

	int pipeEnds[2];
	ASSERT_EQ(pipe(pipeEnds), 0);
	Run("");
	// The write end is passed on only while this process still has it.
	ASSERT_GE(WaitForRunnerThreadsToEnd(system_time()), 0);
	close(pipeEnds[1]);

	struct pollfd readEnd = { pipeEnds[0], POLLIN, 0 };
	EXPECT_EQ(poll(&readEnd, 1, 10000), 1);
	char byte;
	EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0);
	close(pipeEnds[0]);
	EXPECT_EQ(ForkWatcher::RunnerForks(), forks + 1);

	Run(InFolder(fFolder, WriteCommand("after", "after")));
	EXPECT_TRUE(WaitForFile(fFolder.File("after")));
}


// Blocked and ignored signals of the process that runs the filter are not
// passed on: the shell starts with none of either.
TEST_F(ZqsystemTest, CommandStartsWithNoSignalBlockedOrIgnored)
{
	sigset_t blocked;
	sigset_t previousMask;
	sigemptyset(&blocked);
	sigaddset(&blocked, SIGUSR2);
	ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	struct sigaction previousAction;
	ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previousAction), 0);

	// The runner's thread takes the signal mask of the thread that makes it.
	// The shell reads its own status itself: the programs it forks start
	// with no signal blocked anyway.
	Run(InFolder(fFolder, "while read -r line; do case $line in"
		" SigBlk*|SigIgn*) echo \"$line\";; esac; done < /proc/$$/status"
		" > signals.part && mv signals.part signals"));
	const bool written = WaitForFile(fFolder.File("signals"));

	sigaction(SIGPIPE, &previousAction, NULL);
	pthread_sigmask(SIG_SETMASK, &previousMask, NULL);

	ASSERT_TRUE(written);
	EXPECT_EQ(ReadFile(fFolder.File("signals")),
		"SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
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


// While set, every fork made on a thread other than the test's own is held
// back a fifth of a second, so that a runner thread stays that long in the
// add-on's code. The handler runs inside fork(): it only sleeps and counts.
class ForkDelay {
public:
	static void Install()
	{
		static std::once_flag installed;
		std::call_once(installed, [] {
			pthread_atfork(&_BeforeFork, NULL, NULL);
		});
	}

	static void Set(bool on)
	{
		sTestThread = pthread_self();
		sOn = on;
	}

	static int Delayed() { return sDelayed.load(); }

private:
	static void _BeforeFork()
	{
		if (!sOn.load() || pthread_equal(pthread_self(), sTestThread))
			return;
		struct timespec delay = { 0, 200 * 1000 * 1000 };
		nanosleep(&delay, NULL);
		sDelayed++;
	}

	static inline std::atomic<bool> sOn{ false };
	static inline std::atomic<int> sDelayed{ 0 };
	static inline pthread_t sTestThread;
};


// The input server unloads the add-on right after deleting the filter: the
// filter goes only once no runner thread is left in the add-on's code.
TEST_F(ZqsystemTest, TheFilterGoesOnceNoRunnerThreadIsInTheAddOn)
{
	ForkDelay::Install();
	BInputServerFilter* filter = instantiate_input_filter();
	ASSERT_NE(filter, nullptr);

	ForkDelay::Set(true);
	int before = ForkDelay::Delayed();
	for (int i = 0; i < 3; i++)
		Run(InFolder(fFolder, WriteCommand("ran" + std::to_string(i), "")));
	delete filter;
	int delayed = ForkDelay::Delayed() - before;
	// A thread that has returned from the add-on's code is still the
	// kernel's for a moment while the C library ends it: give it a tenth of
	// a second, half of what a fork held back takes.
	std::vector<pid_t> threads = RunnerThreads();
	for (bigtime_t until = system_time() + 100000;
			!threads.empty() && system_time() < until; ) {
		snooze(1000);
		threads = RunnerThreads();
	}
	thread_id found = find_thread("ownthreadsystem");
	ForkDelay::Set(false);

	EXPECT_GE(delayed, 3) << "every thread forked before the filter went";
	EXPECT_TRUE(threads.empty());
	EXPECT_EQ(found, B_NAME_NOT_FOUND);
	for (int i = 0; i < 3; i++)
		EXPECT_TRUE(WaitForFile(fFolder.File("ran" + std::to_string(i))));
}


// More commands at once than the runner keeps threads in its table: each
// one runs.
TEST_F(ZqsystemTest, RunsMoreCommandsAtOnceThanItsTableHolds)
{
	const int count = 40;
	for (int i = 0; i < count; i++)
		Run(InFolder(fFolder, WriteCommand("f" + std::to_string(i), "")));
	for (int i = 0; i < count; i++)
		EXPECT_TRUE(WaitForFile(fFolder.File("f" + std::to_string(i))));
	WaitForCommandThreads();
	EXPECT_EQ(find_thread("ownthreadsystem"), B_NAME_NOT_FOUND);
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
