/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// pipeline_usage: runs a program and tells what it cost: CPU time in
// microseconds (getrusage is finer than /usr/bin/time's hundredths), peak
// resident memory, and its read and write system calls.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>


static const char* const kProgram = "pipeline_usage";

static pid_t sChild = -1;


// A program that hangs is ended, so that a benchmark run always ends.
static void
TimeIsUp(int)
{
	if (sChild > 0)
		kill(sChild, SIGKILL);
}


/*!	The read and write system calls of a process that ended but is not yet
	waited for, from /proc/PID/io; -1 where the kernel does not count them.
*/
static void
CountSystemCalls(pid_t pid, long long* reads, long long* writes)
{
	*reads = -1;
	*writes = -1;
	std::string path = "/proc/" + std::to_string(pid) + "/io";
	FILE* file = fopen(path.c_str(), "r");
	if (file == NULL)
		return;
	char name[64];
	long long value;
	while (fscanf(file, "%63[^:]: %lld\n", name, &value) == 2) {
		if (strcmp(name, "syscr") == 0)
			*reads = value;
		else if (strcmp(name, "syscw") == 0)
			*writes = value;
	}
	fclose(file);
}


int
main(int argc, char** argv)
{
	CLI::App app("Runs COMMAND with its standard input and output and writes "
		"one line to RESULT when it ends: user_us=, sys_us= (CPU time in "
		"microseconds), maxrss_kib= (peak resident memory), syscr=, syscw= "
		"(read and write system calls, from /proc/PID/io), status= (its exit "
		"status, 128 + the signal that ended it). Exits with its status.",
		kProgram);
	std::string resultPath;
	std::vector<std::string> command;
	unsigned timeout = 0;
	app.add_option("--timeout", timeout, "Seconds after which the program "
		"is killed (status 137); 0, never");
	app.add_option("result", resultPath, "The file for the line")
		->required();
	// Everything after RESULT is the command, its options included.
	app.prefix_command();
	app.footer("Usage: pipeline_usage [--timeout S] RESULT COMMAND "
		"[ARGUMENTS...]");
	CLI11_PARSE(app, argc, argv);
	command = app.remaining();
	if (command.empty()) {
		fprintf(stderr, "%s: no command to run\n", kProgram);
		return 2;
	}

	pid_t child = fork();
	if (child < 0) {
		fprintf(stderr, "%s: fork: %s\n", kProgram, strerror(errno));
		return 1;
	}
	if (child == 0) {
		std::vector<char*> arguments;
		for (std::string& argument : command)
			arguments.push_back(&argument[0]);
		arguments.push_back(NULL);
		execvp(arguments[0], arguments.data());
		fprintf(stderr, "%s: %s: %s\n", kProgram, arguments[0],
			strerror(errno));
		_exit(127);
	}

	// Signals meant for the pipeline go to the program, not to its timer.
	signal(SIGINT, SIG_IGN);
	signal(SIGTERM, SIG_IGN);
	signal(SIGPIPE, SIG_IGN);
	sChild = child;
	signal(SIGALRM, &TimeIsUp);
	alarm(timeout);

	// Its counters are read while it is a zombie, before it is reaped.
	siginfo_t info;
	while (waitid(P_PID, child, &info, WEXITED | WNOWAIT) != 0) {
		if (errno != EINTR) {
			fprintf(stderr, "%s: waitid: %s\n", kProgram, strerror(errno));
			return 1;
		}
	}
	long long reads;
	long long writes;
	CountSystemCalls(child, &reads, &writes);

	int status;
	struct rusage usage;
	while (wait4(child, &status, 0, &usage) < 0) {
		if (errno != EINTR) {
			fprintf(stderr, "%s: wait4: %s\n", kProgram, strerror(errno));
			return 1;
		}
	}
	int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status)
		: 128 + WTERMSIG(status);

	FILE* result = fopen(resultPath.c_str(), "w");
	if (result == NULL) {
		fprintf(stderr, "%s: %s: %s\n", kProgram, resultPath.c_str(),
			strerror(errno));
		return 1;
	}
	fprintf(result, "user_us=%lld sys_us=%lld maxrss_kib=%ld syscr=%lld "
		"syscw=%lld status=%d\n",
		(long long)usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec,
		(long long)usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec,
		usage.ru_maxrss, reads, writes, exitStatus);
	fclose(result);
	return exitStatus;
}
