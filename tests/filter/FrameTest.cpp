/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "FilterFixture.h"

#include <cstring>


namespace {


// Checks the filter's general contract: which events go on untouched, that the incoming message is
// only read, how built events are stamped, and which values the settings, state and chord table
// start from. The FrameTest cases send events through the filter and look at both the output and
// gState. Each event meets the state left by the one before it, so the order within a sequence
// matters. The Defaults cases only read constants and fresh objects and need no fixture.
class FrameTest : public FilterTest {
};


TEST(EntryPoint, CreatesAFilterThatIsReady)
{
	// The caller owns the filter that the entry point returns, so the smart pointer deletes it
	// even when an assertion ends the test early.
	std::unique_ptr<BInputServerFilter> filter(instantiate_input_filter());
	ASSERT_NE(filter, nullptr);
	EXPECT_NE(dynamic_cast<WheelEnhanceFilter*>(filter.get()), nullptr);
	EXPECT_EQ(filter->InitCheck(), B_OK);
}


TEST_F(FrameTest, UnhandledEventsGoOnUnchangedWhateverTheModifiers)
{
	const uint32 codes[] = { B_KEY_DOWN, B_KEY_UP, B_UNMAPPED_KEY_DOWN, B_CUT,
		B_PASTE, 'abcd', 0 };
	const int32 modifierStates[] = { 0, B_SHIFT_KEY, B_CONTROL_KEY,
		B_OPTION_KEY, B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY };

	for (int32 modifiers : modifierStates) {
		Run(Modifiers(modifiers));
		// Taken after the modifier event, which sets the flags itself. One snapshot serves all
		// codes, so a change made by a single one of them still shows at the end.
		FilterState before = gState;
		for (uint32 code : codes) {
			BMessage event(code);
			event.AddInt64("when", 5);
			event.AddInt32("buttons", 1);
			event.AddInt32("modifiers", modifiers);
			FilterOutput output = Run(event);
			EXPECT_TRUE(output.PassesUnchanged())
				<< "code " << code << " modifiers " << modifiers;
		}
		EXPECT_TRUE(before == gState) << "modifiers " << modifiers;
	}
}


// While Option is held the mouse and wheel handlers do nothing at all, over
// a whole sequence that would otherwise click, scroll and chord.
TEST_F(FrameTest, OptionHeldLeavesMouseAndWheelEventsAndStateAlone)
{
	// A finished click leaves a press point and click history that a stray handler would disturb.
	// The button must be up again before Option goes down, or the modifier event would come out
	// behind a release instead of unchanged.
	Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(10, 10)));
	Run(Up(0, BPoint(10, 10)));
	ASSERT_TRUE(Run(Modifiers(B_OPTION_KEY | B_SHIFT_KEY)).PassesUnchanged());

	const FilterState before = gState;
	const BMessage sequence[] = {
		Down(B_TERTIARY_MOUSE_BUTTON, BPoint(50, 60)),
		Moved(B_TERTIARY_MOUSE_BUTTON, BPoint(90, 10)),
		Down(B_TERTIARY_MOUSE_BUTTON | B_PRIMARY_MOUSE_BUTTON),
		Wheel(0, 3),
		Up(B_PRIMARY_MOUSE_BUTTON),
		Down(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON),
		Up(0),
	};
	for (const BMessage& event : sequence) {
		FilterOutput output = Run(event);
		EXPECT_TRUE(output.PassesUnchanged()) << Describe(event);
	}

	// Only the buttons applications saw go down are remembered.
	FilterState expected = before;
	// Copying the actual value takes this one field out of the comparison; all the others must
	// match the snapshot.
	expected.bypassed_buttons = gState.bypassed_buttons;
	EXPECT_TRUE(expected == gState);
}


// The filter only ever reads the incoming event, on every path.
TEST_F(FrameTest, IncomingEventsAreNeverChanged)
{
	// Chord 1 is secondary added to a held primary, chord 2 tertiary added to it, so the second
	// and fourth events below run these commands.
	SetCommand(1, "KEY_SHIFT__38_65_1_65_A");
	SetCommand(2, "SYSMSG_CUT");
	const BMessage sequence[] = {
		Down(B_PRIMARY_MOUSE_BUTTON),
		Down(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON),
		Up(B_PRIMARY_MOUSE_BUTTON),
		Down(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON),
		Moved(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON,
			BPoint(300, 200)),
		Up(0),
		Modifiers(B_SHIFT_KEY | B_CONTROL_KEY),
		Wheel(1, 2),
		Down(B_SECONDARY_MOUSE_BUTTON),
		Modifiers(B_OPTION_KEY),
		Up(0),
		Modifiers(0),
	};
	for (const BMessage& event : sequence) {
		BMessage incoming(event);
		BList outList;
		fFilter.Filter(&incoming, &outList);
		EXPECT_EQ(Describe(incoming), Describe(event));
		for (int32 i = 0; i < outList.CountItems(); i++) {
			// BList holds bare pointers and frees nothing, so the messages built by the filter are
			// deleted here. The incoming one is a local and must not be among them.
			BMessage* built = static_cast<BMessage*>(outList.ItemAt(i));
			EXPECT_NE(built, &incoming);
			delete built;
		}
	}
}


