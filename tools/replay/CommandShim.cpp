/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// The filter's shell runner as the replay tool links it: every command is
// recorded, and run only when the user asks for it. The real runner is built
// into the tool a second time under the name RealZqsystem; its thread body
// Zqsystemthreadproc keeps its name and comes from there.


#include "Zqsystem.h"

#include "CommandRecorder.h"


void
Zqsystem(char* incommand)
{
	RecordShellCommand(incommand);
}
