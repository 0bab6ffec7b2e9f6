/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_RUNNER_H
#define _COMMAND_RUNNER_H


#include <pwd.h>

#include <functional>
#include <string>
#include <vector>


/*!	The shell commands of chords, as the frontend runs them in place of the
	add-on's runner. By default none runs: each is only reported. Given a
	user, each command runs as that user through /bin/sh, in a session of
	its own, with standard input, output and error on /dev/null, the user's
	HOME and a plain PATH, and nothing waits for it.

	Commands reach the user's desktop session: while the user's systemd
	user manager runs, each is started through it (systemd-run --user), so
	that it gets the environment the desktop gave the manager (DISPLAY,
	WAYLAND_DISPLAY, the session bus); otherwise it gets XDG_RUNTIME_DIR
	and the session bus from /run/user/UID where those are there.

	At most kMaxRunning commands run at once; a command beyond that is not
	started, and said so. A command that could not start, or that ended
	with a status other than 0 or by a signal, is said with why (through
	the user manager, with what systemd-run said), once for each command
	and at most a few lines at a time. Nothing waits for a command to
	start: what went wrong is known once it has ended (Reap()).
*/
namespace CommandRunner {

typedef std::function<void(const std::string&)> Reporter;

static const int kMaxRunning = 4;

// Called with each command that is not run.
void			SetReporter(Reporter reporter);
// Called with a line for each command not started, that could not start or
// that failed.
void			SetLogger(Reporter logger);

// From now on commands run as \a user, with the user's groups and no
// others; refused (false, with a reason) for root, a user of root's group
// (primary or supplementary), a user unknown to the system, or another user
// when the process cannot change to them.
bool			RunAs(const std::string& user, std::string* error);
bool			RunAs(const struct passwd& user, std::string* error);
// The same with the user's groups given, as getgrouplist() gives them.
bool			RunAs(const struct passwd& user,
					const std::vector<gid_t>& groups, std::string* error);

void			Run(const char* command);

// Forgets the commands that have ended and says which failed: on SIGCHLD,
// and before each start.
void			Reap();

// How many of the commands started still run.
int				CountRunning();

// Where the users' runtime folders and systemd-run are (/run/user and
// /usr/bin/systemd-run), for the tests.
void			SetSessionPaths(const std::string& runtimeRoot,
					const std::string& systemdRun);

}	// namespace CommandRunner


#endif	// _COMMAND_RUNNER_H
