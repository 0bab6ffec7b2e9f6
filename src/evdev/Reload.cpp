/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Reload.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "MessageLog.h"


namespace {

const char* const kProgramName = "tandemix-evdev";

// What one reply may hold: the lines of a reload are a few, each of a few
// hundred bytes.
const size_t kMaxReply = 32 * 1024;

// How often the programs that have not answered are looked for.
const int64_t kCheckPeriod = 100;

const char* const kTook = "took";
const char* const kKept = "kept";


// The abstract address the reloader of this process ID listens on.
socklen_t
Address(pid_t reloader, struct sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	int length = snprintf(address->sun_path + 1, sizeof(address->sun_path) - 1,
		"%s/reload/%ld", kProgramName, (long)reloader);
	return (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length);
}


int64_t
Milliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// Whether a signal mask of /proc/PID/status ("SigBlk:\t...") holds SIGHUP.
bool
HoldsHangup(const std::string& mask)
{
	if (mask.empty())
		return false;
	unsigned long long bits = strtoull(mask.c_str(), NULL, 16);
	return (bits & (1ULL << (SIGHUP - 1))) != 0;
}


// The answer of a process as its reply says it: its outcome on the first
// line, then what it said.
void
Parse(const std::string& reply, Reload::Answer* answer)
{
	size_t start = 0;
	bool first = true;
	while (start < reply.size()) {
		size_t end = reply.find('\n', start);
		if (end == std::string::npos)
			end = reply.size();
		std::string line = reply.substr(start, end - start);
		if (first) {
			answer->outcome = line == kTook ? Reload::Answer::kTook
				: Reload::Answer::kKept;
			first = false;
		} else {
			// Shown on the asker's terminal: no control characters, whoever
			// sent them.
			answer->lines.push_back(MessageLog::Escaped(line));
		}
		start = end + 1;
	}
}

}	// namespace


bool
Reload::IsRunning(pid_t pid, const std::string& procRoot)
{
	if (pid <= 0 || pid == getpid())
		return false;
	std::string folder = procRoot + "/" + std::to_string(pid);
	std::string name;
	std::ifstream comm(folder + "/comm");
	if (!std::getline(comm, name) || name != kProgramName)
		return false;

	// Anyone may name a program tandemix-evdev; only one of root or of the
	// asker is taken for one, so that no other user's program is signalled
	// or answers the asker.
	std::ifstream status(folder + "/status");
	std::string line;
	bool holds = false;
	bool trusted = false;
	while (std::getline(status, line)) {
		if (line.compare(0, 7, "SigBlk:") == 0
			|| line.compare(0, 7, "SigCgt:") == 0)
			holds = holds || HoldsHangup(line.substr(7));
		else if (line.compare(0, 4, "Uid:") == 0) {
			char* end;
			unsigned long owner = strtoul(line.c_str() + 4, &end, 10);
			trusted = end != line.c_str() + 4
				&& (owner == 0 || owner == (unsigned long)geteuid());
		}
	}
	return holds && trusted;
}


std::vector<pid_t>
Reload::FindRunning(const std::string& procRoot)
{
	std::vector<pid_t> found;
	DIR* folder = opendir(procRoot.c_str());
	if (folder == NULL)
		return found;
	while (struct dirent* entry = readdir(folder)) {
		char* end;
		long pid = strtol(entry->d_name, &end, 10);
		if (*end != '\0' || pid <= 0 || pid > INT32_MAX)
			continue;
		if (IsRunning((pid_t)pid, procRoot))
			found.push_back((pid_t)pid);
	}
	closedir(folder);
	std::sort(found.begin(), found.end());
	return found;
}


