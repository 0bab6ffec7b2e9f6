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
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <set>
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
	bool						manager = false;
};

// A command started and not yet ended.
struct Running {
	pid_t				pid = -1;
	int					report = -1;
		// where its process tells why it could not start the command; exec
		// closes it
	int					errors = -1;
		// systemd-run's standard error (through the user manager only)
	std::string			command;
	std::string			program;
	bool				manager = false;
	std::string			said;
		// the end of what systemd-run said
};

// Failures are said once for each command (and kind of failure), and at
// most kReportsPerPeriod lines in kReportPeriod.
const size_t kMaxReported = 256;
const int kReportsPerPeriod = 5;
const int64_t kReportPeriod = 10000;
	// ms
const size_t kMaxSaid = 512;

Account sAccount;
CommandRunner::Reporter sReporter;
CommandRunner::Reporter sLogger;
std::vector<Running> sRunning;
std::set<std::string> sReported;
int64_t sPeriodStart = -kReportPeriod;
int sReportsInPeriod = 0;
uint32_t sNotReported = 0;
std::string sRuntimeRoot = "/run/user";
std::string sSystemdRun = "/usr/bin/systemd-run";


void
Log(const std::string& line)
{
	if (sLogger)
		sLogger(line);
}


int64_t
Milliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


/*!	Says \a line about \a command, unless the same was said of it before,
	or too many lines were said of late: a chord pressed again and again,
	or a burst of chords, says it once and does not flood the log.
*/
void
Report(const char* kind, const std::string& command, const std::string& line)
{
	std::string key = std::string(kind) + ":" + command;
	if (sReported.count(key) != 0)
		return;
	int64_t now = Milliseconds();
	if (now - sPeriodStart >= kReportPeriod) {
		sPeriodStart = now;
		sReportsInPeriod = 0;
	}
	if (sReportsInPeriod >= kReportsPerPeriod) {
		sNotReported++;
		return;
	}
	if (sReported.size() < kMaxReported)
		sReported.insert(key);
	if (sNotReported > 0) {
		Log(std::to_string(sNotReported) + " more failures of commands were "
			"not said: too many at once");
		sNotReported = 0;
	}
	Log(line);
	sReportsInPeriod++;
}


/*!	The command as the user manager is to run it. systemd (252) expands
	"$NAME", "${NAME}" and "$$" in the command line of a unit, also in
	the one systemd-run hands it, so each "$" is written "$$", which the
	manager turns back into "$": the shell gets the text as it was written.
*/
std::string
ForManager(const char* command)
{
	std::string escaped;
	for (const char* c = command; *c != '\0'; c++) {
		if (*c == '$')
			escaped += '$';
		escaped += *c;
	}
	return escaped;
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
			"/bin/sh", "-c", ForManager(command) };
		start->manager = true;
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


// Closes every descriptor from \a first on but \a keep, in one or two
// calls where the kernel has close_range().
void
CloseDescriptors(int first, int keep)
{
#ifdef SYS_close_range
	bool closed = keep < first
		? syscall(SYS_close_range, first, ~0U, 0) == 0
		: (keep == first || syscall(SYS_close_range, first, keep - 1, 0) == 0)
			&& syscall(SYS_close_range, keep + 1, ~0U, 0) == 0;
	if (closed)
		return;
#endif
	struct rlimit limit;
	int maxFD = getrlimit(RLIMIT_NOFILE, &limit) == 0
		&& limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536
		? (int)limit.rlim_cur : 65536;
	for (int fd = first; fd < maxFD; fd++) {
		if (fd != keep)
			close(fd);
	}
}


