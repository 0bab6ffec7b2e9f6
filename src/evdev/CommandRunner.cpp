/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "CommandRunner.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "ShellRunner.h"


namespace {

struct Account {
	bool				active = false;
	uid_t				uid = 0;
	gid_t				gid = 0;
	bool				changeUser = false;
	std::vector<gid_t>	groups;
	std::string			home;
	std::vector<std::string> environment;
	std::vector<char*>	environmentPointers;
};

Account sAccount;
CommandRunner::Reporter sReporter;


/*!	In the command's process, between fork() and exec(): nothing here may
	take a lock another thread could hold, nor allocate.
*/
void
ExecCommand(const char* command)
{
	int null = open("/dev/null", O_RDWR);
	if (null < 0)
		_exit(127);
	for (int fd = 0; fd < 3; fd++) {
		if (dup2(null, fd) < 0)
			_exit(127);
	}
	if (null > 2)
		close(null);

	struct rlimit limit;
	int maxFD = getrlimit(RLIMIT_NOFILE, &limit) == 0
		&& limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536
		? (int)limit.rlim_cur : 65536;
	for (int fd = 3; fd < maxFD; fd++)
		close(fd);

	if (sAccount.changeUser) {
		if (setgroups(sAccount.groups.size(), sAccount.groups.data()) != 0
			|| setgid(sAccount.gid) != 0 || setuid(sAccount.uid) != 0)
			_exit(127);
	}
	if (chdir(sAccount.home.c_str()) != 0 && chdir("/") != 0)
		_exit(127);

	sigset_t none;
	sigemptyset(&none);
	sigprocmask(SIG_SETMASK, &none, NULL);
	signal(SIGPIPE, SIG_DFL);

	const char* arguments[] = { "sh", "-c", command, NULL };
	execve("/bin/sh", (char* const*)arguments,
		sAccount.environmentPointers.data());
	_exit(127);
}

}	// namespace


namespace CommandRunner {

void
SetReporter(Reporter reporter)
{
	sReporter = reporter;
}


bool
RunAs(const std::string& user, std::string* error)
{
	errno = 0;
	struct passwd* entry = getpwnam(user.c_str());
	if (entry == NULL) {
		*error = "there is no user \"" + user + "\"";
		return false;
	}
	if (entry->pw_uid == 0) {
		*error = "commands never run as root; name an ordinary user";
		return false;
	}

	Account account;
	account.uid = entry->pw_uid;
	account.gid = entry->pw_gid;
	account.home = entry->pw_dir != NULL ? entry->pw_dir : "/";
	account.changeUser = geteuid() != entry->pw_uid;
	if (account.changeUser && geteuid() != 0) {
		*error = "cannot run commands as \"" + user + "\": that takes root";
		return false;
	}

	int count = 32;
	account.groups.resize(count);
	while (getgrouplist(entry->pw_name, entry->pw_gid, account.groups.data(),
			&count) < 0) {
		account.groups.resize(count);
	}
	account.groups.resize(count);

	std::string shell = "/bin/sh";
	account.environment = {
		"HOME=" + account.home,
		"USER=" + std::string(entry->pw_name),
		"LOGNAME=" + std::string(entry->pw_name),
		"SHELL=" + shell,
		"PATH=/usr/local/bin:/usr/bin:/bin",
	};
	account.active = true;

	sAccount = std::move(account);
	for (std::string& variable : sAccount.environment)
		sAccount.environmentPointers.push_back(&variable[0]);
	sAccount.environmentPointers.push_back(NULL);
	return true;
}


void
Run(const char* command)
{
	if (!sAccount.active) {
		if (sReporter)
			sReporter(command);
		return;
	}

	// Twice forked, so that the command belongs to no one here: the first
	// child starts it in a session of its own and ends at once.
	pid_t child = fork();
	if (child < 0)
		return;
	if (child == 0) {
		if (setsid() < 0)
			_exit(127);
		pid_t grandchild = fork();
		if (grandchild == 0)
			ExecCommand(command);
		_exit(grandchild < 0 ? 127 : 0);
	}

	int status;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		;
}

}	// namespace CommandRunner


// The filter hands its shell commands to this runner.
void
RunShellCommand(char* command)
{
	CommandRunner::Run(command);
}
