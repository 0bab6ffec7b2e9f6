/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "PipeBuffer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>


// The most an unprivileged process may ask for, 0 when not known.
static size_t
PipeMaxSize()
{
	FILE* file = fopen("/proc/sys/fs/pipe-max-size", "re");
	if (file == NULL)
		return 0;
	unsigned long size = 0;
	if (fscanf(file, "%lu", &size) != 1)
		size = 0;
	fclose(file);
	return size;
}


size_t
RaisePipeBuffer(int fd, size_t size)
{
	struct stat info;
	if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
		return 0;
	int current = fcntl(fd, F_GETPIPE_SZ);
	if (current < 0)
		return 0;
	if ((size_t)current >= size)
		return (size_t)current;

	// Beyond pipe-max-size only a privileged process may go, and every
	// process only as far as its user's pipes may take memory; the kernel
	// says EPERM for both.
	int raised = fcntl(fd, F_SETPIPE_SZ, (int)size);
	if (raised < 0) {
		size_t allowed = PipeMaxSize();
		if (allowed > (size_t)current && allowed < size)
			raised = fcntl(fd, F_SETPIPE_SZ, (int)allowed);
	}
	return raised > current ? (size_t)raised : (size_t)current;
}
