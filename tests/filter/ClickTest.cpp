/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Virtual button clicks: the press, release, ..., press sequences, their own
 * click counting and the double-click windows.
 */


#include "ButtonFixture.h"

#include <stdint.h>


namespace {


class ClickTest : public ButtonTest {
protected:
	// One physical click of the primary button from rest, returning what its
	// press gave; its release lets every virtual button go.
	FilterOutput ClickPrimary()
	{
		FilterOutput press = Run(Down(B_PRIMARY_MOUSE_BUTTON));
		Run(Up(0));
		return press;
	}
};


TEST_F(ClickTest, DoubleClickCommandFromRestAndAgainInsideTheWindow)
{
	SetCommand(0, "PRIMARY_MOUSE_BUTTON_DOUBLE");

	FilterOutput first = ClickPrimary();
	EXPECT_EQ(first.result, B_DISPATCH_MESSAGE);
	EXPECT_EQ(Shapes(first), (std::vector<std::string>{ Press(1, 1),
		Release(0), Press(1, 2) }));

	TestClock::Advance(100000);
	FilterOutput press = Run(Down(B_PRIMARY_MOUSE_BUTTON));
	EXPECT_EQ(Shapes(press), (std::vector<std::string>{ Press(1, 3),
		Release(0), Press(1, 4) }));
	EXPECT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(gState.click_count[0], 4);
}


// Press, release, and press again some time after the previous sequence
// began: the count goes on up to the window's end, the window included, and
// starts again after it.
TEST_F(ClickTest, SecondClickCountsOnOnlyInsideTheWindow)
{
	const struct {
		bigtime_t	delay;
		int32		clicks;
	} cases[] = {
		{ 1, 2 },
		{ 100000, 2 },
		{ 249999, 2 },
		{ 250000, 2 },
		{ 250001, 1 },
		{ 300000, 1 },
		{ 5000000, 1 },
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.delay);
		gState = FilterState();
		TestClock::Advance(1000000);

		EXPECT_EQ(Shapes(ClickPrimary()),
			std::vector<std::string>{ Press(1, 1) });
		TestClock::Set(gState.last_click_time[0] + entry.delay);
		EXPECT_EQ(Shapes(ClickPrimary()),
			std::vector<std::string>{ Press(1, entry.clicks) });
	}
}


// The window runs from the start of the previous sequence, not from its last
// press: after a long sequence, the next one only counts on if it begins
// within the window of the first press.
TEST_F(ClickTest, WindowIsMeasuredFromTheStartOfTheSequence)
{
	SetCommand(0, "PRIMARY_MOUSE_BUTTON5");
	const bigtime_t start = TestClock::Peek();
	FilterOutput first = ClickPrimary();
	ASSERT_EQ(first.Count(), 9u);
	EXPECT_GE(gState.last_click_time[0], start);
	EXPECT_LT(gState.last_click_time[0], When(first[0]));

	SetCommand(0, "PRIMARY_MOUSE_BUTTON");
	TestClock::Set(gState.last_click_time[0] + 250001);
	EXPECT_EQ(Shapes(ClickPrimary()), std::vector<std::string>{ Press(1, 1) });
}


