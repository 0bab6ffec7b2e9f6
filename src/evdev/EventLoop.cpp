/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventLoop.h"

#include <assert.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <new>

#include "ActivityLog.h"
#include "MessageLog.h"
#include "Pipeline.h"
#include "SteadyClock.h"


// Whether the loop checks, each time before it sleeps, that what it watches
// wakes it for all the work it holds: in debug builds, and where asked for
// (the fuzzers).
#ifndef TANDEMIX_CHECK_LOOP
#	ifdef NDEBUG
#		define TANDEMIX_CHECK_LOOP 0
#	else
#		define TANDEMIX_CHECK_LOOP 1
#	endif
#endif


EventLoop::EventLoop(Pipeline* pipeline, OutputQueue* queue, MessageLog* log)
	:
	fPipeline(pipeline),
	fQueue(queue),
	fLog(log),
	fActivity(NULL),
	fObserver(NULL),
	fClock(&SteadyClock),
	fInput(-1),
	fSignals(-1),
	fReader(kReadRecords),
	fNextRecord(0),
	fInputOpen(true),
	fOutputOpen(false),
	fEnding(false),
	fOver(false),
	fStatus(0),
	fEndingTime(kDefaultEndingTime),
	fDeadline(0),
	fLastWrite(0),
	fDroppedGaps(0),
	fLastGapNote(0)
{
}


bool
EventLoop::SetOutput(int fd)
{
	fOutputOpen = fOutput.Open(fd);
	return fOutputOpen;
}


void
EventLoop::SetActivity(ActivityLog* activity, PipelineObserver* observer)
{
	fActivity = activity;
	fObserver = observer != NULL ? observer : activity;
	// Frames are told only to a log that says something of them.
	fPipeline->SetObserver(activity != NULL && activity->IsActive()
		? fObserver : NULL);
}


bool
EventLoop::Step(int maxWait)
{
	if (fOver)
		return false;

	bigtime_t now = fClock();
	_Work(now);
	try {
		_NoteDroppedGaps(now);
	} catch (const std::bad_alloc&) {
	}
	fLog->Flush();
	if (_IsOver(now)) {
		_Close(now);
		return false;
	}

	// When something is due: the next run of the output, the end, the next
	// summary of the activity.
	bigtime_t due = -1;
	size_t readySize;
	fQueue->ReadyBytes(&readySize);
	if (readySize == 0 && fQueue->IsWaiting())
		due = fLastWrite + fQueue->NextGap();
	if (fEnding && (due < 0 || fDeadline < due))
		due = fDeadline;
	// The input is read once everything read is handled and the queue has
	// room. Only then is the pipeline's own time (the wheel taken back
	// after a rest) waited for: records still to be handled come before it.
	bool watchInput = fInputOpen && fNextRecord >= fReader.CountEvents()
		&& fQueue->CountRecords() < kMaxQueued;
	bigtime_t pipelineWait = watchInput ? fPipeline->TimeUntilDue() : -1;
	if (pipelineWait >= 0 && (due < 0 || now + pipelineWait < due))
		due = now + pipelineWait;
	if (fActivity != NULL) {
		bigtime_t summary = fActivity->Tick(now);
		if (summary >= 0 && (due < 0 || summary < due))
			due = summary;
	}
	int timeout = -1;
	if (due >= 0)
		timeout = due <= now ? 0 : (int)((due - now + 999) / 1000);

	struct pollfd watched[4];
	nfds_t count = 0;
	int signalIndex = -1;
	int inputIndex = -1;
	int outputIndex = -1;
	if (fSignals >= 0) {
		signalIndex = count;
		watched[count++] = { fSignals, POLLIN, 0 };
	}
	if (watchInput) {
		inputIndex = count;
		watched[count++] = { fInput, POLLIN, 0 };
	}
	if (fOutputOpen && readySize > 0) {
		outputIndex = count;
		watched[count++] = { fOutput.FD(), POLLOUT, 0 };
	}
	if (fLog->HasPending() && fLog->FD() >= 0)
		watched[count++] = { fLog->FD(), POLLOUT, 0 };
#if TANDEMIX_CHECK_LOOP
	if (const char* fault = _SleepFault(timeout, inputIndex >= 0,
			outputIndex >= 0)) {
		fprintf(stderr, "EventLoop: about to sleep with work to do: %s\n",
			fault);
		abort();
	}
#else
	(void)outputIndex;
#endif
	if (maxWait >= 0 && (timeout < 0 || maxWait < timeout))
		timeout = maxWait;

	int result = poll(watched, count, timeout);
	if (result < 0) {
		if (errno == EINTR)
			return true;
		fLog->Say(std::string("poll: ") + strerror(errno));
		fStatus = 1;
		fOver = true;
		_Close(now);
		return false;
	}

	now = fClock();
	if (signalIndex >= 0 && watched[signalIndex].revents != 0)
		_HandleSignals(now);
	if (inputIndex >= 0 && fInputOpen) {
		if (watched[inputIndex].revents != 0)
			_Read();
		else {
			// Nothing waits to be read or handled: what the pipeline has
			// due now goes out with the next step's writes.
			fPipeline->Tick();
		}
	}
	return true;
}


