/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The distance the settings checks measure misspelt names with, and the
 * quick answer to whether it is within a limit, which must be the same as
 * the distance's.
 */


#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditDistance.h"


namespace {

TEST(EditDistanceTest, CountsEachKindOfStep)
{
	const struct {
		const char*	a;
		const char*	b;
		int			distance;
	} kCases[] = {
		{ "", "", 0 },
		{ "SYSMSG_COPY", "sysmsg_copy", 0 },
		{ "SYSMSG_COPY", "SYSMSG_COP", 1 },
		{ "SYSMSG_COPY", "SYSMSG_COPPY", 1 },
		{ "SYSMSG_COPY", "SYSMSG_CAPY", 1 },
		{ "SYSMSG_COPY", "SYSMSG_CPOY", 1 },
		{ "SYSMSG_COPY", "SYSMSG_PASTE", 5 },
		{ "", "KEY_", 4 },
		{ "factorX", "factorx", 0 },
		{ "minscrol", "minscroll", 1 },
	};
	for (const auto& testCase : kCases) {
		EXPECT_EQ(testCase.distance,
			EditDistanceIgnoringCase(testCase.a, testCase.b))
			<< testCase.a << " / " << testCase.b;
		EXPECT_EQ(testCase.distance,
			EditDistanceIgnoringCase(testCase.b, testCase.a))
			<< testCase.b << " / " << testCase.a;
	}
}


// Every pair of a few names and their near and far misspellings, of every
// length around the keyword's, at every limit around 2.
TEST(EditDistanceTest, WithinALimitAsTheDistanceSays)
{
	const std::vector<std::string> kTexts = { "", "K", "KEY_", "KEY_X",
		"SYSMSG_PASTE", "sysmsg_paste", "SYSMSG_PAST", "SYSMSG_PASTEE",
		"SYSMSG_PATSE", "YSMSG_PASTE", "SYSMSG_PAS", "SYSMSG_PASTE__",
		"SYSMSG_PASTE___", "PRIMARY_MOUSE_BUTTON", "PRIMARY_MOUSE_BUTON",
		"notify-send Tandemix 'a chord ran a command of yours'" };
	for (const std::string& a : kTexts) {
		for (const std::string& b : kTexts) {
			int distance = EditDistanceIgnoringCase(a, b);
			for (int limit = -1; limit <= 4; limit++) {
				EXPECT_EQ(distance <= limit, IsWithinEditDistance(a, b, limit))
					<< "'" << a << "' / '" << b << "', limit " << limit;
			}
		}
	}
}

}	// namespace
