/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * What the frontend does with input no device sends: times at the ends of
 * their range, random records, a clock that steps back; and the bounds of
 * its output queue.
 */


#include "PipelineFixture.h"

#include <limits.h>

#include <bitset>
#include <random>


namespace {


TEST(RecordTimeTest, SaturatesInsteadOfOverflowing)
{
	struct TimeCase {
		const char*	name;
		int64		seconds;
		int64		micros;
		bigtime_t	time;
	};
	const TimeCase cases[] = {
		{ "an ordinary time", 1700000000, 250000, 1700000000250000LL },
		{ "before 1970", -2, 500000, -1500000 },
		{ "microseconds beyond a second count on", 1, 2500000, 3500000 },
		{ "the latest time that is taken as it is",
			kLatestRecordTime / 1000000, kLatestRecordTime % 1000000,
			kLatestRecordTime },
		{ "just beyond it", kLatestRecordTime / 1000000 + 1, 0,
			kLatestRecordTime },
		{ "seconds whose microseconds overflow", 9300000000000LL, 0,
			kLatestRecordTime },
		{ "the most seconds there are", INT64_MAX, 999999, kLatestRecordTime },
		{ "... and microseconds too", INT64_MAX, INT64_MAX, kLatestRecordTime },
		{ "the fewest", INT64_MIN, 0, -kLatestRecordTime },
		{ "the fewest, microseconds the other way", INT64_MIN, INT64_MAX,
			-kLatestRecordTime },
		{ "many seconds back, microseconds forward", -9300000000000LL,
			INT64_MAX, -kLatestRecordTime },
	};
	for (const TimeCase& row : cases) {
		InputRecord record = MakeRecord(0, EV_SYN, SYN_REPORT, 0);
		record.input_event_sec = row.seconds;
		record.input_event_usec = row.micros;
		EXPECT_EQ(RecordTime(record), row.time) << row.name;
	}
}


/*!	Records of random bytes, times and all, through the whole pipeline (run
	under the sanitizers in CI, where an overflow stops the test): whatever
	comes in, only whole frames come out and nothing is left down.
*/
TEST_F(PipelineTest, RandomRecordsComeOutAsWholeFramesWithNothingDown)
{
	std::mt19937_64 random(20261224);
	for (int round = 0; round < 200; round++) {
		gSettings = kBuiltinSettings;
		std::vector<InputRecord> input(500);
		for (InputRecord& record : input) {
			uint64 bytes[3] = { random(), random(), random() };
			memcpy(&record, bytes, sizeof(record));
			// Mostly the types and codes the pipeline looks at.
			if ((bytes[2] & 0x300000000ULL) != 0) {
				static const uint16 kTypes[] = { EV_SYN, EV_KEY, EV_REL };
				record.type = kTypes[(bytes[2] >> 34) % 3];
				record.code = (uint16)((bytes[2] >> 40) % 0x120);
				if (record.type == EV_SYN)
					record.code = (bytes[2] >> 40) % 4 == 0 ? SYN_DROPPED
						: SYN_REPORT;
				if (record.type == EV_KEY && (bytes[2] & 0x400000000000ULL))
					record.code = BTN_LEFT + (uint16)((bytes[2] >> 48) % 3);
			}
		}

		std::vector<size_t> gaps;
		std::vector<InputRecord> output = RunRecords(input,
			TranslatorOptions(), &gaps);
		ASSERT_FALSE(output.empty()) << "round " << round;
		EXPECT_TRUE(output.back().type == EV_SYN
			&& output.back().code == SYN_REPORT) << "round " << round;
		std::bitset<KEY_CNT> down;
		for (const InputRecord& record : output) {
			if (record.type == EV_KEY && record.code < KEY_CNT
				&& record.value != 2)
				down[record.code] = record.value != 0;
		}
		EXPECT_FALSE(down.any()) << "round " << round;
	}
}


bigtime_t sClock;


bigtime_t
TestClock()
{
	// Each frame comes 10 ms after the one before.
	sClock += 10000;
	return sClock;
}


/*!	An input clock that steps back (the kernel's is real time) must not
	make every later button change wait: the gaps are measured on the
	program's own clock.
*/
TEST_F(PipelineTest, AnInputClockThatStepsBackAddsNoGaps)
{
	std::vector<InputRecord> input = StreamRecords("BTN_LEFT 1 | BTN_LEFT 0");
	for (InputRecord& record : input)
		record.input_event_sec += 1000;
	std::vector<InputRecord> later = StreamRecords("BTN_LEFT 1 | BTN_LEFT 0 "
		"| BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 1 | BTN_LEFT 0");
	input.insert(input.end(), later.begin(), later.end());

	sClock = 0;
	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetClock(&TestClock);
	for (const InputRecord& record : input)
		pipeline.Process(record);
	pipeline.Finish();
	std::vector<size_t> gaps;
	std::vector<InputRecord> output = DrainQueue(&queue, &gaps);
	EXPECT_EQ(StreamText(output, gaps), "BTN_LEFT 1 | BTN_LEFT 0 | "
		"BTN_LEFT 1 | BTN_LEFT 0 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 1 | "
		"BTN_LEFT 0");
}


TEST(OutputQueueTest, GapsAddUpToAtMostTheBacklogLimit)
{
	OutputQueue queue;
	const bigtime_t gap = 30000;
	const int kept = (int)(kMaxBacklog / gap);
	for (int i = 0; i < kept + 7; i++) {
		queue.Append(MakeRecord(i, EV_KEY, BTN_LEFT, i % 2));
		queue.Wait(gap);
	}
	EXPECT_EQ(queue.Backlog(), kept * gap);
	EXPECT_EQ(queue.TakeDroppedGaps(), 7u);
	EXPECT_EQ(queue.TakeDroppedGaps(), 0u);

	// Nothing is lost: the records of the gaps left out go with those before.
	std::vector<size_t> gaps;
	std::vector<InputRecord> records = DrainQueue(&queue, &gaps);
	ASSERT_EQ(records.size(), (size_t)kept + 7);
	for (size_t i = 0; i < records.size(); i++)
		EXPECT_EQ(RecordTime(records[i]), (bigtime_t)i);
	EXPECT_EQ(gaps.size(), (size_t)kept);
	EXPECT_EQ(queue.Backlog(), 0);

	// Once the gaps have passed there is room again.
	queue.Wait(gap);
	EXPECT_EQ(queue.Backlog(), gap);
	EXPECT_EQ(queue.TakeDroppedGaps(), 0u);
}


TEST(OutputQueueTest, WritesThatTakeOnlyPartGoOnWhereTheyStopped)
{
	OutputQueue queue;
	std::vector<InputRecord> records;
	for (int i = 0; i < 5; i++)
		records.push_back(MakeRecord(i, EV_REL, REL_X, i));
	queue.Append(records.data(), 3);
	queue.Wait(1000);
	queue.Append(records.data() + 3, 2);

	std::string written;
	for (size_t step : { 7, 17, 24, 30, 100 }) {
		size_t size;
		const void* bytes = queue.ReadyBytes(&size);
		if (size == 0) {
			queue.Release();
			bytes = queue.ReadyBytes(&size);
		}
		size_t taken = std::min(step, size);
		written.append(static_cast<const char*>(bytes), taken);
		queue.TakeBytes(taken);
		EXPECT_EQ(queue.CountRecords(),
			5 - written.size() / sizeof(InputRecord)) << step;
	}
	ASSERT_EQ(written.size(), records.size() * sizeof(InputRecord));
	EXPECT_EQ(memcmp(written.data(), records.data(), written.size()), 0);
	EXPECT_TRUE(queue.IsEmpty());
}


}	// namespace
