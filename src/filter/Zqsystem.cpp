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

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>


static const size_t kCommandCopySize = 255;
	// 254 characters and the terminating NUL

static const char* const kShellPath = "/bin/sh";
static const int kExecFailedStatus = 127;
	// the shell's own status for a command that cannot be run


static status_t
run_command_thread(void* data)
{
	return Zqsystemthreadproc(static_cast<char*>(data));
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

	thread_id thread = spawn_thread(run_command_thread, "ownthreadsystem",
		B_LOW_PRIORITY, command);
	if (thread < 0) {
		free(command);
		return;
	}
	resume_thread(thread);
}


int32
Zqsystemthreadproc(char* command)
{
	start_detached_shell(command);
	free(command);
	return 0;
}
