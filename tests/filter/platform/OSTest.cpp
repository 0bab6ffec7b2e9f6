/*
 * Tests of the Linux clock and threads.
 */


#include <OS.h>
#include <PlatformHooks.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <errno.h>
#include <pthread.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>


namespace {

// Polls \a condition for up to five seconds.
template<typename Condition>
bool
WaitFor(Condition condition)
{
	// The deadline comes from the standard steady clock and not from system_time(), which tests
	// here replace, so a wait ends even if the clock under test stands still.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		snooze(1000);
	}
	return true;
}


bigtime_t
FixedTime()
{
	return 42;
}


// What a spawned thread saw of itself.
struct ThreadReport {
	// Both threads touch the three flags while the thread runs, so they are atomic. The fields
	// below them are plain: the test may read them only once it has seen ran or finished become
	// true.
	std::atomic<bool>	ran;
	// Starts true, so a thread ends by itself. A test that needs it alive clears the flag before
	// the thread is resumed.
	std::atomic<bool>	mayFinish;
	std::atomic<bool>	finished;
	thread_id			self;
	char				name[32];
	int					nice;

	ThreadReport()
		:
		ran(false),
		mayFinish(true),
		finished(false),
		self(-1),
		nice(0)
	{
		name[0] = '\0';
	}
};


// Fills the report given as data, then stays until mayFinish is set. The report lives on the
// test's stack, so the store to finished is the last access to it, and a test has to wait for that
// before it returns.
status_t
ReportingThread(void* data)
{
	ThreadReport* report = (ThreadReport*)data;
	report->self = find_thread(NULL);
	pthread_getname_np(pthread_self(), report->name, sizeof(report->name));
	errno = 0;
	// Linux keeps the nice value per thread and takes 0 as the calling one, so this is the spawned
	// thread's own value.
	report->nice = getpriority(PRIO_PROCESS, 0);
	// Comes after the plain fields: whoever reads true here also sees them filled.
	report->ran = true;
	while (!report->mayFinish)
		snooze(1000);
	report->finished = true;
	return B_OK;
}


int
CurrentNice()
{
	errno = 0;
	return getpriority(PRIO_PROCESS, 0);
}

}	// namespace


TEST(OSTest, SystemTimeHookReplacesAndRestoresTheClock)
{
	bigtime_t before = system_time();
	set_system_time_hook(&FixedTime);
	EXPECT_EQ(42, system_time());
	set_system_time_hook(NULL);

	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	// Microseconds from both parts, the rest cut off: 12 s and 345678900 ns give 12000000 + 345678
	// = 12345678.
	bigtime_t expected = (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
	bigtime_t after = system_time();
	EXPECT_GE(after, before);
	EXPECT_GE(after, expected);
	EXPECT_LT(after - expected, 1000000);
}


TEST(OSTest, SystemTimeNeverGoesBackwards)
{
	bigtime_t previous = system_time();
	for (int i = 0; i < 100000; i++) {
		bigtime_t now = system_time();
		ASSERT_GE(now, previous);
		previous = now;
	}
}


TEST(OSTest, SnoozeWaitsAtLeastTheAmount)
{
	bigtime_t start = system_time();
	EXPECT_EQ(B_OK, snooze(20000));
	EXPECT_GE(system_time() - start, 20000);
	EXPECT_EQ(B_OK, snooze(0));
}


TEST(OSTest, SpawnedThreadWaitsUntilResumed)
{
	ThreadReport report;
	thread_id thread = spawn_thread(&ReportingThread, "waiting",
		B_NORMAL_PRIORITY, &report);
	ASSERT_GE(thread, 0);

	// Give a wrongly started thread the chance to show itself.
	snooze(50000);
	EXPECT_FALSE(report.ran);

	ASSERT_EQ(B_OK, resume_thread(thread));
	ASSERT_TRUE(WaitFor([&] { return report.finished.load(); }));
	EXPECT_EQ(thread, report.self);
	EXPECT_NE(thread, find_thread(NULL));
}


TEST(OSTest, SpawnedThreadCarriesItsName)
{
	// Linux keeps 16 bytes of a thread name with the terminating null, so 15 characters fit whole
	// and a longer name is expected to be cut, not refused.
	const struct {
		const char*	name;
		const char*	seen;
	} kCases[] = {
		{ "tandemix", "tandemix" },
		{ "fifteen chars!!", "fifteen chars!!" },
		{ "a name longer than Linux allows", "a name longer t" },
	};
	for (const auto& testCase : kCases) {
		SCOPED_TRACE(testCase.name);
		ThreadReport report;
		thread_id thread = spawn_thread(&ReportingThread, testCase.name,
			B_NORMAL_PRIORITY, &report);
		ASSERT_GE(thread, 0);
		ASSERT_EQ(B_OK, resume_thread(thread));
		ASSERT_TRUE(WaitFor([&] { return report.finished.load(); }));
		EXPECT_STREQ(testCase.seen, report.name);
	}
}


TEST(OSTest, LowPriorityThreadRunsNicer)
{
	int callerNice = CurrentNice();
	// 19 is the highest nice value on Linux. From there no thread can be nicer, and the comparison
	// below could not hold.
	if (callerNice >= 19)
		GTEST_SKIP() << "the test already runs at the lowest priority";

	const int32 kPriorities[] = { B_LOW_PRIORITY, B_LOWEST_ACTIVE_PRIORITY,
		B_IDLE_PRIORITY };
	for (int32 priority : kPriorities) {
		SCOPED_TRACE(priority);
		ThreadReport report;
		thread_id thread = spawn_thread(&ReportingThread, "low priority",
			priority, &report);
		ASSERT_GE(thread, 0);
		ASSERT_EQ(B_OK, resume_thread(thread));
		ASSERT_TRUE(WaitFor([&] { return report.finished.load(); }));
		EXPECT_GT(report.nice, callerNice);
	}

	ThreadReport report;
	thread_id thread = spawn_thread(&ReportingThread, "normal priority",
		B_NORMAL_PRIORITY, &report);
	ASSERT_GE(thread, 0);
	ASSERT_EQ(B_OK, resume_thread(thread));
	ASSERT_TRUE(WaitFor([&] { return report.finished.load(); }));
	EXPECT_EQ(callerNice, report.nice);
	EXPECT_EQ(callerNice, CurrentNice());
}


// As on Haiku, resuming a thread that runs already does nothing and
// succeeds; only a thread that is not there is an error.
TEST(OSTest, ResumeFailsOnlyForThreadsThatAreNotThere)
{
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(-1));
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(0));
	EXPECT_EQ(B_OK, resume_thread(find_thread(NULL)));

	ThreadReport report;
	// Keeps the thread in its loop, so that the second resume_thread() meets one that runs.
	report.mayFinish = false;
	thread_id thread = spawn_thread(&ReportingThread, "resumed twice",
		B_NORMAL_PRIORITY, &report);
	ASSERT_GE(thread, 0);
	EXPECT_EQ(thread, find_thread("resumed twice"));
	ASSERT_EQ(B_OK, resume_thread(thread));
	ASSERT_TRUE(WaitFor([&] { return report.ran.load(); }));
	EXPECT_EQ(B_OK, resume_thread(thread));

	// Once the thread has ended, it is forgotten.
	report.mayFinish = true;
	// Waiting for finished would be too early, as the function sets it before it returns. The name
	// going away shows that the thread has ended.
	ASSERT_TRUE(WaitFor([&] {
		return find_thread("resumed twice") == B_NAME_NOT_FOUND;
	}));
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(thread));

	// The same for a thread the layer did not spawn, by its Linux id.
	thread_id ended = -1;
	std::thread([&] { ended = find_thread(NULL); }).join();
	ASSERT_GT(ended, 0);
	// The kernel lets go of a joined thread a moment after join() returns.
	EXPECT_TRUE(WaitFor([&] {
		return resume_thread(ended) == B_BAD_THREAD_ID;
	}));
}


