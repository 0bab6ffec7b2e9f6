/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ProgramFixture.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>


// Runs a program as a child behind three pipes, feeds it records and gathers what it writes.
// Reading goes through _Poll, which ReadRecords, WaitForError and Wait repeat until they have what
// they want or a deadline on the monotonic clock passes. It adds to shared buffers, so output read
// while waiting for a message is kept for later calls. fStatus stays -1 until Wait has collected
// the child, and the destructor kills a child that is still running.
static int64
Now()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


RunningProgram::RunningProgram(const std::vector<std::string>& arguments,
	uint32 flags)
	:
	fStatus(-1),
	fReadOutput(true),
	fReadErrors(true)
{
	int input[2];
	int output[2];
	int errors[2];
	// Close-on-exec keeps the test's own pipe ends out of the program; with a copy of its input's
	// write end it would never see the end of input. The dup2 copies do not carry the flag and
	// stay open.
	if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0
		|| pipe2(errors, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe");

	fPID = fork();
	if (fPID == 0) {
		dup2(input[0], 0);
		dup2(output[1], 1);
		dup2(errors[1], 2);
		std::vector<char*> argv;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(NULL);
		execv(argv[0], argv.data());
		_exit(127);
	}
	close(input[0]);
	// The flag belongs to the open pipe end, which the child shares, so setting it here changes
	// the child's standard output.
	if ((flags & kNonBlockingOutput) != 0)
		fcntl(output[1], F_SETFL, O_NONBLOCK);
	close(output[1]);
	close(errors[1]);
	fInput = input[1];
	fOutput = output[0];
	fErrorFD = errors[0];
	// _Poll reads until nothing is left, which on a blocking pipe would hang.
	fcntl(fOutput, F_SETFL, O_NONBLOCK);
	fcntl(fErrorFD, F_SETFL, O_NONBLOCK);
	signal(SIGPIPE, SIG_IGN);
}


RunningProgram::~RunningProgram()
{
	// Without a collected status the child gets 100 ms to end, then is killed and waited for, so
	// no zombie stays.
	if (fStatus == -1 && Wait(100) == -1) {
		kill(fPID, SIGKILL);
		waitpid(fPID, NULL, 0);
	}
	CloseInput();
	CloseOutput();
	close(fErrorFD);
}


void
RunningProgram::Write(const std::vector<InputRecord>& records)
{
	size_t size = records.size() * sizeof(InputRecord);
	ssize_t written = write(fInput, records.data(), size);
	// A program that has already ended (a bad settings file stops it before
	// it reads) takes no input; its status and what it wrote tell the test.
	if (written < 0 && errno == EPIPE)
		return;
	if (written != (ssize_t)size)
		throw std::runtime_error("write");
}


size_t
RunningProgram::WriteWhatFits(const std::vector<InputRecord>& records)
{
	int flags = fcntl(fInput, F_GETFL);
	fcntl(fInput, F_SETFL, flags | O_NONBLOCK);
	const char* bytes = reinterpret_cast<const char*>(records.data());
	size_t size = records.size() * sizeof(InputRecord);
	size_t done = 0;
	while (done < size) {
		ssize_t written = write(fInput, bytes + done, size - done);
		if (written <= 0)
			break;
		done += (size_t)written;
	}
	fcntl(fInput, F_SETFL, flags);
	return done;
}


void
RunningProgram::CloseInput()
{
	if (fInput >= 0)
		close(fInput);
	fInput = -1;
}


void
RunningProgram::CloseOutput()
{
	if (fOutput >= 0)
		close(fOutput);
	fOutput = -1;
}


void
RunningProgram::Signal(int number)
{
	kill(fPID, number);
}


const std::vector<InputRecord>&
RunningProgram::ReadRecords(size_t count, int timeout)
{
	int64 deadline = Now() + timeout;
	while (fRecords.size() < count && Now() < deadline)
		_Poll((int)(deadline - Now()));
	return fRecords;
}


bool
RunningProgram::WaitForError(const std::string& text, int timeout)
{
	int64 deadline = Now() + timeout;
	while (fErrors.find(text) == std::string::npos && Now() < deadline)
		_Poll((int)(deadline - Now()));
	return fErrors.find(text) != std::string::npos;
}


int
RunningProgram::Wait(int timeout)
{
	int64 deadline = Now() + timeout;
	while (fStatus == -1) {
		int status;
		pid_t result = waitpid(fPID, &status, WNOHANG);
		if (result == fPID) {
			// An end by signal is told as shells do: SIGKILL, 9, gives 137.
			fStatus = WIFEXITED(status) ? WEXITSTATUS(status)
				: 128 + WTERMSIG(status);
			break;
		}
		if (Now() >= deadline)
			return -1;
		_Poll(10);
	}
	// Fetches what was written between the last poll and the end.
	_Poll(0);
	return fStatus;
}


void
RunningProgram::_Poll(int timeout)
{
	// poll skips a negative descriptor, so an unread pipe cannot wake it.
	struct pollfd watched[2] = {
		{ fReadOutput ? fOutput : -1, POLLIN, 0 },
		{ fReadErrors ? fErrorFD : -1, POLLIN, 0 },
	};
	if (poll(watched, 2, timeout < 0 ? 0 : timeout) <= 0)
		return;

	char buffer[65536];
	ssize_t bytes;
	if (fOutput >= 0 && fReadOutput) {
		while ((bytes = read(fOutput, buffer, sizeof(buffer))) > 0)
			fOutputBytes.append(buffer, bytes);
		// A read may end inside a record: of 50 bytes, two records of 24 are given and 2 bytes
		// wait for the rest.
		size_t whole = fOutputBytes.size() / sizeof(InputRecord);
		fRecords.resize(whole);
		if (whole > 0) {
			memcpy(fRecords.data(), fOutputBytes.data(),
				whole * sizeof(InputRecord));
		}
	}
	while (fReadErrors
		&& (bytes = read(fErrorFD, buffer, sizeof(buffer))) > 0)
		fErrors.append(buffer, bytes);
}
