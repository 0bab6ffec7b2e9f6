/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "WriteAll.h"

#include <errno.h>
#include <unistd.h>


bool
WriteAll(int fd, const void* bytes, size_t size)
{
	const char* next = static_cast<const char*>(bytes);
	while (size > 0) {
		ssize_t written = write(fd, next, size);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		next += written;
		size -= (size_t)written;
	}
	return true;
}
