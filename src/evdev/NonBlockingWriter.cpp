/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "NonBlockingWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>


// Writes to a descriptor without waiting for its reader, by means that Open() picks from the
// descriptor's kind. Sockets get flags on each send, regular files are written as they are, and
// pipes and character devices are opened anew where possible.
NonBlockingWriter::NonBlockingWriter()
	:
	fFD(-1),
	fOwnFD(-1),
	fSocket(false)
{
}


NonBlockingWriter::~NonBlockingWriter()
{
	// The descriptor passed to Open() is left to the caller.
	if (fOwnFD >= 0)
		close(fOwnFD);
}


bool
NonBlockingWriter::Open(int fd)
{
	struct stat info;
	if (fstat(fd, &info) != 0)
		return false;

	fFD = fd;
	if (S_ISSOCK(info.st_mode)) {
		fSocket = true;
		return true;
	}
	if (S_ISREG(info.st_mode))
		return true;

	// O_NONBLOCK belongs to the open file description, which other processes may share; a fresh
	// one keeps the flag off theirs.
	if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
		char path[32];
		snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
		int flags = fcntl(fd, F_GETFL);
		int own = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY
			| (flags >= 0 ? (flags & O_APPEND) : 0));
		if (own >= 0) {
			struct stat ownInfo;
			if (fstat(own, &ownInfo) == 0 && ownInfo.st_dev == info.st_dev
				&& ownInfo.st_ino == info.st_ino) {
				fFD = fOwnFD = own;
				return true;
			}
			close(own);
		}
	}

	int flags = fcntl(fd, F_GETFL);
	return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}


ssize_t
NonBlockingWriter::Write(const void* bytes, size_t size)
{
	while (true) {
		ssize_t written = fSocket
			? send(fFD, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL)
			: write(fFD, bytes, size);
		if (written >= 0)
			return written;
		if (errno == EINTR)
			continue;
		// Full for now: 0 lets the caller keep the bytes and retry.
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			return 0;
		return -1;
	}
}
