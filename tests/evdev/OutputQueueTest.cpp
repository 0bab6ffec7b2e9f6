/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The output queue on a writer that takes part of what is ready every time,
 * as a full pipe does: it hands out every record once, in order, and holds
 * no more than a bounded number of the records already sent.
 */


#include <gtest/gtest.h>

#include <malloc.h>
#include <string.h>

#include "OutputQueue.h"


namespace {

size_t
HeapInUse()
{
	struct mallinfo2 info = mallinfo2();
	return info.uordblks + info.hblkhd;
}


TEST(OutputQueueTest, AWriterThatNeverCatchesUpLeavesNothingHeld)
{
	OutputQueue queue;
	size_t before = HeapInUse();
	if (before == 0)
		GTEST_SKIP() << "this allocator does not say what it holds";

	uint64 next = 0;
	uint64 sent = 0;
	size_t peak = 0;
	for (int32 i = 0; i < 1000000; i++) {
		InputRecord records[3];
		for (InputRecord& record : records)
			record = MakeRecord((bigtime_t)next++, EV_REL, REL_X, 1);
		queue.Append(records, 3);

		// All whole records that are ready but the last few, in order.
		size_t size;
		const char* bytes = (const char*)queue.ReadyBytes(&size);
		size_t taken = size > 100 ? (size - 100) / sizeof(InputRecord)
			* sizeof(InputRecord) : 0;
		for (size_t done = 0; done < taken; done += sizeof(InputRecord)) {
			InputRecord record;
			memcpy(&record, bytes + done, sizeof(record));
			ASSERT_EQ(RecordTime(record), (bigtime_t)sent) << "round " << i;
			sent++;
		}
		queue.TakeBytes(taken);

		size_t heap = HeapInUse();
		if (heap > peak)
			peak = heap;
	}
	EXPECT_EQ(sent + queue.CountRecords(), next);

	// 3 million records are 72 MB; the queue holds a few thousand.
	EXPECT_LT(peak - before, (size_t)4 << 20);
}

}	// namespace
