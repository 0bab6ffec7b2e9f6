/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RELOAD_H
#define _RELOAD_H


#include <sys/types.h>

#include <string>
#include <vector>


/*!	tandemix-evdev --reload: SIGHUP to running tandemix-evdev processes,
	and what each says of it, whether it read its settings again or kept
	the ones in use and why.

	The reloader listens on an abstract Unix socket named after its own
	process ID, then signals. A process that reads its settings again on
	SIGHUP learns from the signal who sent it, and when that process listens
	on its socket (SO_PEERCRED tells which process made the socket), it
	sends the lines it said of the reload there; it never waits for that,
	and SIGHUP from anyone else (pkill -HUP) only reloads, as ever.
*/
namespace Reload {

// The answer of one process.
struct Answer {
	enum Outcome {
		kTook,
			// it read its settings again
		kKept,
			// it kept the settings in use (or had no file to read)
		kNoAnswer,
			// it still runs but said nothing in time (an older version)
		kEnded,
			// it ended before it answered
		kNotSignalled
			// it could not be signalled (error says why)
	};

	pid_t		pid;
	Outcome		outcome;
	std::vector<std::string> lines;
		// what it said of the reload, a line each
	std::string	error;
};

// The tandemix-evdev processes running the loop (their name is
// tandemix-evdev and they block or catch SIGHUP, so that the signal ends
// none of them), the calling one left out, from the proc file system at
// procRoot.
std::vector<pid_t> FindRunning(const std::string& procRoot = "/proc");

// Whether pid is such a process.
bool IsRunning(pid_t pid, const std::string& procRoot = "/proc");

// Sends SIGHUP to each process and collects the answers, waiting at most
// timeout ms for them all. False, with error set, when no answer can be
// listened for; nothing is signalled then.
bool Request(const std::vector<pid_t>& pids, int timeout,
	std::vector<Answer>* answers, std::string* error);

// In the process that reloaded: hands what it said of the reload to the
// process that sent SIGHUP, when that one listens for it. Never waits.
void Reply(pid_t sender, bool took, const std::vector<std::string>& lines);

}	// namespace Reload


#endif	// _RELOAD_H
