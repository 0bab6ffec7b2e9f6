/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RECORDING_ZQSYSTEM_H
#define _RECORDING_ZQSYSTEM_H


#include <SupportDefs.h>

#include <string>


// Programs linked with RecordingZqsystem.cpp in place of the real runner get
// a Zqsystem() that runs nothing: it only keeps count of the command lines
// it is handed and the last of them.
namespace RecordedCommands {

void			Clear();
int32			Count();
const std::string& Last();
// Whether every command handed over ended within the size of a settings
// command (254 characters and the NUL).
bool			AllTerminated();

}	// namespace RecordedCommands


#endif	// _RECORDING_ZQSYSTEM_H
