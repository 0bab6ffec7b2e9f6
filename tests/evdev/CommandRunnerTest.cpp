/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The frontend's runner starts shell commands as an ordinary user. Running
 * them as another user takes root; without it those cases are skipped.
 */


#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "Settings.h"


namespace {


std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}


bool
WaitForFile(const std::string& path, int milliseconds)
{
	for (int i = 0; i < milliseconds / 10; i++) {
		struct stat info;
		if (stat(path.c_str(), &info) == 0)
			return true;
		usleep(10000);
	}
	return false;
}


TEST(CommandRunner, RefusesRootRootsGroupAndUnknownUsers)
{
	std::string error;
	EXPECT_FALSE(CommandRunner::RunAs("root", &error));
	EXPECT_EQ(error, "commands never run as root; name an ordinary user");
	EXPECT_FALSE(CommandRunner::RunAs("no-such-user-here", &error));
	EXPECT_EQ(error, "there is no user \"no-such-user-here\"");

	// An ordinary user id in root's group has root's files.
	struct passwd wheel = {};
	wheel.pw_name = (char*)"operator";
	wheel.pw_uid = 1234;
	wheel.pw_gid = 0;
	wheel.pw_dir = (char*)"/";
	EXPECT_FALSE(CommandRunner::RunAs(wheel, &error));
	EXPECT_EQ(error, "commands never run with root's group, the group of "
		"\"operator\"; name an ordinary user");

	// Nor one whose primary group is not root's but who is a member of it.
	struct passwd member = wheel;
	member.pw_name = (char*)"admin";
	member.pw_gid = 1234;
	EXPECT_FALSE(CommandRunner::RunAs(member, { 1234, 27, 0 }, &error));
	EXPECT_EQ(error, "commands never run with root's group, and \"admin\" "
		"is a member of it (group 0); name an ordinary user");
}


// A program that runs as the user already starts commands without
// changing user, so they would keep its own groups: refused while those
// hold root's.
TEST(CommandRunner, RefusesToKeepRootsGroupOfItsOwn)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "making a process of another user takes root";
	struct passwd* nobody = getpwnam("nobody");
	if (nobody == NULL)
		GTEST_SKIP() << "no user \"nobody\" here";

	struct Case {
		std::vector<gid_t>	groups;
		gid_t				gid;
		bool				refused;
	};
	for (const Case& each : std::vector<Case>{
			{ { nobody->pw_gid }, nobody->pw_gid, false },
			{ { nobody->pw_gid, 0 }, nobody->pw_gid, true },
			{ {}, 0, true } }) {
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			std::string error;
			if (setgroups(each.groups.size(), each.groups.data()) != 0
				|| setgid(each.gid) != 0 || setuid(nobody->pw_uid) != 0)
				_exit(3);
			bool taken = CommandRunner::RunAs(*nobody, { nobody->pw_gid },
				&error);
			bool told = error.find("root's group") != std::string::npos;
			_exit(taken ? 0 : told ? 1 : 2);
		}
		int status;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		ASSERT_TRUE(WIFEXITED(status));
		EXPECT_EQ(WEXITSTATUS(status), each.refused ? 1 : 0)
			<< each.groups.size() << " groups, group " << each.gid;
	}
}


