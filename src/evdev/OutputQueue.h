/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _OUTPUT_QUEUE_H
#define _OUTPUT_QUEUE_H


#include <SupportDefs.h>

#include <deque>
#include <vector>

#include "InputRecords.h"
#include "RecordRun.h"


/*!	The records on their way out, in order. Records that may go out at once
	gather in one run, so that a whole batch of frames takes one write. A
	frame that has to wait a while after the one before it (the next click
	of a multi-click, the next step of a key stroke) starts a run of its own,
	and every record after it waits behind it. The gaps waiting add up to at
	most kMaxBacklog: beyond it, a gap is left out (the records go out with
	those before them) and counted, so that a burst of multi-clicks cannot
	hold back all input that follows.
*/
class OutputQueue {
public:
								OutputQueue();

	inline	void				Append(const InputRecord& record);
	inline	void				Append(const InputRecord* records,
									size_t count);

			// The records appended from now on go out \a gap microseconds
			// after those appended before.
			void				Wait(bigtime_t gap);

			// The records that may go out now.
			const InputRecord*	Ready(size_t* count) const;
			// They went out.
			void				TakeReady();
			// The same in bytes, for writes that take only part: what is
			// left of the records that may go out, and how much of it
			// went.
			const void*			ReadyBytes(size_t* size) const;
			void				TakeBytes(size_t size);

			// Whether records wait behind a gap; the first gap.
			bool				IsWaiting() const
									{ return fRuns.size() > 1; }
			bigtime_t			NextGap() const;
			// The gap has passed: the next run may go out.
			void				Release();
			// Every run may go out now, the gaps left out.
			void				ReleaseAll();

			// The gaps still to wait, added up.
			bigtime_t			Backlog() const { return fBacklog; }
			// How many gaps were left out since the last call.
			uint32				TakeDroppedGaps();

			bool				IsEmpty() const;
			size_t				CountRecords() const;

private:
								OutputQueue(const OutputQueue&);
			OutputQueue&		operator=(const OutputQueue&);

			struct Run {
				bigtime_t		gap;
				RecordRun		records;
			};

			std::deque<Run>		fRuns;
				// the first may go out; each one after waits its gap after
				// the one before has gone
			RecordRun*			fLast;
				// the records of the last run, which records join
			std::vector<RecordRun> fSpare;
			size_t				fSentBytes;
				// of the first run's records
			size_t				fCount;
				// records not yet wholly sent
			bigtime_t			fBacklog;
			uint32				fDroppedGaps;
};


static const bigtime_t kMaxBacklog = 1000000;
static const size_t kSentRecordsKept = 4096;
	// records sent in part of the first run that may stay at its head


inline void
OutputQueue::Append(const InputRecord& record)
{
	fLast->push_back(record);
	fCount++;
}


inline void
OutputQueue::Append(const InputRecord* records, size_t count)
{
	fLast->append(records, count);
	fCount += count;
}


#endif	// _OUTPUT_QUEUE_H
