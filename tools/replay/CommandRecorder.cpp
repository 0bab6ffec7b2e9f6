/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "CommandRecorder.h"

#include <string.h>


static std::vector<std::string> sCommands;
static command_runner sRunner = NULL;


void
RecordShellCommand(char* command)
{
	sCommands.emplace_back(command);
	if (sRunner != NULL)
		sRunner(command);
}


void
SetShellCommandRunner(command_runner runner)
{
	sRunner = runner;
}


bool
ShellCommandsRun()
{
	return sRunner != NULL;
}


std::vector<std::string>
TakeRecordedCommands()
{
	std::vector<std::string> commands;
	commands.swap(sCommands);
	return commands;
}