TEST(CommandRunner, RunsAsTheUserDetachedWithNothingOfOurs)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "running commands as another user takes root";
	struct passwd* nobody = getpwnam("nobody");
	if (nobody == NULL)
		GTEST_SKIP() << "no user \"nobody\" here";

	char folder[] = "/tmp/tandemix-runner-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	chmod(folder, 01777);
	std::string out = std::string(folder) + "/out";
	std::string done = std::string(folder) + "/done";

	std::string error;
	ASSERT_TRUE(CommandRunner::RunAs("nobody", &error)) << error;

	// A descriptor of ours, as the event stream would be, which the command
	// must not have.
	std::string secret = std::string(folder) + "/secret";
	int secretFD = open(secret.c_str(), O_CREAT | O_WRONLY, 0600);
	ASSERT_GE(secretFD, 0);

	// What the command finds: its user, its home, its path, its session,
	// standard streams on /dev/null and none of our descriptors; then it
	// outlives the call.
	std::string command = "a=$(readlink /proc/$$/fd/0); "
		"b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
		"n=$(ls -l /proc/$$/fd | grep -c secret); "
		"{ id -u; id -G; echo \"$HOME\"; echo \"$PATH\"; "
		"ps -o sid= -p $$ | tr -d ' '; echo $a; echo $b; echo $c; echo $n; } "
		"> " + out + ".part; mv " + out + ".part " + out + "; sleep 1; "
		"touch " + done;
	CommandRunner::Run(command.c_str());
	ASSERT_TRUE(WaitForFile(out, 5000));
	EXPECT_FALSE(WaitForFile(done, 0)) << "the runner waited for the command";
	close(secretFD);

	std::istringstream lines(ReadFile(out));
	std::string uid, groups, home, path, session, in, output, errors, count;
	std::getline(lines, uid);
	std::getline(lines, groups);
	std::getline(lines, home);
	std::getline(lines, path);
	std::getline(lines, session);
	std::getline(lines, in);
	std::getline(lines, output);
	std::getline(lines, errors);
	std::getline(lines, count);
	EXPECT_EQ(uid, std::to_string(nobody->pw_uid));
	// The user's groups, none of ours (root's).
	int groupCount = 64;
	std::vector<gid_t> userGroups(groupCount);
	ASSERT_GE(getgrouplist(nobody->pw_name, nobody->pw_gid, userGroups.data(),
		&groupCount), 0);
	std::set<std::string> expectedGroups;
	for (int i = 0; i < groupCount; i++)
		expectedGroups.insert(std::to_string(userGroups[i]));
	std::istringstream groupWords(groups);
	std::set<std::string> commandGroups(
		std::istream_iterator<std::string>(groupWords),
		(std::istream_iterator<std::string>()));
	EXPECT_EQ(commandGroups, expectedGroups) << groups;
	EXPECT_EQ(home, nobody->pw_dir);
	EXPECT_EQ(path, "/usr/local/bin:/usr/bin:/bin");
	EXPECT_NE(session, std::to_string(getsid(0)));
	EXPECT_EQ(in, "/dev/null");
	EXPECT_EQ(output, "/dev/null");
	EXPECT_EQ(errors, "/dev/null");
	EXPECT_EQ(count, "0");

	// It is counted while it runs, and nothing of it is left once it ended.
	EXPECT_EQ(CommandRunner::CountRunning(), 1);
	EXPECT_TRUE(WaitForFile(done, 5000));
	for (int i = 0; i < 500 && CommandRunner::CountRunning() > 0; i++)
		usleep(10000);
	EXPECT_EQ(CommandRunner::CountRunning(), 0);
	EXPECT_EQ(waitpid(-1, NULL, WNOHANG), -1);

	std::string cleanup = std::string("rm -rf ") + folder;
	EXPECT_EQ(system(cleanup.c_str()), 0);
}


