/*
 * The clock and threads on Linux.
 *
 * A spawned thread is a detached pthread that starts suspended: it waits
 * until resume_thread() releases it. Its thread_id is handed out by
 * spawn_thread() itself, from a range above every Linux thread id, so
 * spawn_thread() returns without waiting for the new thread to get going,
 * which on a busy or virtual machine can take a tenth of a millisecond.
 * Spawned threads stay in a registry from spawn_thread() until they end. The
 * registry uses only statically initialized primitives, which are never
 * destroyed, so threads still running at exit touch nothing torn down.
 */


#include <OS.h>
#include <PlatformHooks.h>

#include <atomic>
#include <new>

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>


namespace {

struct spawned_thread {
	spawned_thread*	next;
	thread_func		function;
	void*			data;
	char			name[B_OS_NAME_LENGTH];
	int32			priority;
	thread_id		id;
	bool			resumed;
	bool			ended;
	status_t		result;
	int32			waiters;
		// threads in wait_for_thread(); the last one frees an ended entry
};

// Linux limits thread names to 15 characters plus the terminating NUL.
const size_t kLinuxThreadNameLength = 16;
const int kLowestNiceValue = 19;

// Linux thread ids stay below 2^22 (the largest pid_max), so ids from here on
// never name a thread that spawn_thread() did not create.
const thread_id kFirstSpawnedThreadId = 1 << 24;

std::atomic<system_time_hook> gSystemTimeHook(NULL);
std::atomic<thread_id> gNextThreadId(kFirstSpawnedThreadId);
thread_local thread_id sSpawnedThreadId = -1;
std::atomic<bool> gSpawnThreadFailure(false);

pthread_mutex_t gThreadLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gThreadCondition = PTHREAD_COND_INITIALIZER;
spawned_thread* gThreads = NULL;


thread_id
current_thread_id()
{
	return (thread_id)syscall(SYS_gettid);
}


/*!	Gives a thread spawned below B_NORMAL_PRIORITY a higher nice value than
	it inherited: one step per priority level, B_IDLE_PRIORITY the highest.
	Failure is ignored; the thread then just runs at the inherited priority.
*/
void
lower_priority(thread_id thread, int32 priority)
{
	if (priority >= B_NORMAL_PRIORITY)
		return;

	int increment = priority <= B_IDLE_PRIORITY
		? kLowestNiceValue : B_NORMAL_PRIORITY - priority;

	errno = 0;
	int nice = getpriority(PRIO_PROCESS, thread);
	if (nice == -1 && errno != 0)
		return;

	nice += increment;
	if (nice > kLowestNiceValue)
		nice = kLowestNiceValue;
	setpriority(PRIO_PROCESS, thread, nice);
}


// Takes a thread out of the registry; the caller holds gThreadLock.
void
unregister_thread(spawned_thread* entry)
{
	for (spawned_thread** link = &gThreads; *link != NULL;
			link = &(*link)->next) {
		if (*link == entry) {
			*link = entry->next;
			break;
		}
	}
}


void*
thread_entry_point(void* _entry)
{
	spawned_thread* entry = (spawned_thread*)_entry;
	sSpawnedThreadId = entry->id;

	char name[kLinuxThreadNameLength];
	snprintf(name, sizeof(name), "%.*s", (int)sizeof(name) - 1, entry->name);
	pthread_setname_np(pthread_self(), name);
	lower_priority(current_thread_id(), entry->priority);

	pthread_mutex_lock(&gThreadLock);
	while (!entry->resumed)
		pthread_cond_wait(&gThreadCondition, &gThreadLock);
	pthread_mutex_unlock(&gThreadLock);

	status_t result = entry->function(entry->data);

	pthread_mutex_lock(&gThreadLock);
	entry->result = result;
	entry->ended = true;
	bool waited = entry->waiters > 0;
	if (waited)
		pthread_cond_broadcast(&gThreadCondition);
	else
		unregister_thread(entry);
	pthread_mutex_unlock(&gThreadLock);

	if (!waited)
		delete entry;
	return NULL;
}

}	// namespace