TEST_F(FrameTest, BuiltEventsCarryWhenFirstFromTheClockAtThatMoment)
{
	// Primary from rest with a triple click: five events, each reading the
	// clock anew.
	SetCommand(0, "PRIMARY_MOUSE_BUTTON3");
	// Three presses with two releases between them make the five events; the last press stays
	// down. The start value gives a floor that no timestamp may fall below.
	TestClock::Set(5000000);
	FilterOutput output = Run(Down(B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(output.Count(), 5u);

	int64 previous = 0;
	for (size_t i = 0; i < output.Count(); i++) {
		std::vector<std::string> names = FieldNames(output[i]);
		ASSERT_FALSE(names.empty());
		EXPECT_EQ(names[0], "when");
		int64 when = 0;
		EXPECT_EQ(output[i].FindInt64("when", &when), B_OK);
		EXPECT_GT(when, previous);
		EXPECT_GE(when, 5000000);
		previous = when;
	}
}


TEST(Defaults, BuiltInSettingsAsAUserReadsThem)
{
	const FilterSettings settings = kBuiltinSettings;

	struct {
		const char*	command;
		bool		swallowed;
	} const chords[kChordCount] = {
		{ "PRIMARY_MOUSE_BUTTON", false },
		{ "beep", false },
		{ "beep", false },
		{ "SECONDARY_MOUSE_BUTTON", false },
		{ "beep", true },
		{ "beep", true },
		{ "TERTIARY_MOUSE_BUTTON", true },
		{ "SYSMSG_COPY", true },
		{ "SYSMSG_PASTE", false },
	};
	for (int32 i = 0; i < kChordCount; i++) {
		EXPECT_STREQ(settings.cmd[i], chords[i].command) << "chord " << i;
		EXPECT_EQ(settings.swallowclick[i], chords[i].swallowed)
			<< "chord " << i;
	}

	for (int32 mask = 0; mask < kScrollMaskCount; mask++) {
		// Mask 5 contains the tertiary bit 4 and scrolls; mask 3 does not.
		EXPECT_EQ(settings.scrollmousedown[mask],
			(mask & B_TERTIARY_MOUSE_BUTTON) != 0) << "mask " << mask;
	}

	// Index 0 applies without Control and index 1 with it: a drag of 30 gives a delta of 3 or of
	// 30.
	EXPECT_FLOAT_EQ(settings.factorX[0], 0.1f);
	EXPECT_FLOAT_EQ(settings.factorX[1], 1.0f);
	EXPECT_FLOAT_EQ(settings.factorY[0], 0.1f);
	EXPECT_FLOAT_EQ(settings.factorY[1], 1.0f);
	EXPECT_EQ(settings.minscroll, 0);
	EXPECT_TRUE(settings.factorsforwheel);
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		EXPECT_EQ(settings.double_click_speed[i], 250000);
}


TEST(Defaults, FreshStateHoldsNothing)
{
	const FilterState state;
	EXPECT_FALSE(state.shiftdown);
	EXPECT_FALSE(state.controldown);
	EXPECT_FALSE(state.altdown);
	EXPECT_EQ(state.old_buttons, 0);
	EXPECT_EQ(state.old_internal_buttons, 0);
	EXPECT_EQ(state.bypassed_buttons, 0);
	EXPECT_EQ(state.mousedown, BPoint(0, 0));
}


TEST(Defaults, ChordTableRowsEachAddOneButtonToTheHeldOnes)
{
	for (int32 i = 0; i < kChordCount; i++) {
		const ChordRow& row = ChordTable[i];
		EXPECT_EQ(row.buttons & row.heldButtons, row.heldButtons) << i;
		// With buttons 3 and held 1, the added part is 3 & ~1 = 2. A row adding nothing gives 0
		// and one adding two buttons gives a sum such as 6, and both fail.
		int32 added = row.buttons & ~row.heldButtons;
		EXPECT_TRUE(added == 1 || added == 2 || added == 4) << i;
	}
}


}	// namespace