// Commands of a user who may or may not be logged in: as root the tests run
// them as "nobody", otherwise as the user running the tests.
class SessionTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		struct passwd* user = geteuid() == 0 ? getpwnam("nobody")
			: getpwuid(geteuid());
		if (user == NULL)
			GTEST_SKIP() << "no user to run commands as";
		fUser = user->pw_name;
		fUid = user->pw_uid;
		fGid = user->pw_gid;

		char folder[] = "/tmp/tandemix-session-XXXXXX";
		ASSERT_NE(mkdtemp(folder), nullptr);
		fFolder = folder;
		chmod(folder, 01777);
		fRuntimeRoot = fFolder + "/run-user";
		fRuntime = fRuntimeRoot + "/" + std::to_string(fUid);
		fSystemdRun = fFolder + "/systemd-run";
		ASSERT_EQ(mkdir(fRuntimeRoot.c_str(), 0755), 0);
		CommandRunner::SetSessionPaths(fRuntimeRoot, fSystemdRun);
		CommandRunner::SetLogger([this](const std::string& line) {
			fLog.push_back(line);
		});
		std::string error;
		ASSERT_TRUE(CommandRunner::RunAs(fUser, &error)) << error;
	}

	void TearDown() override
	{
		CommandRunner::SetSessionPaths("/run/user", "/usr/bin/systemd-run");
		CommandRunner::SetLogger(NULL);
		if (!fFolder.empty()) {
			std::string cleanup = "rm -rf " + fFolder;
			EXPECT_EQ(system(cleanup.c_str()), 0);
		}
	}

	void MakeOwned(const std::string& path)
	{
		if (geteuid() == 0) {
			ASSERT_EQ(chown(path.c_str(), fUid, fGid), 0);
		}
	}

	void MakeFolder(const std::string& path)
	{
		ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
		MakeOwned(path);
	}

	void MakeSocket(const std::string& path)
	{
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		ASSERT_GE(fd, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		ASSERT_LT(path.size(), sizeof(address.sun_path));
		strcpy(address.sun_path, path.c_str());
		ASSERT_EQ(bind(fd, (struct sockaddr*)&address, sizeof(address)), 0);
		close(fd);
		MakeOwned(path);
	}

	// A stand-in for systemd-run (252): it writes its arguments, then runs
	// what follows "--" as the user manager would (its standard streams
	// not systemd-run's), after the manager's own
	// expansion of a unit's command line: "$$" is "$", "${NAME}" the value
	// of the variable in one word, "$NAME" as a word of its own the value
	// split at white space. A refusing one says what systemd-run says when
	// the manager refuses the unit, and fails.
	enum { kRuns, kRefuses };
	void MakeSystemdRun(mode_t mode, int kind = kRuns)
	{
		std::ofstream script(fSystemdRun);
		script << "#!/usr/bin/env python3\n"
			"import os, re, sys\n"
			"folder = '" << fFolder << "'\n"
			"args = sys.argv[1:]\n"
			"with open(folder + '/arguments.part', 'w') as out:\n"
			"    out.write(''.join(a + '\\n' for a in args))\n"
			"os.rename(folder + '/arguments.part', folder + '/arguments')\n"
			"if " << (kind == kRefuses ? "True" : "False") << ":\n"
			"    print('Failed to start transient service unit: Access "
				"denied', file=sys.stderr)\n"
			"    sys.exit(1)\n"
			"def expand(word):\n"
			"    name = re.fullmatch(r'\\$([A-Za-z_][A-Za-z0-9_]*)', word)\n"
			"    if name:\n"
			"        return os.environ.get(name.group(1), '').split()\n"
			"    out, i = '', 0\n"
			"    while i < len(word):\n"
			"        if word.startswith('$$', i):\n"
			"            out, i = out + '$', i + 2\n"
			"        elif word.startswith('${', i) and '}' in word[i:]:\n"
			"            end = word.index('}', i)\n"
			"            out += os.environ.get(word[i + 2:end], '')\n"
			"            i = end + 1\n"
			"        else:\n"
			"            out, i = out + word[i], i + 1\n"
			"    return [out]\n"
			"command = args[args.index('--') + 1:]\n"
			"argv = [part for word in command for part in expand(word)]\n"
			"null = os.open('/dev/null', os.O_RDWR)\n"
			"for fd in (0, 1, 2):\n"
			"    os.dup2(null, fd)\n"
			"os.execv(argv[0], argv)\n";
		script.close();
		chmod(fSystemdRun.c_str(), mode);
	}

	void MakeManager(int kind = kRuns)
	{
		MakeFolder(fRuntime);
		MakeFolder(fRuntime + "/systemd");
		MakeSocket(fRuntime + "/systemd/private");
		MakeSystemdRun(0755, kind);
	}

	// Runs \a command and waits for it to end.
	void RunToEnd(const std::string& command)
	{
		CommandRunner::Run(command.c_str());
		for (int i = 0; i < 500 && CommandRunner::CountRunning() > 0; i++)
			usleep(10000);
		EXPECT_EQ(CommandRunner::CountRunning(), 0) << command;
	}

	// Runs \a command, which writes into out, and gives what it wrote.
	std::string RunForOutput(const std::string& command)
	{
		std::string out = fFolder + "/out";
		unlink(out.c_str());
		std::string line = "{ " + command + "; } > " + out + ".part; mv "
			+ out + ".part " + out;
		CommandRunner::Run(line.c_str());
		EXPECT_TRUE(WaitForFile(out, 5000)) << command;
		return ReadFile(out);
	}

	std::string				fUser;
	uid_t					fUid = 0;
	gid_t					fGid = 0;
	std::string				fFolder;
	std::string				fRuntimeRoot;
	std::string				fRuntime;
	std::string				fSystemdRun;
	std::vector<std::string> fLog;
};