bigtime_t
system_time(void)
{
	system_time_hook hook = gSystemTimeHook.load(std::memory_order_acquire);
	if (hook != NULL)
		return hook();

	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


status_t
snooze(bigtime_t amount)
{
	if (amount <= 0)
		return B_OK;

	struct timespec remaining;
	remaining.tv_sec = amount / 1000000;
	remaining.tv_nsec = (amount % 1000000) * 1000;
	while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
		;
	return B_OK;
}


thread_id
spawn_thread(thread_func function, const char* name, int32 priority,
	void* data)
{
	if (function == NULL)
		return B_BAD_VALUE;
	if (gSpawnThreadFailure.load(std::memory_order_acquire))
		return B_NO_MORE_THREADS;

	spawned_thread* entry = new(std::nothrow) spawned_thread;
	if (entry == NULL)
		return B_NO_MORE_THREADS;

	entry->next = NULL;
	entry->function = function;
	entry->data = data;
	strncpy(entry->name, name != NULL ? name : "unnamed thread",
		sizeof(entry->name) - 1);
	entry->name[sizeof(entry->name) - 1] = '\0';
	entry->priority = priority;
	thread_id id = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
	entry->id = id;
	entry->resumed = false;
	entry->ended = false;
	entry->result = B_OK;
	entry->waiters = 0;

	// Registered before it exists, so that it can be found and resumed as
	// soon as its id is known.
	pthread_mutex_lock(&gThreadLock);
	entry->next = gThreads;
	gThreads = entry;
	pthread_mutex_unlock(&gThreadLock);

	pthread_attr_t attributes;
	pthread_t thread;
	int error = pthread_attr_init(&attributes);
	if (error == 0) {
		pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
		error = pthread_create(&thread, &attributes, &thread_entry_point,
			entry);
		pthread_attr_destroy(&attributes);
	}
	if (error != 0) {
		pthread_mutex_lock(&gThreadLock);
		unregister_thread(entry);
		pthread_mutex_unlock(&gThreadLock);
		delete entry;
		return B_NO_MORE_THREADS;
	}

	// The entry stays alive at least until the thread is resumed, which
	// needs this id.
	return id;
}


/*!	Starts a spawned thread that waits to be resumed. As on Haiku, resuming
	a thread that already runs does nothing and succeeds, whether spawned or
	not (such as the main thread, by its Linux thread id); only a thread that
	does not exist, or no longer does, is an error.
*/
status_t
resume_thread(thread_id thread)
{
	if (thread < 0)
		return B_BAD_THREAD_ID;
	if (thread < kFirstSpawnedThreadId) {
		return syscall(SYS_tgkill, getpid(), thread, 0) == 0
			? B_OK : B_BAD_THREAD_ID;
	}

	status_t status = B_BAD_THREAD_ID;

	pthread_mutex_lock(&gThreadLock);
	for (spawned_thread* entry = gThreads; entry != NULL; entry = entry->next) {
		if (entry->id == thread && !entry->ended) {
			if (!entry->resumed) {
				entry->resumed = true;
				pthread_cond_broadcast(&gThreadCondition);
			}
			status = B_OK;
			break;
		}
	}
	pthread_mutex_unlock(&gThreadLock);

	return status;
}


thread_id
find_thread(const char* name)
{
	if (name == NULL)
		return sSpawnedThreadId >= 0 ? sSpawnedThreadId : current_thread_id();

	thread_id id = B_NAME_NOT_FOUND;

	pthread_mutex_lock(&gThreadLock);
	for (spawned_thread* entry = gThreads; entry != NULL; entry = entry->next) {
		if (!entry->ended
			&& strncmp(entry->name, name, sizeof(entry->name) - 1) == 0) {
			id = entry->id;
			break;
		}
	}
	pthread_mutex_unlock(&gThreadLock);

	return id;
}


status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	if (thread < kFirstSpawnedThreadId || thread == sSpawnedThreadId)
		return B_BAD_THREAD_ID;

	pthread_mutex_lock(&gThreadLock);
	spawned_thread* entry = gThreads;
	while (entry != NULL && (entry->id != thread || entry->ended))
		entry = entry->next;
	if (entry == NULL) {
		pthread_mutex_unlock(&gThreadLock);
		return B_BAD_THREAD_ID;
	}

	// Waiting for a thread that is not running yet would be for ever.
	if (!entry->resumed) {
		entry->resumed = true;
		pthread_cond_broadcast(&gThreadCondition);
	}

	entry->waiters++;
	while (!entry->ended)
		pthread_cond_wait(&gThreadCondition, &gThreadLock);
	if (returnValue != NULL)
		*returnValue = entry->result;
	bool last = --entry->waiters == 0;
	if (last)
		unregister_thread(entry);
	pthread_mutex_unlock(&gThreadLock);

	if (last)
		delete entry;
	return B_OK;
}


void
set_system_time_hook(system_time_hook hook)
{
	gSystemTimeHook.store(hook, std::memory_order_release);
}


void
set_spawn_thread_failure(bool fail)
{
	gSpawnThreadFailure.store(fail, std::memory_order_release);
}
