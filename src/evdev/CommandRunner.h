/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_RUNNER_H
#define _COMMAND_RUNNER_H


#include <functional>
#include <string>


/*!	The shell commands of chords, as the frontend runs them in place of the
	add-on's runner. By default none runs: each is only reported. Given a
	user, each command runs as that user through /bin/sh, in a session of
	its own, detached (nothing waits for it), with standard input, output
	and error on /dev/null, the user's HOME, and a plain PATH.
*/
namespace CommandRunner {

typedef std::function<void(const std::string&)> Reporter;

// Called with each command that is not run.
void			SetReporter(Reporter reporter);

// From now on commands run as \a user; refused (false, with a reason) for
// root, a user unknown to the system, or another user when the process
// cannot change to them.
bool			RunAs(const std::string& user, std::string* error);

void			Run(const char* command);

}	// namespace CommandRunner


#endif	// _COMMAND_RUNNER_H
