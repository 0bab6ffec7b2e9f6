/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "RecordingRunner.h"

#include <string.h>

#include "Settings.h"
#include "ShellRunner.h"


namespace {

int32 sCount = 0;
bool sAllTerminated = true;
std::string sLast;

}	// namespace


void
RunShellCommand(char* incommand)
{
	sCount++;
	// The filter hands over a settings entry: it must end inside it.
	const void* end = memchr(incommand, '\0', kCommandSize);
	if (end == NULL) {
		sAllTerminated = false;
		sLast.assign(incommand, kCommandSize);
	} else
		sLast.assign(incommand, (const char*)end - incommand);
}


// Starts no thread: nothing to wait for.
void
WaitForShellCommands()
{
}


namespace RecordedCommands {

void
Clear()
{
	sCount = 0;
	sAllTerminated = true;
	sLast.clear();
}


int32
Count()
{
	return sCount;
}


const std::string&
Last()
{
	return sLast;
}


bool
AllTerminated()
{
	return sAllTerminated;
}

}	// namespace RecordedCommands
