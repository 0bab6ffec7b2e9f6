/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Preloaded into a program under test: counts the allocations it makes from
 * its first call of poll() on, which is where tandemix-evdev's loop begins,
 * and fails the Nth of them, once (TANDEMIX_FAIL_ALLOCATION=N). With
 * TANDEMIX_COUNT_ALLOCATIONS=FILE it writes how many there were into FILE
 * at exit; with TANDEMIX_FAIL_TRACE set, the calls that made the failing
 * allocation go to standard error.
 */


#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>


extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);


typedef int (*PollFunction)(struct pollfd*, nfds_t, int);

static PollFunction sPoll;
static bool sCounting;
static long sCount;
static long sFailAt = -1;
static const char* sCountFile;
static bool sTrace;


__attribute__((constructor)) static void
Start()
{
	sPoll = (PollFunction)dlsym(RTLD_NEXT, "poll");
	const char* failAt = getenv("TANDEMIX_FAIL_ALLOCATION");
	if (failAt != NULL)
		sFailAt = atol(failAt);
	sCountFile = getenv("TANDEMIX_COUNT_ALLOCATIONS");
	sTrace = getenv("TANDEMIX_FAIL_TRACE") != NULL;
	if (sTrace) {
		// The first call loads what backtrace() needs, allocating.
		void* calls[4];
		backtrace(calls, 4);
	}
}


__attribute__((destructor)) static void
End()
{
	if (sCountFile == NULL)
		return;
	int fd = open(sCountFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (fd < 0)
		return;
	char text[32];
	int length = snprintf(text, sizeof(text), "%ld\n", sCount);
	ssize_t written = write(fd, text, (size_t)length);
	(void)written;
	close(fd);
}


// Whether this allocation is the one to fail.
static bool
Fails()
{
	if (!sCounting)
		return false;
	if (++sCount != sFailAt)
		return false;
	if (sTrace) {
		void* calls[32];
		backtrace_symbols_fd(calls, backtrace(calls, 32), STDERR_FILENO);
	}
	errno = ENOMEM;
	return true;
}


extern "C" int
poll(struct pollfd* descriptors, nfds_t count, int timeout)
{
	sCounting = true;
	return sPoll(descriptors, count, timeout);
}


extern "C" void*
malloc(size_t size)
{
	return Fails() ? NULL : __libc_malloc(size);
}


extern "C" void*
calloc(size_t count, size_t size)
{
	return Fails() ? NULL : __libc_calloc(count, size);
}


extern "C" void*
realloc(void* pointer, size_t size)
{
	return Fails() ? NULL : __libc_realloc(pointer, size);
}


extern "C" int
posix_memalign(void** pointer, size_t alignment, size_t size)
{
	if (Fails())
		return ENOMEM;
	*pointer = __libc_memalign(alignment, size);
	return *pointer != NULL ? 0 : ENOMEM;
}


extern "C" void*
aligned_alloc(size_t alignment, size_t size)
{
	return Fails() ? NULL : __libc_memalign(alignment, size);
}


extern "C" void*
memalign(size_t alignment, size_t size)
{
	return Fails() ? NULL : __libc_memalign(alignment, size);
}
