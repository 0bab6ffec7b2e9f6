/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Releases: which virtual buttons go up when physical buttons are let go, and
 * the buttons applications saw go down while Option was held.
 */


#include "ButtonFixture.h"


namespace {


class ReleaseTest : public ButtonTest {
};


TEST_F(ReleaseTest, LastButtonUpReleasesEveryVirtualButtonAtItsPoint)
{
	SetCommand(2, "TERTIARY_MOUSE_BUTTON");
	Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(10, 10)));
	Run(Down(5, BPoint(11, 11)));
	ASSERT_EQ(gState.old_internal_buttons, 5);

	FilterOutput release = Run(Up(0, BPoint(70, 80), B_CONTROL_KEY));
	EXPECT_EQ(release.result, B_DISPATCH_MESSAGE);
	EXPECT_EQ(Shapes(release), std::vector<std::string>{
		Release(0, BPoint(70, 80), B_CONTROL_KEY) });
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.old_buttons, 0);
}


// With no virtual button held the release is dropped, and the buttons still
// down are what the next press is matched against.
TEST_F(ReleaseTest, ReleaseWithNothingHeldIsDroppedAndFollowsTheButtons)
{
	NumberChords();
	EXPECT_EQ(ChordOf(Run(Down(B_TERTIARY_MOUSE_BUTTON))), 6);
	EXPECT_EQ(ChordOf(Run(Down(7))), -1);
	EXPECT_TRUE(Run(Up(B_SECONDARY_MOUSE_BUTTON)).Dropped());
	EXPECT_EQ(gState.old_buttons, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(ChordOf(Run(Down(3))), 4);
}


// A virtual button stays down while a chord naming it by either keyword is
// held as a whole; each case is a whole sequence of presses and releases.
TEST_F(ReleaseTest, PartialReleaseKeepsButtonsAChordStillHolds)
{
	struct Step {
		bool						press;
		int32						buttons;
		std::vector<std::string>	expected;
			// for a release: empty means dropped
	};
	const struct {
		const char*					name;
		std::vector<std::pair<int32, const char*> > commands;
		std::vector<Step>			steps;
	} sequences[] = {
		{ "defaults: secondary touched during a primary drag", {},
			{ { true, 1, { Press(1, 1) } },
				{ true, 3, {} },
				{ false, 1, {} },
				{ true, 3, {} },
				{ false, 1, {} },
				{ false, 0, { Release(0) } } } },
		{ "defaults: primary let go first, secondary still held", {},
			{ { true, 1, { Press(1, 1) } },
				{ true, 3, {} },
				{ false, 2, { Release(0) } },
				{ false, 0, {} } } },
		{ "defaults: secondary click, tertiary added, secondary let go", {},
			{ { true, 2, { Press(2, 1) } },
				{ true, 6, {} },
				{ false, 4, { Release(0) } },
				{ false, 0, {} } } },
		{ "both keywords held by chords 0 and 1",
			{ { 1, "PRIMARY_MOUSE_BUTTON_DOUBLE" } },
			{ { true, 1, { Press(1, 1) } },
				{ true, 3, { Press(1, 2), Release(1), Press(1, 3) } },
				{ true, 7, {} },
				{ false, 3, {} },
				{ false, 2, { Release(0) } } } },
		{ "only the double keyword held",
			{ { 0, "true" }, { 1, "PRIMARY_MOUSE_BUTTON_DOUBLE" } },
			{ { true, 1, {} },
				{ true, 3, { Press(1, 1), Release(0), Press(1, 2) } },
				{ true, 7, {} },
				{ false, 3, {} },
				{ false, 1, { Release(0) } } } },
		{ "a command with a count is no keyword as a whole",
			{ { 0, "PRIMARY_MOUSE_BUTTON3" } },
			{ { true, 1, { Press(1, 1), Release(0), Press(1, 2), Release(0),
					Press(1, 3) } },
				{ true, 3, {} },
				{ false, 1, { Release(0) } } } },
		{ "keywords compared ignoring case",
			{ { 0, "primary_mouse_button" } },
			{ { true, 1, { Press(1, 1) } },
				{ true, 3, {} },
				{ false, 1, {} },
				{ false, 0, { Release(0) } } } },
		{ "a swallowed chord of the other order holds it",
			{ { 4, "SECONDARY_MOUSE_BUTTON" }, { 3, "true" },
				{ 0, "true" }, { 1, "SECONDARY_MOUSE_BUTTON1" } },
			{ { true, 1, {} },
				{ true, 3, { Press(2, 1) } },
				{ true, 7, {} },
				{ false, 3, {} },
				{ false, 2, { Release(0) } } } },
		{ "each button goes up on its own",
			{ { 2, "TERTIARY_MOUSE_BUTTON" } },
			{ { true, 1, { Press(1, 1) } },
				{ true, 5, { Press(5, 1) } },
				{ false, 4, { Release(4) } },
				{ false, 0, { Release(0) } } } },
		{ "the other one first",
			{ { 2, "TERTIARY_MOUSE_BUTTON" } },
			{ { true, 1, { Press(1, 1) } },
				{ true, 5, { Press(5, 1) } },
				{ false, 1, { Release(1) } },
				{ false, 0, { Release(0) } } } },
		{ "no chord still down names it",
			{ { 2, "TERTIARY_MOUSE_BUTTON" }, { 6, "true" } },
			{ { true, 1, { Press(1, 1) } },
				{ true, 5, { Press(5, 1) } },
				{ false, 4, { Release(0) } },
				{ false, 0, {} } } },
	};

	const FilterSettings settings = gSettings;
	for (const auto& sequence : sequences) {
		SCOPED_TRACE(sequence.name);
		gSettings = settings;
		gState = FilterState();
		for (const auto& command : sequence.commands)
			SetCommand(command.first, command.second);

		int32 step = 0;
		for (const Step& event : sequence.steps) {
			SCOPED_TRACE(step++);
			const int32 before = gState.old_internal_buttons;
			if (event.press) {
				FilterOutput output = Run(Down(event.buttons));
				EXPECT_EQ(Shapes(output), event.expected);
				continue;
			}
			FilterOutput output = Run(Up(event.buttons));
			EXPECT_EQ(Shapes(output), event.expected);
			EXPECT_EQ(output.result, event.expected.empty()
				? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE);
			EXPECT_EQ(gState.old_buttons, event.buttons);
			// A release only ever lets go of buttons it held.
			EXPECT_EQ(gState.old_internal_buttons & ~before, 0);
			if (!event.expected.empty()) {
				EXPECT_EQ(Int32(output[0], "buttons"),
					gState.old_internal_buttons);
			}
		}
		EXPECT_EQ(gState.old_internal_buttons, 0);
	}
}


// A press made while Option is held reaches applications; so does its
// release, even once Option is up, so no button stays down for them.
TEST_F(ReleaseTest, PressDuringOptionIsReleasedForApplicationsAfterOption)
{
	const struct {
		const char*	name;
		int32		pressed;
			// while Option is held
		int32		releases[2];
			// after Option went up, -1 for none
	} cases[] = {
		{ "primary", 1, { 0, -1 } },
		{ "tertiary", 4, { 0, -1 } },
		{ "two, let go together", 3, { 0, -1 } },
		{ "two, let go one after the other", 3, { 1, 0 } },
		{ "two, the other one first", 6, { 4, 0 } },
	};
	NumberChords();
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.name);
		gState = FilterState();
		Run(Modifiers(B_OPTION_KEY));
		const FilterState before = gState;
		EXPECT_TRUE(Run(Down(entry.pressed)).PassesUnchanged());
		EXPECT_EQ(gState.old_buttons, before.old_buttons);
		EXPECT_EQ(gState.mousedown, before.mousedown);
		EXPECT_TRUE(Run(Modifiers(0)).PassesUnchanged());

		for (int32 buttons : entry.releases) {
			if (buttons < 0)
				continue;
			SCOPED_TRACE(buttons);
			EXPECT_TRUE(Run(Up(buttons)).PassesUnchanged());
			EXPECT_EQ(gState.old_buttons, buttons);
		}
		EXPECT_EQ(gState.bypassed_buttons, 0);

		// From rest again: the next press is a chord as usual, and so is
		// its release.
		EXPECT_EQ(ChordOf(Run(Down(B_SECONDARY_MOUSE_BUTTON))), 3);
		EXPECT_TRUE(Run(Up(0)).Dropped());
	}
}