int
EventLoop::Run()
{
	while (Step())
		;
	return fStatus;
}


// #pragma mark - private


/*!	Writes what may go out as far as the output takes it now, and lets the
	next run go when its gap has passed.
*/
void
EventLoop::_Write(bigtime_t now)
{
	while (fOutputOpen) {
		size_t size;
		const void* bytes = fQueue->ReadyBytes(&size);
		if (size == 0) {
			if (!fQueue->IsWaiting() || fLastWrite + fQueue->NextGap() > now)
				return;
			fQueue->Release();
			continue;
		}

		ssize_t written = fOutput.Write(bytes, size);
		if (written < 0) {
			fLog->Say(std::string("cannot write the events: ")
				+ strerror(errno));
			fOutputOpen = false;
			fStatus = 1;
			return;
		}
		if (written == 0)
			return;
		fQueue->TakeBytes((size_t)written);
		if ((size_t)written == size)
			fLastWrite = now;
	}
}


/*!	Writes what may go out and hands the records read to the pipeline, in
	turns, until the reader holds no more records or the queue is full. A
	write that takes a full queue whole makes room for the records still in
	the reader: stopping there, with the input not to be read (it holds
	records) and nothing ready to write, would leave nothing to wake for.
*/
void
EventLoop::_Work(bigtime_t now)
{
	_Write(now);
	while (_CanHandle()) {
		_Handle();
		_Write(now);
	}
}


bool
EventLoop::_CanHandle() const
{
	return fInputOpen && fNextRecord < fReader.CountEvents()
		&& fQueue->CountRecords() < kMaxQueued;
}


/*!	Why the loop must not wait \a timeout ms (-1: until something comes)
	on what it watches, or NULL when something it watches or its timeout
	wakes it for every piece of work it holds.
*/
const char*
EventLoop::_SleepFault(int timeout, bool inputWatched,
	bool outputWatched) const
{
	if (timeout == 0)
		return NULL;
	if (_CanHandle())
		return "records read wait for a queue that has room";
	size_t readySize;
	fQueue->ReadyBytes(&readySize);
	if (fOutputOpen && readySize > 0 && !outputWatched)
		return "records ready to go out, the output not watched";
	if (fOutputOpen && readySize == 0 && fQueue->IsWaiting() && timeout < 0)
		return "records behind a gap, no time to wake for them";
	if (fInputOpen && !inputWatched && fNextRecord >= fReader.CountEvents()
		&& fQueue->CountRecords() < kMaxQueued)
		return "the input neither read nor watched";
	return NULL;
}


/*!	Hands the records read to the pipeline, as far as the queue has room. */
void
EventLoop::_Handle()
{
	if (!fInputOpen)
		return;
	fNextRecord += fPipeline->Process(fReader.Events() + fNextRecord,
		fReader.CountEvents() - fNextRecord, kMaxQueued);
}


