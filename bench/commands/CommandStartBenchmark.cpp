/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * How long the loop is held up by starting a chord's shell command, "true":
 *   - Commands/runner: CommandRunner::Run, as tandemix-evdev starts one (as
 *     "nobody" when run as root, else as the user running it);
 *   - Commands/fork_wait_exec: fork(), the child closing every descriptor up
 *     to the limit one by one and exec()ing, the parent waiting until the
 *     exec closed a pipe: how the runner used to start them;
 *   - Commands/posix_spawn: posix_spawn() of /bin/sh -c true, the floor for
 *     a start that cannot change the user.
 * Only the start is timed; each command is waited for outside the timing.
 */


#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "CommandRunner.h"


extern char** environ;


namespace {

char kShell[] = "/bin/sh";
char kDashC[] = "-c";
char kTrue[] = "true";
char* kArguments[] = { kShell, kDashC, kTrue, NULL };


void
BM_Runner(benchmark::State& state)
{
	struct passwd* user = geteuid() == 0 ? getpwnam("nobody")
		: getpwuid(geteuid());
	std::string error;
	if (user == NULL || !CommandRunner::RunAs(*user, &error)) {
		state.SkipWithError("no user to run commands as");
		return;
	}
	// No user manager: the direct path.
	CommandRunner::SetSessionPaths("/nonexistent", "/nonexistent");
	for (auto _ : state) {
		CommandRunner::Run("true");
		state.PauseTiming();
		while (CommandRunner::CountRunning() > 0)
			usleep(100);
		state.ResumeTiming();
	}
}


void
BM_ForkWaitExec(benchmark::State& state)
{
	for (auto _ : state) {
		int report[2];
		if (pipe2(report, O_CLOEXEC) != 0) {
			state.SkipWithError("pipe");
			return;
		}
		pid_t child = fork();
		if (child == 0) {
			struct rlimit limit;
			int maxFD = getrlimit(RLIMIT_NOFILE, &limit) == 0
				&& limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536
				? (int)limit.rlim_cur : 65536;
			for (int fd = 3; fd < maxFD; fd++) {
				if (fd != report[1])
					close(fd);
			}
			execve(kShell, kArguments, environ);
			_exit(127);
		}
		close(report[1]);
		char byte;
		while (read(report[0], &byte, 1) < 0)
			;
		close(report[0]);
		state.PauseTiming();
		waitpid(child, NULL, 0);
		state.ResumeTiming();
	}
}


void
BM_PosixSpawn(benchmark::State& state)
{
	for (auto _ : state) {
		pid_t child;
		if (posix_spawn(&child, kShell, NULL, NULL, kArguments, environ)
				!= 0) {
			state.SkipWithError("posix_spawn");
			return;
		}
		state.PauseTiming();
		waitpid(child, NULL, 0);
		state.ResumeTiming();
	}
}

}	// namespace


BENCHMARK(BM_Runner)->Name("Commands/runner")->Iterations(300)
	->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ForkWaitExec)->Name("Commands/fork_wait_exec")->Iterations(300)
	->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_PosixSpawn)->Name("Commands/posix_spawn")->Iterations(300)
	->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

BENCHMARK_MAIN();
