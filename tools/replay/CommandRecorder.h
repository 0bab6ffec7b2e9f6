/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_RECORDER_H
#define _COMMAND_RECORDER_H


#include <string>
#include <vector>


typedef void (*command_runner)(char* command);


// The replay tool's stand-in for the shell runner notes every command line
// the filter hands over, and passes it on to the runner set here (none by
// default, so nothing runs).
void RecordShellCommand(char* command);

void SetShellCommandRunner(command_runner runner);
bool ShellCommandsRun();

// The commands noted since the last call, in order.
std::vector<std::string> TakeRecordedCommands();


#endif	// _COMMAND_RECORDER_H
