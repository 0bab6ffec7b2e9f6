/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ShellRunner.h"

#include "Zqsystem.h"


// The add-on runs shell commands detached, on a thread of their own.
void
RunShellCommand(char* command)
{
	Zqsystem(command);
}


void
WaitForShellCommands()
{
	WaitForCommandThreads();
}
