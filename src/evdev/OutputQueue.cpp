/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "OutputQueue.h"

#include <new>


OutputQueue::OutputQueue()
	:
	fSentBytes(0),
	fCount(0),
	fBacklog(0),
	fDroppedGaps(0)
{
	fRuns.push_back(Run());
	fRuns.back().gap = 0;
	fRuns.back().records.reserve(4096);
	fLast = &fRuns.back().records;
}


void
OutputQueue::Wait(bigtime_t gap)
{
	if (gap <= 0)
		return;
	if (fBacklog + gap > kMaxBacklog) {
		fDroppedGaps++;
		return;
	}

	Run run;
	run.gap = gap;
	if (!fSpare.empty()) {
		run.records.swap(fSpare.back());
		fSpare.pop_back();
	}
	fRuns.push_back(std::move(run));
	fLast = &fRuns.back().records;
	fBacklog += gap;
}


const InputRecord*
OutputQueue::Ready(size_t* count) const
{
	// Records of which a part went out are not handed out again.
	const Run& front = fRuns.front();
	size_t sent = (fSentBytes + sizeof(InputRecord) - 1) / sizeof(InputRecord);
	*count = front.records.size() - sent;
	return front.records.data() + sent;
}


void
OutputQueue::TakeReady()
{
	RecordRun& front = fRuns.front().records;
	fCount -= front.size() - fSentBytes / sizeof(InputRecord);
	front.clear();
	fSentBytes = 0;
}


const void*
OutputQueue::ReadyBytes(size_t* size) const
{
	const Run& front = fRuns.front();
	*size = front.records.size() * sizeof(InputRecord) - fSentBytes;
	return reinterpret_cast<const char*>(front.records.data()) + fSentBytes;
}


void
OutputQueue::TakeBytes(size_t size)
{
	if (fSentBytes + size >= fRuns.front().records.size() * sizeof(InputRecord)) {
		TakeReady();
		return;
	}
	fCount -= (fSentBytes + size) / sizeof(InputRecord)
		- fSentBytes / sizeof(InputRecord);
	fSentBytes += size;

	// The records that went out leave the run once they are half of it: a
	// writer that never quite catches up, as on a full pipe, would else keep
	// every record ever sent.
	RecordRun& front = fRuns.front().records;
	size_t sent = fSentBytes / sizeof(InputRecord);
	if (sent >= kSentRecordsKept && sent * 2 >= front.size()) {
		front.erase_front(sent);
		fSentBytes -= sent * sizeof(InputRecord);
	}
}


bigtime_t
OutputQueue::NextGap() const
{
	return IsWaiting() ? fRuns[1].gap : 0;
}


void
OutputQueue::Release()
{
	if (!IsWaiting())
		return;

	// Whatever the first run still holds goes out before the next one; once
	// all of it went, the next run takes its place without a copy, and
	// without memory to find.
	Run& next = fRuns[1];
	Run& front = fRuns.front();
	if (front.records.empty())
		front.records.swap(next.records);
	else {
		front.records.append(next.records.data(), next.records.size());
	}
	fBacklog -= next.gap;
	next.records.clear();
	try {
		fSpare.push_back(std::move(next.records));
	} catch (const std::bad_alloc&) {
		// The next run's storage goes, not to be used again.
	}
	fRuns.erase(fRuns.begin() + 1);
	fLast = &fRuns.back().records;
}


void
OutputQueue::ReleaseAll()
{
	while (IsWaiting())
		Release();
}


uint32
OutputQueue::TakeDroppedGaps()
{
	uint32 count = fDroppedGaps;
	fDroppedGaps = 0;
	return count;
}


bool
OutputQueue::IsEmpty() const
{
	return CountRecords() == 0;
}


size_t
OutputQueue::CountRecords() const
{
	return fCount;
}
