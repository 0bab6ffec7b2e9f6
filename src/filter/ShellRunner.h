/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SHELL_RUNNER_H
#define _SHELL_RUNNER_H


// The filter hands every chord command that is none of its keywords to
// RunShellCommand, which must return at once. Each program links exactly one
// definition, the runner its build names (tandemix_link_filter's RUNNER):
// the add-on's is Zqsystem (ShellRunner.cpp); the Linux frontend, the replay
// tool and the tests have their own.
void RunShellCommand(char* command);

// Returns once no thread the runner started is still in the program's code.
// The filter's destructor calls it: the input server unloads the add-on
// right after deleting the filter.
void WaitForShellCommands();


#endif	// _SHELL_RUNNER_H
