/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _PROGRAM_FIXTURE_H
#define _PROGRAM_FIXTURE_H


#include <sys/types.h>

#include <string>
#include <vector>

#include "InputRecords.h"


/*!	tandemix-evdev running as a process of its own, fed and read through
	pipes, as udevmon runs it between interception and uinput.
*/
class RunningProgram {
public:
			enum {
				kNonBlockingOutput = 1
					// its standard output does not block
			};

								RunningProgram(
									const std::vector<std::string>& arguments,
									uint32 flags = 0);
								~RunningProgram();

			void				Write(const std::vector<InputRecord>& records);
			// Writes as much of \a records as the pipe takes now; returns
			// how many bytes went.
			size_t				WriteWhatFits(
									const std::vector<InputRecord>& records);
			void				CloseInput();
			void				CloseOutput();
			void				Signal(int signal);
			pid_t				PID() const { return fPID; }
			// The test's ends of the pipes to its standard input and output.
			int					InputPipe() const { return fInput; }
			int					OutputPipe() const { return fOutput; }
			// From now on its output, or its standard error, is not read: a
			// reader that stopped reading.
			void				StopReadingOutput() { fReadOutput = false; }
			void				StopReadingErrors() { fReadErrors = false; }
			void				ReadAgain() { fReadOutput = true; }

			// Reads output records until \a count have come or \a timeout
			// milliseconds have passed; returns all read so far.
			const std::vector<InputRecord>& ReadRecords(size_t count,
									int timeout = 5000);
			// Reads standard error until it holds \a text or the time is up.
			bool				WaitForError(const std::string& text,
									int timeout = 5000);
			const std::string&	Errors() const { return fErrors; }
			// Its standard output as the bytes it wrote (a text, say).
			const std::string&	Output() const { return fOutputBytes; }

			// Waits for the program to end, reading what it still writes;
			// returns its exit status, or -1 if it did not end in time.
			int					Wait(int timeout = 5000);

private:
			void				_Poll(int timeout);

			pid_t				fPID;
			int					fInput;
			int					fOutput;
			int					fErrorFD;
			std::vector<InputRecord> fRecords;
			std::string			fOutputBytes;
			std::string			fErrors;
			int					fStatus;
			bool				fReadOutput;
			bool				fReadErrors;
};


#endif	// _PROGRAM_FIXTURE_H
