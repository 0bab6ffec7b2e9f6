/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "OutputQueue.h"


OutputQueue::OutputQueue()
{
	fRuns.push_back(Run());
	fRuns.back().gap = 0;
	fRuns.back().records.reserve(4096);
}


void
OutputQueue::Append(const InputRecord& record)
{
	fRuns.back().records.push_back(record);
}


void
OutputQueue::Append(const InputRecord* records, size_t count)
{
	std::vector<InputRecord>& run = fRuns.back().records;
	run.insert(run.end(), records, records + count);
}


void
OutputQueue::Wait(bigtime_t gap)
{
	Run run;
	run.gap = gap;
	if (!fSpare.empty()) {
		run.records.swap(fSpare.back());
		fSpare.pop_back();
	}
	fRuns.push_back(std::move(run));
}


const InputRecord*
OutputQueue::Ready(size_t* count) const
{
	const Run& front = fRuns.front();
	*count = front.records.size();
	return front.records.data();
}


void
OutputQueue::TakeReady()
{
	fRuns.front().records.clear();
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

	// Whatever the first run still holds goes out before the next one.
	Run& next = fRuns[1];
	Run& front = fRuns.front();
	front.records.insert(front.records.end(), next.records.begin(),
		next.records.end());
	next.records.clear();
	fSpare.push_back(std::move(next.records));
	fRuns.erase(fRuns.begin() + 1);
}


bool
OutputQueue::IsEmpty() const
{
	return CountRecords() == 0;
}


size_t
OutputQueue::CountRecords() const
{
	size_t count = 0;
	for (const Run& run : fRuns)
		count += run.records.size();
	return count;
}
