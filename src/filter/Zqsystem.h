/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _ZQSYSTEM_H
#define _ZQSYSTEM_H


#include <SupportDefs.h>


// Runs a command line through the system shell in the background and returns
// at once, without waiting for it: a detached thread of low priority starts
// the shell as a process of its own and ends as soon as that process exists.
void Zqsystem(char* incommand);

// The thread body: starts the shell on the command, then frees its copy.
int32 Zqsystemthreadproc(char* command);

// Waits until every thread Zqsystem() started has left the add-on's code,
// which each does within milliseconds, once its shell process exists; the
// add-on's runner seam waits with it when the filter goes, before the
// add-on can be unloaded.
void WaitForCommandThreads();


#endif	// _ZQSYSTEM_H
