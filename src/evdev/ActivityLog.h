/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _ACTIVITY_LOG_H
#define _ACTIVITY_LOG_H


#include <string>

#include "MessageLog.h"
#include "Pipeline.h"


/*!	What -v says of the frames handled: a summary at most once a period
	(how many frames and records came in and went out), or, with detail on,
	a line a frame with the records that came in and those that went out,
	their times in seconds from the first record read. With neither on it
	says nothing and need not be told of frames.
*/
class ActivityLog : public PipelineObserver {
public:
								ActivityLog(MessageLog* log);

			void				SetSummary(bool summary)
									{ fSummary = summary; }
			bool				Summary() const { return fSummary; }
			void				SetDetail(bool detail) { fDetail = detail; }
			bool				Detail() const { return fDetail; }
			// Whether it says anything of the frames.
			bool				IsActive() const
									{ return fSummary || fDetail; }

			// The first record read, whose time the lines count from; later
			// calls change nothing.
			void				NoteInput(const InputRecord& first);

	virtual	void				FrameHandled(const InputRecord* in,
									size_t inCount, const InputRecord* out,
									size_t outCount);

			// Says the summary when a period has passed since the last one
			// (or at once, when forced) and something happened; returns
			// when it is next due, or -1.
			bigtime_t			Tick(bigtime_t now, bool force = false);

	// The records, after the time of the first counted from the origin.
	static	std::string			Describe(const InputRecord* records,
									size_t count, int64 originSeconds = 0,
									int64 originMicroseconds = 0);

	static	const bigtime_t		kPeriod = 1000000;

private:
			MessageLog*			fLog;
			bool				fSummary;
			bool				fDetail;
			bool				fHasOrigin;
			int64				fOriginSeconds;
			int64				fOriginMicroseconds;
				// the time of the first record read
			bigtime_t			fLastSummary;
			uint64				fFrames;
			uint64				fRecordsIn;
			uint64				fRecordsOut;
};


#endif	// _ACTIVITY_LOG_H
