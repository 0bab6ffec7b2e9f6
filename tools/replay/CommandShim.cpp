/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// The filter's shell runner as the replay tool links it: every command is
// recorded, and handed on to the add-on's runner, Zqsystem, only when the
// user asks for it (SetShellCommandRunner).


#include "ShellRunner.h"

#include "CommandRecorder.h"
#include "Zqsystem.h"


void
RunShellCommand(char* command)
{
	RecordShellCommand(command);
}


// The commands the user asked to run are Zqsystem's.
void
WaitForShellCommands()
{
	WaitForCommandThreads();
}
