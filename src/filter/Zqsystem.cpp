/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Zqsystem.h"

#include <OS.h>

#include <stdlib.h>
#include <string.h>


static const size_t kCommandCopySize = 255;
	// 254 characters and the terminating NUL


static status_t
run_command_thread(void* data)
{
	return Zqsystemthreadproc(static_cast<char*>(data));
}


void
Zqsystem(char* incommand)
{
	// The thread gets its own copy: the caller's string may change or go
	// away while the command runs.
	char* command = static_cast<char*>(malloc(kCommandCopySize));
	if (command == NULL)
		return;
	strncpy(command, incommand, kCommandCopySize - 1);
	command[kCommandCopySize - 1] = '\0';

	thread_id thread = spawn_thread(run_command_thread, "ownthreadsystem",
		B_LOW_PRIORITY, command);
	if (thread < 0) {
		free(command);
		return;
	}
	resume_thread(thread);
}


int32
Zqsystemthreadproc(char* command)
{
	system(command);
	free(command);
	return 0;
}