bool
Reload::Request(const std::vector<pid_t>& pids, int timeout,
	std::vector<Answer>* answers, std::string* error)
{
	int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
		0);
	struct sockaddr_un address;
	socklen_t length = Address(getpid(), &address);
	if (listener < 0
		|| bind(listener, (struct sockaddr*)&address, length) != 0
		|| listen(listener, 64) != 0) {
		*error = std::string("cannot listen for the answers: ")
			+ strerror(errno);
		if (listener >= 0)
			close(listener);
		return false;
	}

	answers->clear();
	std::map<pid_t, size_t> waiting;
	for (pid_t pid : pids) {
		Answer answer;
		answer.pid = pid;
		answer.outcome = Answer::kNoAnswer;
		if (kill(pid, SIGHUP) != 0) {
			answer.outcome = errno == ESRCH ? Answer::kEnded
				: Answer::kNotSignalled;
			answer.error = strerror(errno);
		} else
			waiting[pid] = answers->size();
		answers->push_back(answer);
	}

	// The replies, each read to its end on a connection of its own.
	struct Connection {
		int			fd;
		size_t		answer;
		std::string	reply;
	};
	std::vector<Connection> connections;
	int64_t deadline = Milliseconds() + timeout;
	while (!waiting.empty() || !connections.empty()) {
		int64_t left = deadline - Milliseconds();
		if (left <= 0)
			break;
		// A program that ended meanwhile (one that was only checking its
		// options, say) is waited for no longer.
		for (auto entry = waiting.begin(); entry != waiting.end();) {
			if (kill(entry->first, 0) != 0 && errno == ESRCH) {
				(*answers)[entry->second].outcome = Answer::kEnded;
				entry = waiting.erase(entry);
			} else
				entry++;
		}
		if (left > kCheckPeriod)
			left = kCheckPeriod;
		std::vector<struct pollfd> watched;
		watched.push_back({ listener, POLLIN, 0 });
		for (const Connection& connection : connections)
			watched.push_back({ connection.fd, POLLIN, 0 });
		if (poll(watched.data(), watched.size(), (int)left) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}

		if ((watched[0].revents & POLLIN) != 0) {
			int fd;
			while ((fd = accept4(listener, NULL, NULL,
					SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
				struct ucred peer;
				socklen_t size = sizeof(peer);
				auto found = waiting.end();
				if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size)
						== 0)
					found = waiting.find(peer.pid);
				if (found == waiting.end()) {
					close(fd);
					continue;
				}
				connections.push_back(Connection{ fd, found->second, "" });
				waiting.erase(found);
			}
		}

		for (size_t i = 0; i < connections.size(); i++) {
			Connection& connection = connections[i];
			char buffer[4096];
			ssize_t bytes;
			while ((bytes = read(connection.fd, buffer, sizeof(buffer))) > 0
				&& connection.reply.size() < kMaxReply)
				connection.reply.append(buffer, (size_t)bytes);
			if (bytes < 0 && (errno == EAGAIN || errno == EINTR)
				&& connection.reply.size() < kMaxReply)
				continue;
			Parse(connection.reply, &(*answers)[connection.answer]);
			close(connection.fd);
			connections.erase(connections.begin() + i);
			i--;
		}
	}

	for (Connection& connection : connections) {
		Parse(connection.reply, &(*answers)[connection.answer]);
		close(connection.fd);
	}
	close(listener);

	// Those that said nothing: gone meanwhile, or still there.
	for (const auto& entry : waiting) {
		Answer& answer = (*answers)[entry.second];
		if (kill(answer.pid, 0) != 0 && errno == ESRCH)
			answer.outcome = Answer::kEnded;
	}
	return true;
}


void
Reload::Reply(pid_t sender, bool took, const std::vector<std::string>& lines)
{
	if (sender <= 0)
		return;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return;
	struct sockaddr_un address;
	socklen_t length = Address(sender, &address);
	struct ucred peer;
	socklen_t size = sizeof(peer);
	// Only to the process that signalled: another one may have taken the
	// name of a sender that does not listen (pkill).
	if (connect(fd, (struct sockaddr*)&address, length) != 0
		|| getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
		|| peer.pid != sender) {
		close(fd);
		return;
	}

	std::string reply = took ? kTook : kKept;
	reply += "\n";
	for (const std::string& line : lines) {
		std::string escaped = MessageLog::Escaped(line) + "\n";
		if (reply.size() + escaped.size() > kMaxReply)
			break;
		reply += escaped;
	}
	// A new socket's buffer takes this at once; what it would not take is
	// left out rather than waited for.
	send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
	close(fd);
}
