/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <stdint.h>

#include "ActivityLog.h"


// The line a frame counts its times from the first record read, forwards or
// back (the input's clock may step back); a time too far from it for that
// is shown as it stands.
TEST(ActivityLog, TimesCountFromTheFirstRecord)
{
	struct Case {
		int64		seconds;
		int64		microseconds;
		const char*	text;
	};
	const Case cases[] = {
		{ 1700000000, 250000, "0.000000: REL_X 1" },
		{ 1700000003, 5, "2.750005: REL_X 1" },
		{ 1700000000, 0, "-0.250000: REL_X 1" },
		{ 1699999990, 999999, "-9.250001: REL_X 1" },
		{ INT64_MAX, 0, "9223372036854775807.000000: REL_X 1" },
	};
	for (const Case& test : cases) {
		InputRecord record = MakeRecord(0, EV_REL, REL_X, 1);
		record.input_event_sec = test.seconds;
		record.input_event_usec = test.microseconds;
		EXPECT_EQ(ActivityLog::Describe(&record, 1, 1700000000, 250000),
			test.text) << test.seconds;
	}
}