const char* const kSessionVariables = "echo \"x$XDG_RUNTIME_DIR\"; "
	"echo \"x$DBUS_SESSION_BUS_ADDRESS\"";


TEST_F(SessionTest, NoSessionNoSessionVariables)
{
	EXPECT_EQ(RunForOutput(kSessionVariables), "x\nx\n");
	EXPECT_TRUE(fLog.empty());
}


TEST_F(SessionTest, TheRuntimeFolderAndTheBusOfTheUser)
{
	MakeFolder(fRuntime);
	EXPECT_EQ(RunForOutput(kSessionVariables), "x" + fRuntime + "\nx\n");

	MakeSocket(fRuntime + "/bus");
	EXPECT_EQ(RunForOutput(kSessionVariables), "x" + fRuntime
		+ "\nxunix:path=" + fRuntime + "/bus\n");
	// The user manager's socket without systemd-run: the shell, as above.
	MakeFolder(fRuntime + "/systemd");
	MakeSocket(fRuntime + "/systemd/private");
	EXPECT_EQ(RunForOutput("echo ok"), "ok\n");
	EXPECT_FALSE(WaitForFile(fFolder + "/arguments", 0));
	EXPECT_TRUE(fLog.empty());
}


TEST_F(SessionTest, ThroughTheUserManagerWhenItRuns)
{
	MakeManager();
	EXPECT_EQ(RunForOutput(kSessionVariables), "x" + fRuntime + "\nx\n");
	std::string out = fFolder + "/out";
	EXPECT_EQ(ReadFile(fFolder + "/arguments"), "--user\n--quiet\n"
		"--collect\n--wait\n--description=Tandemix chord command\n--\n"
		"/bin/sh\n-c\n{ echo \"x$$XDG_RUNTIME_DIR\"; "
		"echo \"x$$DBUS_SESSION_BUS_ADDRESS\"; } > " + out + ".part; mv "
		+ out + ".part " + out + "\n");
	EXPECT_TRUE(fLog.empty());
}


// The shell gets each command byte for byte as it was written, through
// the user manager, which expands "$", as without it.
TEST_F(SessionTest, TheShellGetsTheCommandAsWritten)
{
	std::string out = fFolder + "/out";
	std::string head = "cat /proc/$$/cmdline > " + out + ".part; mv " + out
		+ ".part " + out;
	std::vector<std::string> commands = {
		head + " # $ $$ $$$$ ${HOME} $HOME ${ $(id) `id`",
		head + " # 'single' \"double\" \\ \\\\ \\$HOME \\n",
		head + "\n# a second line, $$ and ${PATH}\n\n",
		head + "\n: '${HOME}' \"$$\" $HOME",
	};
	std::string longest = head + " #";
	longest.append(kCommandSize - 1 - longest.size(), '$');
	commands.push_back(longest);

	for (bool manager : { false, true }) {
		if (manager)
			MakeManager();
		for (const std::string& command : commands) {
			unlink(out.c_str());
			CommandRunner::Run(command.c_str());
			ASSERT_TRUE(WaitForFile(out, 5000)) << command;
			EXPECT_EQ(ReadFile(out), std::string("/bin/sh\0-c\0", 11)
				+ command + std::string(1, '\0')) << manager;
		}
		// What this command prints: the shell's process
		// number, and a text in single quotes as it stands.
		std::string printed = RunForOutput("printf '%s|%s' \"$$\" '${HOME}'");
		EXPECT_NE(printed.find_first_of("0123456789"), std::string::npos);
		EXPECT_EQ(printed.substr(printed.find('|')), "|${HOME}") << manager;
	}
	EXPECT_TRUE(fLog.empty());
}


