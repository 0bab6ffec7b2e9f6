/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ScrollFixture.h"


namespace {


class ModifierTest : public ScrollTest {
protected:
	static void ExpectFlags(bool shift, bool control, bool option)
	{
		EXPECT_EQ(gState.shiftdown, shift);
		EXPECT_EQ(gState.controldown, control);
		EXPECT_EQ(gState.altdown, option);
	}
};


// Only bits 0x01, 0x04 and 0x40 count; the left and right bits, the locks and
// Command leave the flags clear. Every row is applied once from all flags
// set and once from all clear, so a flag that is only ever set, or only
// ever cleared, shows.
TEST_F(ModifierTest, FlagsFollowTheLatestModifierEvent)
{
	struct {
		int32	modifiers;
		bool	shift;
		bool	control;
		bool	option;
	} const cases[] = {
		{ 0x45, true, true, true },
		{ B_COMMAND_KEY, false, false, false },
		{ 0, false, false, false },
		{ B_SHIFT_KEY | B_LEFT_SHIFT_KEY, true, false, false },
		{ B_CONTROL_KEY | B_RIGHT_CONTROL_KEY, false, true, false },
		{ B_OPTION_KEY, false, false, true },
		{ B_SHIFT_KEY | B_OPTION_KEY, true, false, true },
		{ B_LEFT_SHIFT_KEY | B_LEFT_CONTROL_KEY | B_LEFT_OPTION_KEY, false,
			false, false },
		{ B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK | B_MENU_KEY, false, false,
			false },
		{ -1, true, true, true },
	};

	for (const auto& row : cases) {
		for (int32 start : { -1, 0 }) {
			SCOPED_TRACE(testing::Message() << "modifiers " << row.modifiers
				<< " after " << start);
			Run(Modifiers(start));
			FilterState expected = gState;
			expected.shiftdown = row.shift;
			expected.controldown = row.control;
			expected.altdown = row.option;

			FilterOutput output = Run(Modifiers(row.modifiers));
			EXPECT_TRUE(output.PassesUnchanged());
			ExpectFlags(row.shift, row.control, row.option);
			EXPECT_TRUE(expected == gState);
		}
	}
}


// The "modifiers" fields of mouse and wheel events are what applications
// see; the filter's flags come from modifier events alone.
TEST_F(ModifierTest, MouseAndWheelModifierFieldsLeaveTheFlagsAlone)
{
	const int32 all = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;

	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(100, 100), all))
		.Dropped());
	ExpectFlags(false, false, false);

	// Neither swapped (Shift), nor unscaled (Control), nor bypassed (Option).
	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON,
		BPoint(130, 80), all));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 30 * 0.1f, -20 * 0.1f);
	ExpectFlags(false, false, false);

	EXPECT_TRUE(Run(Up(0, BPoint(130, 80), all)).Dropped());
	ExpectFlags(false, false, false);
}


// Option with no virtual button down changes nothing but the flag: the
// physical chord in progress survives it.
TEST_F(ModifierTest, OptionWithoutVirtualButtonsKeepsTheChordInProgress)
{
	ASSERT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(100, 100)))
		.Dropped());
	ASSERT_EQ(gState.old_internal_buttons, 0);

	FilterState expected = gState;
	expected.altdown = true;
	EXPECT_TRUE(Run(Modifiers(B_OPTION_KEY)).PassesUnchanged());
	EXPECT_TRUE(expected == gState);
	EXPECT_EQ(gState.old_buttons, B_TERTIARY_MOUSE_BUTTON);

	expected.altdown = false;
	EXPECT_TRUE(Run(Modifiers(0)).PassesUnchanged());
	EXPECT_TRUE(expected == gState);

	// Scrolling still measures from the press made before Option.
	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON,
		BPoint(130, 80)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 30 * 0.1f, -20 * 0.1f);
}