// The same with a button the filter had turned into a virtual one before
// Option went down: pressing Option lets the virtual button go, and the
// physical release, with Option held or after it, is no second release.
TEST_F(ReleaseTest, VirtualButtonLetGoByOptionIsNotReleasedAgain)
{
	EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(1, 1) });
	FilterOutput option = Run(Modifiers(B_OPTION_KEY));
	ASSERT_GE(option.Count(), 1u);
	EXPECT_EQ(option[0].what, B_MOUSE_UP);
	Run(Modifiers(0));
	EXPECT_TRUE(Run(Up(0)).Dropped());
	EXPECT_EQ(gState.old_buttons, 0);

	Run(Down(B_PRIMARY_MOUSE_BUTTON));
	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	Run(Modifiers(0));
	TestClock::Advance(1000000);
	EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Press(1, 1) });
	EXPECT_EQ(Shapes(Run(Up(0))), std::vector<std::string>{ Release(0) });
}


// A button pressed during Option and a virtual button pressed after it, held
// together: each release reaches applications, and nothing stays down.
TEST_F(ReleaseTest, ButtonFromOptionHeldBesideAVirtualButton)
{
	SetCommand(1, "SECONDARY_MOUSE_BUTTON");

	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Down(3)).PassesUnchanged());
	Run(Modifiers(0));
	EXPECT_TRUE(Run(Up(B_PRIMARY_MOUSE_BUTTON)).PassesUnchanged());

	// Primary still held from Option, secondary added: chord 1.
	EXPECT_EQ(Shapes(Run(Down(3))), std::vector<std::string>{ Press(2, 1) });
	EXPECT_EQ(Shapes(Run(Up(B_PRIMARY_MOUSE_BUTTON))),
		std::vector<std::string>{ Release(0) });
	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.bypassed_buttons, 0);

	// A press the filter never saw, let go beside one it dropped.
	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON)).PassesUnchanged());
	Run(Modifiers(0));
	EXPECT_TRUE(Run(Down(6)).Dropped());
	EXPECT_TRUE(Run(Up(B_TERTIARY_MOUSE_BUTTON)).Dropped());
	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	EXPECT_EQ(gState.bypassed_buttons, 0);
}


}	// namespace