TEST_F(ClickTest, EachVirtualButtonCountsWithItsOwnWindow)
{
	gSettings.double_click_speed[1] = 50000;

	EXPECT_EQ(Shapes(ClickPrimary()), std::vector<std::string>{ Press(1, 1) });
	TestClock::Advance(10000);
	EXPECT_EQ(Shapes(Run(Down(B_SECONDARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(2, 1) });
	Run(Up(0));

	// 100 ms on: inside the primary window, outside the secondary one.
	TestClock::Advance(100000);
	EXPECT_EQ(Shapes(ClickPrimary()), std::vector<std::string>{ Press(1, 2) });
	EXPECT_EQ(Shapes(Run(Down(B_SECONDARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(2, 1) });
	Run(Up(0));

	TestClock::Advance(20000);
	EXPECT_EQ(Shapes(Run(Down(B_SECONDARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(2, 2) });
}


// Chords naming the same virtual button share its count: the primary from
// rest, then the secondary added while it is held.
TEST_F(ClickTest, ChordsNamingTheSameButtonShareItsCount)
{
	SetCommand(1, "PRIMARY_MOUSE_BUTTON");

	EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(1, 1) });
	TestClock::Advance(100000);
	EXPECT_EQ(Shapes(Run(Down(3))), std::vector<std::string>{ Press(1, 2) });
	EXPECT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);

	// The virtual primary stays down while the primary is held alone.
	EXPECT_TRUE(Run(Up(B_PRIMARY_MOUSE_BUTTON)).Dropped());
	EXPECT_EQ(Shapes(Run(Up(0))), std::vector<std::string>{ Release(0) });
}


// Presses while another virtual button is held carry both bits; the releases
// between clicks carry the buttons held before the press.
TEST_F(ClickTest, ClicksWhileAnotherVirtualButtonIsHeld)
{
	SetCommand(2, "TERTIARY_MOUSE_BUTTON");
	SetCommand(1, "TERTIARY_MOUSE_BUTTON_DOUBLE");

	EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(1, 1) });
	EXPECT_EQ(Shapes(Run(Down(5))), std::vector<std::string>{ Press(5, 1) });
	EXPECT_EQ(gState.old_internal_buttons, 5);

	// Tertiary let go: the virtual tertiary goes up, the primary stays.
	EXPECT_EQ(Shapes(Run(Up(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Release(1) });
	EXPECT_EQ(gState.old_internal_buttons, 1);

	TestClock::Advance(50000);
	EXPECT_EQ(Shapes(Run(Down(3))), (std::vector<std::string>{ Press(5, 2),
		Release(1), Press(5, 3) }));
	EXPECT_EQ(gState.old_internal_buttons, 5);
}


TEST_F(ClickTest, DoubleClickOfAButtonAlreadyHeldKeepsItsBit)
{
	SetCommand(1, "PRIMARY_MOUSE_BUTTON_DOUBLE");

	Run(Down(B_PRIMARY_MOUSE_BUTTON));
	TestClock::Advance(400000);
	EXPECT_EQ(Shapes(Run(Down(3))), (std::vector<std::string>{ Press(1, 1),
		Release(1), Press(1, 2) }));
	EXPECT_EQ(gState.old_internal_buttons, 1);
}


// No clicks: the physical press goes on unchanged, yet the virtual bit is
// held and the sequence's time is kept, so the release is reported.
TEST_F(ClickTest, NoClicksLetsThePressGoOnAndHoldsTheBit)
{
	const char* commands[] = { "PRIMARY_MOUSE_BUTTON0",
		"PRIMARY_MOUSE_BUTTON-7", "PRIMARY_MOUSE_BUTTONz" };
	for (const char* command : commands) {
		SCOPED_TRACE(command);
		gState = FilterState();
		gState.click_count[0] = 9;
		SetCommand(0, command);
		TestClock::Advance(1000000);
		const bigtime_t start = TestClock::Peek();

		EXPECT_TRUE(Run(Down(B_PRIMARY_MOUSE_BUTTON)).PassesUnchanged());
		EXPECT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
		EXPECT_GE(gState.last_click_time[0], start);
		EXPECT_LT(gState.last_click_time[0], TestClock::Peek());
		EXPECT_EQ(gState.click_count[0], 0);

		EXPECT_EQ(Shapes(Run(Up(0))), std::vector<std::string>{ Release(0) });
	}

	// Inside the window the count is kept, though nothing is counted.
	SetCommand(0, "PRIMARY_MOUSE_BUTTON");
	ClickPrimary();
	SetCommand(0, "PRIMARY_MOUSE_BUTTON0");
	ClickPrimary();
	SetCommand(0, "PRIMARY_MOUSE_BUTTON");
	EXPECT_EQ(Shapes(ClickPrimary()), std::vector<std::string>{ Press(1, 2) });
}


// A count beyond the bound builds the bound's clicks and no more; below it
// the count is taken as written.
TEST_F(ClickTest, ClicksOfOneCommandAreBounded)
{
	const struct {
		const char*	command;
		int32		clicks;
	} cases[] = {
		{ "PRIMARY_MOUSE_BUTTON3", 3 },
		{ "PRIMARY_MOUSE_BUTTON15", 15 },
		{ "PRIMARY_MOUSE_BUTTON16", kMaxClicks },
		{ "PRIMARY_MOUSE_BUTTON17", kMaxClicks },
		{ "PRIMARY_MOUSE_BUTTON1000", kMaxClicks },
		{ "PRIMARY_MOUSE_BUTTON99999999999", kMaxClicks },
		{ "PRIMARY_MOUSE_BUTTON2147483647", kMaxClicks },
	};
	ASSERT_GE(kMaxClicks, 4);
	ASSERT_LT(kMaxClicks, 1000);

	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.command);
		gState = FilterState();
		SetCommand(0, entry.command);

		FilterOutput output = Run(Down(B_PRIMARY_MOUSE_BUTTON));
		std::vector<std::string> expected;
		for (int32 i = 1; i <= entry.clicks; i++) {
			if (i > 1)
				expected.push_back(Release(0));
			expected.push_back(Press(1, i));
		}
		EXPECT_EQ(output.Count(), (size_t)(2 * entry.clicks - 1));
		EXPECT_EQ(Shapes(output), expected);
		EXPECT_EQ(gState.click_count[0], entry.clicks);
		TestClock::Advance(1000000);
	}
}


// The running count is 64 bits wide; "clicks" reports its low 32 bits.
TEST_F(ClickTest, ClicksReportTheLow32BitsOfTheRunningCount)
{
	const struct {
		int64	count;
		int32	clicks;
	} cases[] = {
		{ INT32_MAX - 1, INT32_MAX },
		{ INT32_MAX, INT32_MIN },
		{ UINT32_MAX - 1, -1 },
		{ UINT32_MAX, 0 },
		{ (int64)UINT32_MAX + 1, 1 },
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.count);
		gState = FilterState();
		Run(Down(B_PRIMARY_MOUSE_BUTTON));
		Run(Up(0));
		gState.click_count[0] = entry.count;
		TestClock::Advance(1000);

		EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
			std::vector<std::string>{ Press(1, entry.clicks) });
		EXPECT_EQ(gState.click_count[0], entry.count + 1);
	}
}


}	// namespace
