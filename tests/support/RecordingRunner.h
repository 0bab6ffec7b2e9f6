/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RECORDING_RUNNER_H
#define _RECORDING_RUNNER_H


#include <SupportDefs.h>

#include <string>


// The shell runner of programs that name RUNNER recording (tests and
// fuzzers): its RunShellCommand() runs nothing, it only keeps count of the
// command lines it is handed and the last of them.
namespace RecordedCommands {

void			Clear();
int32			Count();
const std::string& Last();
// Whether every command handed over ended within the size of a settings
// command (254 characters and the NUL).
bool			AllTerminated();

}	// namespace RecordedCommands


#endif	// _RECORDING_RUNNER_H
