/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Preloaded into a program under test: when the program opens the file
 * named by TANDEMIX_RAISE_ON_OPEN ("SIGNAL:PATH") for the first time, the
 * signal is sent to the program first, at that moment and no other.
 */


#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>


typedef int (*OpenFunction)(const char*, int, ...);


static void
RaiseFor(const char* path)
{
	static bool sRaised = false;
	const char* wanted = getenv("TANDEMIX_RAISE_ON_OPEN");
	if (sRaised || wanted == NULL || path == NULL)
		return;
	const char* colon = strchr(wanted, ':');
	if (colon == NULL || strcmp(colon + 1, path) != 0)
		return;
	sRaised = true;
	raise(atoi(wanted));
}


static int
CallOpen(const char* name, const char* path, int flags, mode_t mode)
{
	RaiseFor(path);
	OpenFunction real = (OpenFunction)dlsym(RTLD_NEXT, name);
	return real(path, flags, mode);
}


extern "C" int
open(const char* path, int flags, ...)
{
	va_list list;
	va_start(list, flags);
	mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0
		? (mode_t)va_arg(list, int) : 0;
	va_end(list);
	return CallOpen("open", path, flags, mode);
}


extern "C" int
open64(const char* path, int flags, ...)
{
	va_list list;
	va_start(list, flags);
	mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0
		? (mode_t)va_arg(list, int) : 0;
	va_end(list);
	return CallOpen("open64", path, flags, mode);
}
