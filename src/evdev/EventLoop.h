/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_LOOP_H
#define _EVENT_LOOP_H


#include <sys/types.h>

#include <functional>

#include "NonBlockingWriter.h"
#include "OutputQueue.h"
#include "RawEventReader.h"


class ActivityLog;
class MessageLog;
class Pipeline;
class PipelineObserver;


/*!	The program's loop: reads the records, hands them to the pipeline,
	writes what comes out, keeps the gaps between the runs of the output
	queue, and answers signals, without ever waiting on anything but poll.

	Standard output and standard error are written only as far as they take
	the bytes now. While the queue holds kMaxQueued records or more, no
	input is read (the kernel keeps it), but signals are still answered.
	SIGHUP calls the reloader, with the process that sent it. SIGTERM and
	SIGINT end the input as its end does (everything down is let go) and the
	program within the ending time, whatever its output does: the output is
	written as far as it takes it. SIGUSR1 turns the activity log's detail
	on and off, whether or not it says a summary. SIGCHLD calls the child
	handler. What the pipeline has due without input is done when it is
	due.

	The signals come from a descriptor of struct signalfd_siginfo records:
	a signalfd, or a pipe that a test writes such records into.
*/
class EventLoop {
public:
	typedef std::function<void()> Handler;
	typedef std::function<void(pid_t sender)> Reloader;
	typedef bigtime_t (*Clock)();

								EventLoop(Pipeline* pipeline,
									OutputQueue* queue, MessageLog* log);

			void				SetInput(int fd) { fInput = fd; }
			// false with errno when \a fd cannot be set up not to block.
			bool				SetOutput(int fd);
			void				SetSignals(int fd) { fSignals = fd; }
			void				SetReloader(Reloader reloader)
									{ fReloader = reloader; }
			// Called on SIGCHLD: a command started has ended.
			void				SetChildHandler(Handler handler)
									{ fChildHandler = handler; }
			// The log of -v and SIGUSR1; it is told of frames while it
			// says something of them, or \a observer is in its place (one
			// that passes them on to it).
			void				SetActivity(ActivityLog* activity,
									PipelineObserver* observer = NULL);
			// The steady clock in microseconds (by default CLOCK_MONOTONIC).
			void				SetClock(Clock clock) { fClock = clock; }
			void				SetEndingTime(bigtime_t time)
									{ fEndingTime = time; }

			// Writes what may go out, waits at most \a maxWait ms (-1: as
			// long as nothing is due) for input, signals or room in the
			// output, and handles what came. Returns false once the loop is
			// over.
			bool				Step(int maxWait = -1);
			int					Run();

			// 0 when all went well, 1 when the input could not be read or
			// the output not written.
			int					Status() const { return fStatus; }

	static	const size_t		kMaxQueued = 16384;
	static	const size_t		kReadRecords = 16384;
									// at most in one read of the input
	static	const bigtime_t		kDefaultEndingTime = 1000000;

private:
			void				_Work(bigtime_t now);
			bool				_CanHandle() const;
			const char*			_SleepFault(int timeout, bool inputWatched,
									bool outputWatched) const;
			void				_Write(bigtime_t now);
			void				_Handle();
			void				_Read();
			void				_HandleSignals(bigtime_t now);
			void				_HandleSignal(uint32 signal, pid_t sender,
									bigtime_t now);
			void				_EndInput();
			void				_End(bigtime_t now);
			bool				_IsOver(bigtime_t now);
			void				_Close(bigtime_t now);
			void				_NoteDroppedGaps(bigtime_t now);

private:
			Pipeline*			fPipeline;
			OutputQueue*		fQueue;
			MessageLog*			fLog;
			ActivityLog*		fActivity;
			PipelineObserver*	fObserver;
			Reloader			fReloader;
			Handler				fChildHandler;
			Clock				fClock;

			int					fInput;
			int					fSignals;
			NonBlockingWriter	fOutput;
			RawEventReader		fReader;
			size_t				fNextRecord;
				// of the reader's records, the first not handled yet

			bool				fInputOpen;
			bool				fOutputOpen;
			bool				fEnding;
			bool				fOver;
			int					fStatus;
			bigtime_t			fEndingTime;
			bigtime_t			fDeadline;
			bigtime_t			fLastWrite;
				// when the records before the next gap went out
			uint32				fDroppedGaps;
			bigtime_t			fLastGapNote;
};


#endif	// _EVENT_LOOP_H
