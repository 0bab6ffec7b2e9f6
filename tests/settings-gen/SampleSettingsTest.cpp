/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// The filter logic built from sample.json instead of the built-in defaults:
// the block must hold the file's values exactly, and the filter must act on
// them.


#include <string>

#include "FilterFixture.h"


namespace {


std::string
LongCommand()
{
	std::string command = "echo ";
	for (int i = 0; i < 24; i++)
		command += "0123456789";
	return command + "abcdefghi";
}


void
ExpectSampleValues(const FilterSettings& settings)
{
	// Floats must come back bit for bit, including ones with no short
	// decimal form and whole numbers.
	EXPECT_EQ(settings.factorX[0], 0.25f);
	EXPECT_EQ(settings.factorX[1], 3.0f);
	EXPECT_EQ(settings.factorY[0], -0.1f);
	EXPECT_EQ(settings.factorY[1], 1e-7f);
	EXPECT_EQ(settings.minscroll, -1);

	// Left out of the file: the built-in value.
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		EXPECT_EQ(settings.double_click_speed[i], 250000) << i;

	const std::string commands[kChordCount] = {
		"SYSMSG_CUT",
		"say \"hi\" to C:\\temp",
		"KEY__32_1_1_1_\001",
		"SECONDARY_MOUSE_BUTTON_DOUBLE",
		"echo caf\xc3\xa9 ?\?= */ \t done\n7",
		"",
		"TERTIARY_MOUSE_BUTTON 3",
		LongCommand(),
		"printf '\\101\\n'",
	};
	for (int32 i = 0; i < kChordCount; i++)
		EXPECT_EQ(std::string(settings.cmd[i]), commands[i]) << "cmd " << i;

	EXPECT_FALSE(settings.factorsforwheel);

	const bool scroll[kScrollMaskCount]
		= { false, true, false, false, false, false, false, true };
	for (int32 i = 0; i < kScrollMaskCount; i++)
		EXPECT_EQ(settings.scrollmousedown[i], scroll[i]) << "mask " << i;

	const bool swallow[kChordCount]
		= { false, true, false, false, true, true, false, true, true };
	for (int32 i = 0; i < kChordCount; i++)
		EXPECT_EQ(settings.swallowclick[i], swallow[i]) << "chord " << i;
}


}	// namespace


TEST(SampleSettingsBlock, HoldsTheFileValues)
{
	ExpectSampleValues(kBuiltinSettings);
}


TEST(SampleSettingsBlock, IsTheBlockTheFilterStartsWith)
{
	// gSettings is defined in the library's own Settings.cpp, so this checks
	// what the logic was compiled with, not just this file's view of it.
	ExpectSampleValues(gSettings);
	EXPECT_EQ(LongCommand().size(), (size_t)kCommandSize - 1);
}


class SampleSettingsFilterTest : public FilterTest {
};


TEST_F(SampleSettingsFilterTest, PrimaryCutsAndDragsWithTheFileFactors)
{
	FilterOutput press = Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(10, 10)));
	ASSERT_EQ(press.result, B_DISPATCH_MESSAGE);
	ASSERT_EQ(press.Count(), 1u);
	EXPECT_EQ(press[0].what, (uint32)B_CUT);

	// Mask 1 scrolls with this file; factorX[0] 0.25, factorY[0] -0.1.
	FilterOutput moved = Run(Moved(B_PRIMARY_MOUSE_BUTTON, BPoint(30, 20)));
	ASSERT_EQ(moved.Count(), 1u);
	EXPECT_EQ(moved[0].what, (uint32)B_MOUSE_WHEEL_CHANGED);
	EXPECT_EQ(Float(moved[0], "be:wheel_delta_x"), 20 * 0.25f);
	EXPECT_EQ(Float(moved[0], "be:wheel_delta_y"), 10 * -0.1f);

	// minscroll -1: even motion exactly at the press point scrolls.
	FilterOutput still = Run(Moved(B_PRIMARY_MOUSE_BUTTON, BPoint(10, 10)));
	ASSERT_EQ(still.Count(), 1u);
	EXPECT_EQ(still[0].what, (uint32)B_MOUSE_WHEEL_CHANGED);

	EXPECT_TRUE(Run(Up(0, BPoint(10, 10))).Dropped());
}


TEST_F(SampleSettingsFilterTest, WheelPassesUnscaledAndKeyStrokeTypesHome)
{
	EXPECT_TRUE(Run(Wheel(0, 1)).PassesUnchanged());

	// Chord 2, primary held and tertiary added: the Home key, whose text
	// is the control character the file wrote as \u0001.
	Run(Down(B_PRIMARY_MOUSE_BUTTON));
	FilterOutput key = Run(Down(B_PRIMARY_MOUSE_BUTTON
		| B_TERTIARY_MOUSE_BUTTON));
	ASSERT_EQ(key.Count(), 4u);
	EXPECT_EQ(key[1].what, (uint32)B_KEY_DOWN);
	EXPECT_EQ(Int32(key[1], "key"), 32);
	EXPECT_EQ(Int32(key[1], "raw_char"), 1);
	const char* bytes = NULL;
	ASSERT_EQ(key[1].FindString("bytes", &bytes), B_OK);
	EXPECT_EQ(std::string(bytes), "\001");
}
