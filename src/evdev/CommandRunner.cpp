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
#include <sys/stat.h>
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
};

// What the command's process tells through its pipe when it cannot start
// the command.
struct StartFailure {
	int					step;
	int					error;
};

enum {
	kStepStreams,
	kStepUser,
	kStepFolder,
	kStepExec,
};

const char* const kStepNames[] = {
	"cannot put its standard streams on /dev/null",
	"cannot change to its user",
	"cannot change to its folder",
	"cannot start",
};

// What one start needs, made before fork(): the child only reads it.
struct Start {
	std::vector<std::string>	arguments;
	std::vector<std::string>	environment;
	std::vector<char*>			argumentPointers;
	std::vector<char*>			environmentPointers;
};

Account sAccount;
CommandRunner::Reporter sReporter;
CommandRunner::Reporter sLogger;
std::vector<pid_t> sRunning;
std::string sRuntimeRoot = "/run/user";
std::string sSystemdRun = "/usr/bin/systemd-run";


void
Log(const std::string& line)
{
	if (sLogger)
		sLogger(line);
}


// True when \a path is there, of the given kind, and the user's.
bool
IsUsers(const std::string& path, mode_t kind, uid_t uid)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind
		&& info.st_uid == uid;
}


bool
IsProgram(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}


/*!	The program and the environment of \a command. The user's runtime
	folder is looked up anew each time: udevmon starts the program at boot,
	before anyone has logged in.
*/
void
PrepareStart(const char* command, Start* start)
{
	start->environment = sAccount.environment;
	std::string runtime = sRuntimeRoot + "/" + std::to_string(sAccount.uid);
	bool manager = false;
	if (IsUsers(runtime, S_IFDIR, sAccount.uid)) {
		start->environment.push_back("XDG_RUNTIME_DIR=" + runtime);
		if (IsUsers(runtime + "/bus", S_IFSOCK, sAccount.uid)) {
			start->environment.push_back(
				"DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/bus");
		}
		manager = IsUsers(runtime + "/systemd/private", S_IFSOCK,
			sAccount.uid) && IsProgram(sSystemdRun);
	}

	if (manager) {
		// The manager runs it as a unit of its own, which goes when the
		// command ends; systemd-run stays as long, so that it counts.
		start->arguments = { sSystemdRun, "--user", "--quiet", "--collect",
			"--wait", "--description=Tandemix chord command", "--",
			"/bin/sh", "-c", command };
	} else
		start->arguments = { "/bin/sh", "-c", command };

	for (std::string& argument : start->arguments)
		start->argumentPointers.push_back(&argument[0]);
	start->argumentPointers.push_back(NULL);
	for (std::string& variable : start->environment)
		start->environmentPointers.push_back(&variable[0]);
	start->environmentPointers.push_back(NULL);
}


void
Fail(int report, int step)
{
	StartFailure failure = { step, errno };
	ssize_t written = write(report, &failure, sizeof(failure));
	(void)written;
	_exit(127);
}


/*!	In the command's process, between fork() and exec(): nothing here may
	take a lock another thread could hold, nor allocate. A failure is told
	through \a report, which exec() closes.
*/
void
ExecCommand(const Start& start, int report)
{
	if (setsid() < 0)
		Fail(report, kStepStreams);

	int null = open("/dev/null", O_RDWR);
	if (null < 0)
		Fail(report, kStepStreams);
	for (int fd = 0; fd < 3; fd++) {
		if (dup2(null, fd) < 0)
			Fail(report, kStepStreams);
	}
	if (null > 2)
		close(null);

	struct rlimit limit;
	int maxFD = getrlimit(RLIMIT_NOFILE, &limit) == 0
		&& limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536
		? (int)limit.rlim_cur : 65536;
	for (int fd = 3; fd < maxFD; fd++) {
		if (fd != report)
			close(fd);
	}

	if (sAccount.changeUser) {
		if (setgroups(sAccount.groups.size(), sAccount.groups.data()) != 0
			|| setgid(sAccount.gid) != 0 || setuid(sAccount.uid) != 0)
			Fail(report, kStepUser);
	}
	if (chdir(sAccount.home.c_str()) != 0 && chdir("/") != 0)
		Fail(report, kStepFolder);

	sigset_t none;
	sigemptyset(&none);
	sigprocmask(SIG_SETMASK, &none, NULL);
	signal(SIGPIPE, SIG_DFL);

	execve(start.argumentPointers[0], start.argumentPointers.data(),
		start.environmentPointers.data());
	Fail(report, kStepExec);
}