/*!	In the command's process, between fork() and exec(): nothing here may
	take a lock another thread could hold, nor allocate. A failure is told
	through \a report, which exec() closes. Standard error goes to \a errors
	where that is given (systemd-run's own messages), else to /dev/null.
*/
void
ExecCommand(const Start& start, int report, int errors)
{
	if (setsid() < 0)
		Fail(report, kStepStreams);

	int null = open("/dev/null", O_RDWR);
	if (null < 0)
		Fail(report, kStepStreams);
	for (int fd = 0; fd < 3; fd++) {
		if (dup2(fd == 2 && errors >= 0 ? errors : null, fd) < 0)
			Fail(report, kStepStreams);
	}
	CloseDescriptors(3, report);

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


// Keeps the end of what systemd-run said, as far as it is there now.
void
ReadSaid(Running& running)
{
	if (running.errors < 0)
		return;
	char buffer[512];
	ssize_t bytes;
	while ((bytes = read(running.errors, buffer, sizeof(buffer))) > 0) {
		running.said.append(buffer, (size_t)bytes);
		if (running.said.size() > kMaxSaid)
			running.said.erase(0, running.said.size() - kMaxSaid);
	}
	if (bytes == 0) {
		close(running.errors);
		running.errors = -1;
	}
}


// The last line systemd-run said, without its end of line.
std::string
LastLine(const std::string& text)
{
	size_t end = text.find_last_not_of("\n");
	if (end == std::string::npos)
		return "";
	size_t start = text.rfind('\n', end);
	start = start == std::string::npos ? 0 : start + 1;
	return text.substr(start, end + 1 - start);
}


// Says why an ended command failed, if it did.
void
ReportEnd(const Running& running, int status)
{
	StartFailure failure;
	ssize_t got = read(running.report, &failure, sizeof(failure));
	if (got == (ssize_t)sizeof(failure)) {
		std::string what = failure.step >= 0 && failure.step <= kStepExec
			? kStepNames[failure.step] : kStepNames[kStepExec];
		if (failure.step == kStepExec)
			what += " " + running.program;
		Report("start", running.command, "command " + what + ": "
			+ strerror(failure.error) + ": " + running.command);
		return;
	}
	if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
		return;

	std::string why;
	if (WIFEXITED(status)) {
		int code = WEXITSTATUS(status);
		why = "exit status " + std::to_string(code);
		if (code == 127)
			why += " (no such program)";
		else if (code == 126)
			why += " (a program that cannot be run)";
	} else if (WIFSIGNALED(status)) {
		why = "ended by signal " + std::to_string(WTERMSIG(status)) + " ("
			+ strsignal(WTERMSIG(status)) + ")";
	} else
		why = "status " + std::to_string(status);

	std::string line;
	if (running.manager) {
		std::string said = LastLine(running.said);
		line = "command failed through the user manager: "
			+ (said.empty() ? why : "systemd-run: " + said + " (" + why + ")");
	} else
		line = "command failed: " + why;
	Report("end", running.command, line + ": " + running.command);
}


void
Forget(Running& running)
{
	if (running.report >= 0)
		close(running.report);
	if (running.errors >= 0)
		close(running.errors);
	running.report = running.errors = -1;
}


// Forgets the commands that have ended, says which failed, and lets the
// system forget them.
void
ReapEnded()
{
	for (size_t i = 0; i < sRunning.size();) {
		Running& running = sRunning[i];
		ReadSaid(running);
		int status = 0;
		pid_t ended = waitpid(running.pid, &status, WNOHANG);
		if (ended == 0) {
			i++;
			continue;
		}
		if (ended > 0) {
			ReadSaid(running);
			ReportEnd(running, status);
		}
		Forget(running);
		if (i + 1 < sRunning.size())
			sRunning[i] = std::move(sRunning.back());
		sRunning.pop_back();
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


// Whether this process runs with group 0, as its group or one of its
// groups: what a command it starts without changing user keeps.
static bool
HoldsRootsGroup()
{
	if (getgid() == 0 || getegid() == 0)
		return true;
	int count = getgroups(0, NULL);
	if (count <= 0)
		return count < 0;
	std::vector<gid_t> groups(count);
	count = getgroups(count, groups.data());
	if (count < 0)
		return true;
	groups.resize(count);
	return std::find(groups.begin(), groups.end(), 0) != groups.end();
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
	if (!account.changeUser && HoldsRootsGroup()) {
		*error = "commands never run with root's group, and this program, "
			"whose groups they would keep, runs with it (group 0); run it "
			"without that group, or as root";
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
	// What was said of commands was said of another user's.
	sReported.clear();
	sPeriodStart = -kReportPeriod;
	sReportsInPeriod = 0;
	sNotReported = 0;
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

	ReapEnded();
	if (sRunning.size() >= (size_t)kMaxRunning) {
		Report("busy", command, "not started, "
			+ std::to_string(sRunning.size()) + " commands are still "
			"running: " + command);
		return;
	}

	// Everything the start needs is made before fork(): after it, nothing
	// may fail to allocate, or the command would run unknown to us.
	Start start;
	PrepareStart(command, &start);
	Running running;
	running.command = command;
	running.program = start.arguments[0];
	running.manager = start.manager;
	sRunning.reserve(kMaxRunning);

	int report[2];
	if (pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) {
		Report("start", command, std::string("cannot start a command: "
			"pipe: ") + strerror(errno) + ": " + command);
		return;
	}
	int errors[2] = { -1, -1 };
	if (start.manager && pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
		errors[0] = errors[1] = -1;
	}

	// The command is a child of ours in a session of its own, so that it
	// is counted while it runs and outlives the program when that ends.
	// Nothing waits for it to start: what went wrong before exec() comes
	// through the report pipe, read once it has ended.
	pid_t child = fork();
	if (child < 0) {
		Report("start", command, std::string("cannot start a command: "
			"fork: ") + strerror(errno) + ": " + command);
		for (int fd : { report[0], report[1], errors[0], errors[1] }) {
			if (fd >= 0)
				close(fd);
		}
		return;
	}
	if (child == 0)
		ExecCommand(start, report[1], errors[1]);
	close(report[1]);
	if (errors[1] >= 0)
		close(errors[1]);

	running.pid = child;
	running.report = report[0];
	running.errors = errors[0];
	sRunning.push_back(std::move(running));
}


void
Reap()
{
	ReapEnded();
}


int
CountRunning()
{
	ReapEnded();
	return (int)sRunning.size();
}


void
SetSessionPaths(const std::string& runtimeRoot, const std::string& systemdRun)
{
	sRuntimeRoot = runtimeRoot;
	sSystemdRun = systemdRun;
}

}	// namespace CommandRunner


// The filter hands its shell commands to this runner. A command that
// cannot be started for want of memory is dropped, as one over the limit.
void
RunShellCommand(char* command)
{
	try {
		CommandRunner::Run(command);
	} catch (const std::bad_alloc&) {
	}
}


// It runs each command to its start on the caller's thread: there is no
// thread to wait for.
void
WaitForShellCommands()
{
}