status_t
ReturnSeven(void* data)
{
	// The delay makes a wait that returns too early find the flag still false.
	snooze(20000);
	((std::atomic<bool>*)data)->store(true);
	return 7;
}


TEST(OSTest, WaitForThreadResumesWaitsAndGivesTheResult)
{
	// A thread spawned and never resumed: waiting starts it, as on Haiku,
	// and returns only once its function has returned.
	std::atomic<bool> done(false);
	thread_id thread = spawn_thread(&ReturnSeven, "waited for",
		B_NORMAL_PRIORITY, &done);
	ASSERT_GE(thread, 0);
	status_t result = 0;
	EXPECT_EQ(B_OK, wait_for_thread(thread, &result));
	EXPECT_TRUE(done.load());
	EXPECT_EQ(7, result);

	// Then it is gone.
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &result));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("waited for"));
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(-1, &result));
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(find_thread(NULL), &result));

	// Several threads waiting for one all get its result.
	ThreadReport report;
	report.mayFinish = false;
	thread = spawn_thread(&ReportingThread, "waited for twice",
		B_NORMAL_PRIORITY, &report);
	ASSERT_GE(thread, 0);
	std::atomic<bool> waiting(false);
	// Starts at 1 because B_OK is 0: a result that was never written would otherwise pass.
	status_t other = 1;
	std::thread waiter([&] {
		waiting = true;
		wait_for_thread(thread, &other);
	});
	ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
	// The flag only tells that the waiter is about to call wait_for_thread(). The pause gives it
	// time to be inside before the thread may finish.
	snooze(50000);
	report.mayFinish = true;
	result = 1;
	EXPECT_EQ(B_OK, wait_for_thread(thread, &result));
	// Has to come before other is read, which is a plain variable the waiter writes.
	waiter.join();
	EXPECT_TRUE(report.finished.load());
	EXPECT_EQ(B_OK, result);
	EXPECT_EQ(B_OK, other);
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("waited for twice"));
}


TEST(OSTest, SpawnFailureHookCreatesNothing)
{
	ThreadReport report;
	set_spawn_thread_failure(true);
	thread_id thread = spawn_thread(&ReportingThread, "never", B_LOW_PRIORITY,
		&report);
	set_spawn_thread_failure(false);
	EXPECT_EQ(B_NO_MORE_THREADS, thread);
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("never"));

	EXPECT_EQ(B_BAD_VALUE, spawn_thread(NULL, "no function",
		B_NORMAL_PRIORITY, NULL));

	// The report is still unused, as the failed call never ran the function, so it can serve
	// again.
	thread = spawn_thread(&ReportingThread, "after failure", B_LOW_PRIORITY,
		&report);
	ASSERT_GE(thread, 0);
	ASSERT_EQ(B_OK, resume_thread(thread));
	ASSERT_TRUE(WaitFor([&] { return report.finished.load(); }));
}
