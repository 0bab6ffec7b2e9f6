/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


/*!	The shell runner.

	A command line can run for as long as it likes: a chord that opens an
	application runs until that application quits. The input server unloads
	the add-on without waiting for anything (when its file is removed or
	replaced, or when the server restarts its filters), so no thread may stay
	inside the add-on's code while a command runs: it would return into
	unmapped code and take the input server down with it.

	So the thread does not run the command itself. It starts the system shell
	as a detached process of its own and ends as soon as that process exists:
	it forks a child, which starts a session of its own, forks the process
	that becomes the shell and exits at once; the thread only waits for that
	child. Its time in the add-on's code is one fork and the wait for a
	child that forks once and exits, whatever the command does. The shell
	is no child of the input server, so nothing is left to reap when it
	ends.

	Forking copies the input server's address space (copy on write): while
	that runs, its other threads may wait for it when they allocate memory.
	An event handled at that moment can be delayed by the length of the
	fork, once per command.

	The input server deletes the filter before it unloads the add-on, so the
	filter's destructor waits for every thread still in the add-on's code.
	The threads are kept in a small table; a thread marks its entry as it
	leaves, and the next command waits for those marked (a few instructions
	at most) to reuse their entries.

	Rewriting the command instead ("(command) &" for a shell that returns at
	once) would change what the command line means: a comment or an unclosed
	quote in it would swallow the text added after it.

	The shell starts with the signal handling of a freshly started program:
	no signal blocked and none ignored, whatever the input server set up for
	itself. It gets the input server's environment and open files, as
	system() passes them on. It runs at the low priority of the thread that
	starts it, which a forked process inherits, as the command did when the
	thread ran it itself.
*/


#include "Zqsystem.h"

#include <OS.h>

#include <atomic>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>


static const size_t kCommandCopySize = 255;
	// 254 characters and the terminating NUL

static const int32 kCommandThreadSlots = 32;
	// more than a hand can start in the milliseconds each thread runs

struct command_thread {
	std::atomic<thread_id>	thread;
		// -1 for a free entry
	std::atomic<bool>		leaving;
		// the thread is done with the command and about to return
};

static command_thread sCommandThreads[kCommandThreadSlots];
	// zero-initialized: entries with thread 0 are free as well, since no
	// thread spawn_thread() makes has the id 0

static const char* const kShellPath = "/bin/sh";
static const int kExecFailedStatus = 127;
	// the shell's own status for a command that cannot be run


static bool
is_free(const command_thread& entry)
{
	return entry.thread.load(std::memory_order_acquire) <= 0;
}


static void
wait_for_entry(command_thread& entry)
{
	status_t result;
	wait_for_thread(entry.thread.load(std::memory_order_acquire), &result);
	entry.leaving.store(false, std::memory_order_relaxed);
	entry.thread.store(-1, std::memory_order_release);
}


/*!	A free entry of the thread table, after waiting for the threads that
	are leaving, or for the first one when every entry is taken.
*/
static command_thread&
free_entry()
{
	command_thread* found = NULL;
	for (command_thread& entry : sCommandThreads) {
		if (!is_free(entry) && entry.leaving.load(std::memory_order_acquire))
			wait_for_entry(entry);
		if (found == NULL && is_free(entry))
			found = &entry;
	}
	if (found != NULL)
		return *found;

	wait_for_entry(sCommandThreads[0]);
	return sCommandThreads[0];
}


static status_t
run_command_thread(void* data)
{
	int32 result = Zqsystemthreadproc(static_cast<char*>(data));

	thread_id self = find_thread(NULL);
	for (command_thread& entry : sCommandThreads) {
		if (entry.thread.load(std::memory_order_acquire) == self) {
			entry.leaving.store(true, std::memory_order_release);
			break;
		}
	}
	return result;
}


/*!	Becomes the shell running \a argv's command line. Runs in a process
	forked from the input server, which has many threads: only
	async-signal-safe calls are made here. All signals are blocked on entry.
*/
static void
exec_shell(char* const* argv, const struct sigaction& defaultAction,
	const sigset_t& noSignals)
{
	// Handlers the input server installed are reset by the exec anyway;
	// signals it ignores would stay ignored in the command.
	for (int number = 1; number < NSIG; number++)
		sigaction(number, &defaultAction, NULL);
	sigprocmask(SIG_SETMASK, &noSignals, NULL);

	execve(kShellPath, argv, environ);
	_exit(kExecFailedStatus);
}


/*!	Starts the shell on \a command as a process of its own and returns once
	it exists; does not wait for the command.
*/
static void
start_detached_shell(char* command)
{
	// Everything the forked processes need is prepared here: between fork
	// and exec they may only make async-signal-safe calls.
	char shellName[] = "sh";
	char commandOption[] = "-c";
	char* const argv[] = { shellName, commandOption, command, NULL };

	struct sigaction defaultAction;
	memset(&defaultAction, 0, sizeof(defaultAction));
	defaultAction.sa_handler = SIG_DFL;
	sigemptyset(&defaultAction.sa_mask);

	sigset_t noSignals;
	sigemptyset(&noSignals);

	// No handler of the input server may run in the new processes before
	// their signal handling is reset: they start with all signals blocked.
	sigset_t allSignals;
	sigset_t previousMask;
	sigfillset(&allSignals);
	pthread_sigmask(SIG_SETMASK, &allSignals, &previousMask);

	pid_t child = fork();
	if (child == 0) {
		// The intermediate child: a session of its own, so that the shell
		// belongs to no terminal and no process group of the input server.
		setsid();
		pid_t shell = fork();
		if (shell == 0)
			exec_shell(argv, defaultAction, noSignals);
		_exit(shell < 0 ? EXIT_FAILURE : EXIT_SUCCESS);
	}

	pthread_sigmask(SIG_SETMASK, &previousMask, NULL);

	if (child < 0)
		return;

	// The child exits as soon as it has forked the shell. The shell, now an
	// orphan, is no child of this process.
	while (waitpid(child, NULL, 0) < 0 && errno == EINTR)
		;
}


void
Zqsystem(char* incommand)
{
	// The thread gets its own copy: the caller's string may change or go
	// away while the thread runs.
	char* command = static_cast<char*>(malloc(kCommandCopySize));
	if (command == NULL)
		return;
	strncpy(command, incommand, kCommandCopySize - 1);
	command[kCommandCopySize - 1] = '\0';

	command_thread& entry = free_entry();
	thread_id thread = spawn_thread(run_command_thread, "ownthreadsystem",
		B_LOW_PRIORITY, command);
	if (thread < 0) {
		free(command);
		return;
	}
	// Entered before the thread runs, so that it finds itself there.
	entry.thread.store(thread, std::memory_order_release);
	resume_thread(thread);
}


void
WaitForCommandThreads()
{
	for (command_thread& entry : sCommandThreads) {
		if (!is_free(entry))
			wait_for_entry(entry);
	}
}


int32
Zqsystemthreadproc(char* command)
{
	start_detached_shell(command);
	free(command);
	return 0;
}
