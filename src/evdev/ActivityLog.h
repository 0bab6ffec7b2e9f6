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
	a line a frame with the records that came in and those that went out.
*/
class ActivityLog : public PipelineObserver {
public:
								ActivityLog(MessageLog* log);

			void				SetDetail(bool detail) { fDetail = detail; }
			bool				Detail() const { return fDetail; }

	virtual	void				FrameHandled(const InputRecord* in,
									size_t inCount, const InputRecord* out,
									size_t outCount);

			// Says the summary when a period has passed since the last one
			// (or at once, when forced) and something happened; returns
			// when it is next due, or -1.
			bigtime_t			Tick(bigtime_t now, bool force = false);

	static	std::string			Describe(const InputRecord* records,
									size_t count);

	static	const bigtime_t		kPeriod = 1000000;

private:
			MessageLog*			fLog;
			bool				fDetail;
			bigtime_t			fLastSummary;
			uint64				fFrames;
			uint64				fRecordsIn;
			uint64				fRecordsOut;
};


#endif	// _ACTIVITY_LOG_H