void
EventLoop::_Read()
{
	// A read drops the records of the one before.
	assert(fNextRecord >= fReader.CountEvents());
	switch (fReader.Read(fInput)) {
		case RawEventReader::kData:
			if (fActivity != NULL && fReader.CountEvents() > 0)
				fActivity->NoteInput(fReader.Events()[0]);
			fNextRecord = 0;
			_Handle();
			return;

		case RawEventReader::kWouldBlock:
			return;

		case RawEventReader::kError:
			fLog->Say(std::string("cannot read the events: ")
				+ strerror(fReader.Error()));
			fStatus = 1;
			break;

		case RawEventReader::kEndOfFile:
			break;
	}

	if (fReader.PendingBytes() > 0) {
		char text[96];
		snprintf(text, sizeof(text), "the input ended %zu bytes into a "
			"record; those are dropped", fReader.PendingBytes());
		fLog->Say(text);
	}
	_EndInput();
}


void
EventLoop::_HandleSignals(bigtime_t now)
{
	struct signalfd_siginfo info;
	while (true) {
		ssize_t bytes = read(fSignals, &info, sizeof(info));
		if (bytes < 0 && errno == EINTR)
			continue;
		if (bytes == 0) {
			// A pipe in place of a signalfd was closed.
			fSignals = -1;
			return;
		}
		if (bytes != (ssize_t)sizeof(info))
			return;

		// What a signal cannot do for want of memory is left undone; the
		// loop goes on.
		try {
			_HandleSignal(info.ssi_signo, (pid_t)info.ssi_pid, now);
		} catch (const std::bad_alloc&) {
		}
	}
}


void
EventLoop::_HandleSignal(uint32 signal, pid_t sender, bigtime_t now)
{
	switch (signal) {
		case SIGHUP:
			if (fReloader)
				fReloader(sender);
			break;

		case SIGTERM:
		case SIGINT:
			_End(now);
			break;

		case SIGCHLD:
			if (fChildHandler)
				fChildHandler();
			break;

		case SIGUSR1:
			if (fActivity != NULL) {
				fActivity->SetDetail(!fActivity->Detail());
				SetActivity(fActivity, fObserver);
				fLog->Say(fActivity->Detail()
					? "SIGUSR1: a line a frame from now on"
					: fActivity->Summary()
						? "SIGUSR1: a summary a second from now on"
						: "SIGUSR1: no line a frame from now on");
			}
			break;
	}
}


/*!	The end of the input: records read but not handled are dropped, and
	everything down is let go.
*/
void
EventLoop::_EndInput()
{
	if (!fInputOpen)
		return;
	fInputOpen = false;
	fNextRecord = fReader.CountEvents();
	fPipeline->Finish();
}


void
EventLoop::_End(bigtime_t now)
{
	if (fEnding)
		return;
	fEnding = true;
	fDeadline = now + fEndingTime;
	_EndInput();
	// Clicks that would still wait longer than there is time go out now.
	if (fQueue->Backlog() > fEndingTime / 2)
		fQueue->ReleaseAll();
}


bool
EventLoop::_IsOver(bigtime_t now)
{
	if (fOver)
		return true;
	if (!fOutputOpen)
		fOver = true;
	else if (!fInputOpen && fQueue->IsEmpty())
		fOver = true;
	else if (fEnding && now >= fDeadline) {
		char text[128];
		snprintf(text, sizeof(text), "ending with %zu records not written: "
			"the output took nothing for %lld ms", fQueue->CountRecords(),
			(long long)(fEndingTime / 1000));
		fLog->Say(text);
		fStatus = 1;
		fOver = true;
	}
	return fOver;
}


/*!	The last summary and the messages waiting, as far as standard error
	takes them before the ending time is up.
*/
void
EventLoop::_Close(bigtime_t now)
{
	if (fActivity != NULL)
		fActivity->Tick(now, true);
	_NoteDroppedGaps(now + ActivityLog::kPeriod);
	bigtime_t left = fEnding ? fDeadline - now : fEndingTime;
	fLog->Drain(left > 0 ? (int)(left / 1000) : 0);
}


void
EventLoop::_NoteDroppedGaps(bigtime_t now)
{
	fDroppedGaps += fQueue->TakeDroppedGaps();
	if (fDroppedGaps == 0 || now - fLastGapNote < ActivityLog::kPeriod)
		return;

	char text[160];
	snprintf(text, sizeof(text), "%" B_PRIu32 " gaps between clicks or key "
		"strokes left out: more than %d ms of them were waiting",
		fDroppedGaps, (int)(kMaxBacklog / 1000));
	fLog->Say(text);
	fDroppedGaps = 0;
	fLastGapNote = now;
}
