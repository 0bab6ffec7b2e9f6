/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <stddef.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "Reload.h"
#include "ShellSupport.h"


namespace {

// A process of a proc file system: its name, its signal masks and its
// owner (the asker by default).
void
AddProcess(const TempFolder& proc, pid_t pid, const char* name,
	const char* blocked, const char* caught, uid_t owner = geteuid())
{
	std::string folder = proc.File(std::to_string(pid));
	mkdir(folder.c_str(), 0755);
	std::ofstream(folder + "/comm") << name << "\n";
	std::ofstream(folder + "/status") << "Name:\t" << name << "\n"
		"Uid:\t" << owner << "\t" << owner << "\t" << owner << "\t" << owner
		<< "\nSigQ:\t0/63000\nSigPnd:\t0000000000000000\n"
		"SigBlk:\t" << blocked << "\nSigIgn:\t0000000000000000\n"
		"SigCgt:\t" << caught << "\n";
}

}	// namespace


// The processes --reload signals: tandemix-evdev by name, only those whom
// SIGHUP does not end (they block it for their loop, or catch it), only
// root's or the asker's, and never the one asking.
TEST(Reload, FindsTheRunningProgramsThatSighupDoesNotEnd)
{
	TempFolder proc;
	AddProcess(proc, 100, "tandemix-evdev", "0000000000004003",
		"0000000000000000");
	AddProcess(proc, 7, "tandemix-evdev", "0000000000000000",
		"0000000180000001");
	// Starting or checking: SIGHUP would end it.
	AddProcess(proc, 200, "tandemix-evdev", "0000000000000000",
		"0000000000000000");
	AddProcess(proc, 300, "udevmon", "0000000000000001", "0000000000000000");
	AddProcess(proc, 400, "tandemix-evdevx", "0000000000000001",
		"0000000000000000");
	AddProcess(proc, getpid(), "tandemix-evdev", "0000000000000001",
		"0000000000000000");
	// Another user's program of that name, and root's.
	AddProcess(proc, 500, "tandemix-evdev", "0000000000000001",
		"0000000000000000", geteuid() + 1);
	AddProcess(proc, 600, "tandemix-evdev", "0000000000000001",
		"0000000000000000", 0);
	mkdir(proc.File("self").c_str(), 0755);
	std::ofstream(proc.File("uptime")) << "1.0 1.0\n";

	EXPECT_EQ(Reload::FindRunning(proc.Path()),
		std::vector<pid_t>({ 7, 100, 600 }));
	EXPECT_TRUE(Reload::IsRunning(100, proc.Path()));
	EXPECT_FALSE(Reload::IsRunning(500, proc.Path()));
	EXPECT_FALSE(Reload::IsRunning(200, proc.Path()));
	EXPECT_FALSE(Reload::IsRunning(getpid(), proc.Path()));
	EXPECT_FALSE(Reload::IsRunning(999, proc.Path()));
	EXPECT_TRUE(Reload::FindRunning(proc.File("none")).empty());
}


// A reply goes only to the process that sent SIGHUP: a listener on that
// process's name that another process made (any user can take an abstract
// name) gets nothing.
TEST(Reload, RepliesOnlyToTheProcessThatSignalled)
{
	pid_t other = getppid();
	int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(listener, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	int length = snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1,
		"tandemix-evdev/reload/%ld", (long)other);
	ASSERT_EQ(bind(listener, (struct sockaddr*)&address,
		offsetof(struct sockaddr_un, sun_path) + 1 + length), 0);
	ASSERT_EQ(listen(listener, 4), 0);

	Reload::Reply(other, true, { "read s.json again" });
	int connection = accept(listener, NULL, NULL);
	ASSERT_GE(connection, 0);
	char buffer[256];
	EXPECT_EQ(read(connection, buffer, sizeof(buffer)), 0);
	close(connection);
	close(listener);

	// Nobody listening (pkill -HUP) is no fault.
	Reload::Reply(other, true, { "read s.json again" });
	Reload::Reply(0, true, { "read s.json again" });
}


// What an answer says is shown on the asker's terminal: control characters
// that reach it, from a program that writes its own reply, come out escaped.
TEST(Reload, AnswersAreShownWithoutControlCharacters)
{
	sigset_t hangup, before;
	sigemptyset(&hangup);
	sigaddset(&hangup, SIGHUP);
	ASSERT_EQ(sigprocmask(SIG_BLOCK, &hangup, &before), 0);
	pid_t asker = getpid();
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		int signal;
		sigwait(&hangup, &signal);
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		int length = snprintf(address.sun_path + 1,
			sizeof(address.sun_path) - 1, "tandemix-evdev/reload/%ld",
			(long)asker);
		const char kReply[] = "took\nread s.json \x1b]0;again\a\n";
		if (connect(fd, (struct sockaddr*)&address,
				offsetof(struct sockaddr_un, sun_path) + 1 + length) != 0
			|| write(fd, kReply, sizeof(kReply) - 1) < 0)
			_exit(1);
		_exit(0);
	}
	sigprocmask(SIG_SETMASK, &before, NULL);

	std::vector<Reload::Answer> answers;
	std::string error;
	EXPECT_TRUE(Reload::Request({ child }, 3000, &answers, &error)) << error;
	waitpid(child, NULL, 0);
	ASSERT_EQ(answers.size(), 1u);
	EXPECT_EQ(answers[0].outcome, Reload::Answer::kTook);
	ASSERT_EQ(answers[0].lines.size(), 1u);
	EXPECT_EQ(answers[0].lines[0].find_first_of("\x1b\a"), std::string::npos)
		<< answers[0].lines[0];
	EXPECT_NE(answers[0].lines[0].find("read s.json"), std::string::npos);
}