TEST_F(SessionTest, AStartThatFailsIsLogged)
{
	MakeFolder(fRuntime);
	MakeFolder(fRuntime + "/systemd");
	MakeSocket(fRuntime + "/systemd/private");
	MakeSystemdRun(0644);

	RunToEnd("true");
	ASSERT_EQ(fLog.size(), 1u);
	EXPECT_EQ(fLog[0], "command cannot start " + fSystemdRun
		+ ": Permission denied: true");
}


// A command that fails says which and why, once, however often it runs;
// many failures at once say only a few lines.
TEST_F(SessionTest, FailuresAreSaidOnceACommandWithWhy)
{
	for (int i = 0; i < 3; i++)
		RunToEnd("no-such-program-here --help");
	RunToEnd("kill -KILL $$");
	RunToEnd("exit 3");
	RunToEnd("true");
	EXPECT_EQ(fLog, std::vector<std::string>({
		"command failed: exit status 127 (no such program): "
			"no-such-program-here --help",
		"command failed: ended by signal 9 (Killed): kill -KILL $$",
		"command failed: exit status 3: exit 3" }));

	// Through the user manager: what the shell says, or systemd-run.
	fLog.clear();
	MakeManager();
	RunToEnd("another-missing-program");
	MakeSystemdRun(0755, kRefuses);
	RunToEnd("true");
	RunToEnd("true");
	EXPECT_EQ(fLog, std::vector<std::string>({
		"command failed through the user manager: exit status 127 (no such "
			"program): another-missing-program",
		"command failed through the user manager: systemd-run: Failed to "
			"start transient service unit: Access denied (exit status 1): "
			"true" }));

	// A burst of failing commands, each a different one.
	std::string error;
	ASSERT_TRUE(CommandRunner::RunAs(fUser, &error)) << error;
	fLog.clear();
	for (int i = 0; i < 12; i++)
		RunToEnd("exit " + std::to_string(i + 1));
	EXPECT_EQ(fLog.size(), 5u);
}


TEST_F(SessionTest, AtMostAFewRunAtOnce)
{
	std::string go = fFolder + "/go";
	// They also end when the folder goes, should the test stop early.
	std::string wait = "while [ ! -e " + go + " ] && [ -d " + fFolder
		+ " ]; do sleep 0.02; done";
	for (int i = 0; i < CommandRunner::kMaxRunning; i++)
		CommandRunner::Run(wait.c_str());
	EXPECT_EQ(CommandRunner::CountRunning(), CommandRunner::kMaxRunning);
	EXPECT_TRUE(fLog.empty());

	CommandRunner::Run("echo one too many");
	ASSERT_EQ(fLog.size(), 1u);
	EXPECT_EQ(fLog[0], "not started, 4 commands are still running: "
		"echo one too many");
	EXPECT_EQ(CommandRunner::CountRunning(), CommandRunner::kMaxRunning);

	// Once they have ended, commands start again.
	std::ofstream(go).close();
	for (int i = 0; i < 500 && CommandRunner::CountRunning() > 0; i++)
		usleep(10000);
	EXPECT_EQ(CommandRunner::CountRunning(), 0);
	EXPECT_EQ(RunForOutput("echo again"), "again\n");
	EXPECT_EQ(fLog.size(), 1u);
}


}	// namespace
