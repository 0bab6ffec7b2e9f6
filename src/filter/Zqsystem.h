/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _ZQSYSTEM_H
#define _ZQSYSTEM_H


#include <SupportDefs.h>


// Runs a command line through the system shell on a detached thread of low
// priority and returns at once, without waiting for it.
void Zqsystem(char* incommand);

// The thread body: runs the command, then frees its copy.
int32 Zqsystemthreadproc(char* command);


#endif	// _ZQSYSTEM_H