// Primary then secondary held as virtual buttons; Option goes down in
// several combinations. Applications get one release where the pointer is,
// the last press point, and then the modifier change itself, untouched.
TEST_F(ModifierTest, OptionReleasesHeldVirtualButtonsOnceThenPassesTheChange)
{
	const int32 optionStates[] = {
		B_OPTION_KEY,
		B_OPTION_KEY | B_LEFT_OPTION_KEY,
		B_OPTION_KEY | B_SHIFT_KEY,
		0x45,
	};

	for (int32 option : optionStates) {
		SCOPED_TRACE(testing::Message() << "modifiers " << option);
		gState = FilterState();
		SetCommand(1, "SECONDARY_MOUSE_BUTTON");

		ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(20, 30))).Count(),
			1u);
		ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON,
			BPoint(25, 35))).Count(), 1u);
		ASSERT_EQ(gState.old_internal_buttons,
			B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
		ASSERT_EQ(gState.old_buttons,
			B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
		const FilterState before = gState;

		// Modifier events carry more than "modifiers"; the copy keeps it all.
		BMessage change = Modifiers(option);
		change.AddInt32("be:old_modifiers", 0);
		for (int8 state : { 0, 4, 0, 1 })
			change.AddInt8("states", state);

		TestClock::Advance(100);
		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(change);
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		ASSERT_EQ(output.Count(), 2u);
		ExpectRelease(output[0], now, BPoint(25, 35), option);
		EXPECT_EQ(output[1].what, (uint32)B_MODIFIERS_CHANGED);
		EXPECT_EQ(Describe(output[1]), Describe(change));

		// Click timing and counting are left as they were.
		FilterState expected = before;
		expected.shiftdown = (option & B_SHIFT_KEY) != 0;
		expected.controldown = (option & B_CONTROL_KEY) != 0;
		expected.altdown = true;
		expected.old_internal_buttons = 0;
		expected.old_buttons = 0;
		EXPECT_TRUE(expected == gState);

		// Shift added while Option stays down: nothing more to release.
		output = Run(Modifiers(option | B_SHIFT_KEY));
		EXPECT_TRUE(output.PassesUnchanged());
		EXPECT_EQ(gState.old_internal_buttons, 0);

		// The physical releases happen under Option and go on unchanged.
		EXPECT_TRUE(Run(Up(B_PRIMARY_MOUSE_BUTTON, BPoint(25, 35)))
			.PassesUnchanged());
		EXPECT_TRUE(Run(Up(0, BPoint(25, 35))).PassesUnchanged());
		EXPECT_TRUE(Run(Modifiers(0)).PassesUnchanged());
		EXPECT_TRUE(Run(Modifiers(B_OPTION_KEY)).PassesUnchanged());
		EXPECT_TRUE(Run(Modifiers(0)).PassesUnchanged());

		// The chord was forgotten: the next primary press is chord 0 again
		// and presses the virtual primary alone.
		output = Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(40, 40)));
		ASSERT_EQ(output.Count(), 1u);
		EXPECT_EQ(output[0].what, (uint32)B_MOUSE_DOWN);
		EXPECT_EQ(Int32(output[0], "buttons"), B_PRIMARY_MOUSE_BUTTON);
	}
}


// A multi-click in progress is let go by Option like a single one, where the
// pointer is: at the press, with no motion since.
TEST_F(ModifierTest, OptionReleasesAVirtualButtonAfterAMultiClick)
{
	SetCommand(3, "SECONDARY_MOUSE_BUTTON3");
	FilterOutput output = Run(Down(B_SECONDARY_MOUSE_BUTTON,
		BPoint(-7.5f, 640.25f)));
	ASSERT_EQ(output.Count(), 5u);
	const FilterState before = gState;

	bigtime_t now = TestClock::Peek();
	BMessage change = Modifiers(B_OPTION_KEY);
	output = Run(change);
	ASSERT_EQ(output.Count(), 2u);
	ExpectRelease(output[0], now, BPoint(-7.5f, 640.25f), B_OPTION_KEY);
	EXPECT_EQ(Describe(output[1]), Describe(change));

	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		EXPECT_EQ(gState.click_count[i], before.click_count[i]) << i;
		EXPECT_EQ(gState.last_click_time[i], before.last_click_time[i]) << i;
	}
	EXPECT_EQ(gState.mousedown, before.mousedown);
}


struct ReleasePointCase {
	const char*	name;
	std::vector<BMessage> events;
		// after a primary press at (20, 30), the virtual primary
	BPoint		release;
};


// Option lets go of the virtual buttons where the pointer is: the last
// "where" the filter saw while one was down, as the input server moves the
// pointer to every mouse event's point that goes on.
TEST_F(ModifierTest, OptionLetsGoWhereThePointerIs)
{
	const ReleasePointCase cases[] = {
		{ "no motion since the press", {}, BPoint(20, 30) },
		{ "after a drag with the button held",
			{ Moved(B_PRIMARY_MOUSE_BUTTON, BPoint(120, 30)),
				Moved(B_PRIMARY_MOUSE_BUTTON, BPoint(220, 80)) },
			BPoint(220, 80) },
		{ "motion with a mask that does not scroll",
			{ Moved(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON,
				BPoint(-5, 600)) },
			BPoint(-5, 600) },
		{ "a release the chord outlasts",
			{ Down(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON,
				BPoint(40, 30)),
				Up(B_PRIMARY_MOUSE_BUTTON, BPoint(45, 50)) },
			BPoint(45, 50) },
	};

	for (const ReleasePointCase& row : cases) {
		SCOPED_TRACE(row.name);
		gState = FilterState();
		SetCommand(1, "PRIMARY_MOUSE_BUTTON");
		ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(20, 30))).Count(),
			1u);
		for (const BMessage& event : row.events)
			Run(event);
		ASSERT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
		const BPoint pressPoint = gState.mousedown;

		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(Modifiers(B_OPTION_KEY));
		ASSERT_EQ(output.Count(), 2u);
		ExpectRelease(output[0], now, row.release, B_OPTION_KEY);
		EXPECT_EQ(gState.mousedown, pressPoint);
	}
}


}	// namespace