// Forgets the commands that have ended, and lets the system forget them.
void
Reap()
{
	for (size_t i = 0; i < sRunning.size();) {
		if (waitpid(sRunning[i], NULL, WNOHANG) != 0) {
			sRunning[i] = sRunning.back();
			sRunning.pop_back();
		} else
			i++;
	}
}

}	// namespace


namespace CommandRunner {

void
SetReporter(Reporter reporter)
{
	sReporter = reporter;
}


void
SetLogger(Reporter logger)
{
	sLogger = logger;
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
	return RunAs(*entry, error);
}


bool
RunAs(const struct passwd& user, std::string* error)
{
	int count = 32;
	std::vector<gid_t> groups(count);
	while (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count)
			< 0)
		groups.resize(count);
	groups.resize(count);
	return RunAs(user, groups, error);
}


bool
RunAs(const struct passwd& user, const std::vector<gid_t>& groups,
	std::string* error)
{
	const struct passwd* entry = &user;
	if (entry->pw_uid == 0) {
		*error = "commands never run as root; name an ordinary user";
		return false;
	}
	if (entry->pw_gid == 0) {
		*error = "commands never run with root's group, the group of \""
			+ std::string(entry->pw_name) + "\"; name an ordinary user";
		return false;
	}

	for (gid_t group : groups) {
		if (group == 0) {
			*error = "commands never run with root's group, and \""
				+ std::string(entry->pw_name) + "\" is a member of it "
				"(group 0); name an ordinary user";
			return false;
		}
	}

	Account account;
	account.uid = entry->pw_uid;
	account.gid = entry->pw_gid;
	account.home = entry->pw_dir != NULL ? entry->pw_dir : "/";
	account.changeUser = geteuid() != entry->pw_uid;
	if (account.changeUser && geteuid() != 0) {
		*error = "cannot run commands as \"" + std::string(entry->pw_name)
			+ "\": that takes root";
		return false;
	}

	// The command has the user's groups and no others, root's least.
	account.groups = groups;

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

	Reap();
	if (sRunning.size() >= (size_t)kMaxRunning) {
		Log("not started, " + std::to_string(sRunning.size())
			+ " commands are still running: " + command);
		return;
	}

	Start start;
	PrepareStart(command, &start);

	int report[2];
	if (pipe2(report, O_CLOEXEC) != 0) {
		Log(std::string("cannot start a command: pipe: ") + strerror(errno)
			+ ": " + command);
		return;
	}

	// The command is a child of ours in a session of its own, so that it
	// is counted while it runs and outlives the program when that ends.
	pid_t child = fork();
	if (child < 0) {
		Log(std::string("cannot start a command: fork: ") + strerror(errno)
			+ ": " + command);
		close(report[0]);
		close(report[1]);
		return;
	}
	if (child == 0) {
		close(report[0]);
		ExecCommand(start, report[1]);
	}
	close(report[1]);

	// Nothing comes through the pipe once exec() has closed it.
	StartFailure failure;
	ssize_t got;
	while ((got = read(report[0], &failure, sizeof(failure))) < 0
		&& errno == EINTR)
		;
	close(report[0]);
	if (got == (ssize_t)sizeof(failure)) {
		int status;
		while (waitpid(child, &status, 0) < 0 && errno == EINTR)
			;
		std::string what = failure.step >= 0 && failure.step <= kStepExec
			? kStepNames[failure.step] : kStepNames[kStepExec];
		if (failure.step == kStepExec)
			what += " " + start.arguments[0];
		Log("command " + what + ": " + strerror(failure.error) + ": "
			+ command);
		return;
	}
	sRunning.push_back(child);
}


int
CountRunning()
{
	Reap();
	return (int)sRunning.size();
}


void
SetSessionPaths(const std::string& runtimeRoot, const std::string& systemdRun)
{
	sRuntimeRoot = runtimeRoot;
	sSystemdRun = systemdRun;
}

}	// namespace CommandRunner


// The filter hands its shell commands to this runner.
void
RunShellCommand(char* command)
{
	CommandRunner::Run(command);
}


// It runs each command to its start on the caller's thread: there is no
// thread to wait for.
void
WaitForShellCommands()
{
}
