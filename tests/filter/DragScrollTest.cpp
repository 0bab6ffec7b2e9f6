/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ScrollFixture.h"

#include <cstdint>


namespace {


class DragScrollTest : public ScrollTest {
protected:
	// Presses the tertiary button, which the built-in settings drop.
	void PressTertiary(BPoint where)
	{
		ASSERT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, where)).Dropped());
		ASSERT_EQ(gState.mousedown, where);
	}
};


// A whole drag, press to release, from (100, 100) to (130, 80) under each
// modifier state. The last rows use factors that differ per axis: the swap
// comes after the scaling, so the x factor stays with the horizontal motion.
TEST_F(DragScrollTest, DeltasFollowTheDisplacementFromThePressPoint)
{
	const int32 kShiftControl = B_SHIFT_KEY | B_CONTROL_KEY;
	struct {
		int32	modifiers;
		bool	ownFactors;
		float	deltaX;
		float	deltaY;
	} const cases[] = {
		{ 0, false, 30 * 0.1f, -20 * 0.1f },
		{ B_CONTROL_KEY, false, 30, -20 },
		{ B_SHIFT_KEY, false, -20 * 0.1f, 30 * 0.1f },
		{ kShiftControl, false, -20, 30 },
		{ 0, true, 30 * 0.5f, -20 * 0.25f },
		{ B_SHIFT_KEY, true, -20 * 0.25f, 30 * 0.5f },
		{ kShiftControl, true, -20 * 4.0f, 30 * 2.0f },
	};

	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << "modifiers " << row.modifiers
			<< (row.ownFactors ? " own factors" : ""));
		gState = FilterState();
		gSettings = kBuiltinSettings;
		if (row.ownFactors) {
			gSettings.factorX[0] = 0.5f;
			gSettings.factorX[1] = 2.0f;
			gSettings.factorY[0] = 0.25f;
			gSettings.factorY[1] = 4.0f;
		}
		Run(Modifiers(row.modifiers));
		PressTertiary(BPoint(100, 100));

		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON,
			BPoint(130, 80), row.modifiers));
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		ASSERT_EQ(output.Count(), 1u);
		ExpectWheel(output[0], now, row.deltaX, row.deltaY);

		EXPECT_TRUE(Run(Up(0, BPoint(130, 80), row.modifiers)).Dropped());
		EXPECT_EQ(gState.old_buttons, 0);
		EXPECT_EQ(gState.old_internal_buttons, 0);
	}
}


// The zone in which motion passes unchanged is a square: each axis is
// compared with minscroll on its own, strictly, and the squares are exact.
TEST_F(DragScrollTest, ThresholdBoundaries)
{
	// 4097 squared is 16785409, which a float rounds to 16785408.
	ASSERT_EQ(4097.0f * 4097.0f, 16785408.0f);

	struct {
		int32	minscroll;
		bool	control;
		BPoint	where;
		bool	scrolls;
		float	deltaX;
		float	deltaY;
	} const cases[] = {
		// Scaled deltas of 3 square to 9.
		{ 9, false, BPoint(130, 100), false, 0, 0 },
		{ 9, false, BPoint(100, 70), false, 0, 0 },
		{ 9, false, BPoint(131, 100), true, 31 * 0.1f, 0 },
		{ 10, false, BPoint(130, 100), false, 0, 0 },
		{ 10, false, BPoint(130, 130), false, 0, 0 },
		{ 10, false, BPoint(140, 100), true, 40 * 0.1f, 0 },
		{ 10, false, BPoint(100, 60), true, 0, -40 * 0.1f },
		{ 10, false, BPoint(70, 140), true, -30 * 0.1f, 40 * 0.1f },
		{ 0, false, BPoint(100, 100), false, 0, 0 },
		{ 0, false, BPoint(101, 100), true, 1 * 0.1f, 0 },
		{ 0, false, BPoint(100, 99.5f), true, 0, -0.5f * 0.1f },
		{ -1, false, BPoint(100, 100), true, 0, 0 },
		{ -1, true, BPoint(100, 100), true, 0, 0 },
		// Exact against float squares.
		{ 16785408, true, BPoint(4197, 100), true, 4097, 0 },
		{ 16785408, true, BPoint(100, -3997), true, 0, -4097 },
		{ 16785409, true, BPoint(4197, 100), false, 0, 0 },
	};

	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << "minscroll " << row.minscroll
			<< " control " << row.control << " at " << row.where.x << ","
			<< row.where.y);
		gState = FilterState();
		gSettings.minscroll = row.minscroll;
		Run(Modifiers(row.control ? B_CONTROL_KEY : 0));
		PressTertiary(BPoint(100, 100));
		const FilterState before = gState;

		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON, row.where));
		if (row.scrolls) {
			EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
			ASSERT_EQ(output.Count(), 1u);
			ExpectWheel(output[0], now, row.deltaX, row.deltaY);
		} else
			EXPECT_TRUE(output.PassesUnchanged());
		EXPECT_TRUE(before == gState);
	}
}


// Only masks 0 to 7 name scrolling entries. The settings next to that table
// are set true here, so that a mask read past either end of it would scroll.
TEST_F(DragScrollTest, OnlyMasksWithTheirEntrySetScroll)
{
	for (bool& swallow : gSettings.swallowclick)
		swallow = true;
	ASSERT_TRUE(gSettings.factorsforwheel);

	struct {
		int32	buttons;
		bool	scrolls;
	} const cases[] = {
		{ 0, false }, { 1, false }, { 2, false }, { 3, false },
		{ 4, true }, { 5, true }, { 6, true }, { 7, true },
		{ 8, false }, { 12, false }, { 15, false }, { 16, false },
		{ -1, false }, { -4, false }, { INT32_MIN, false },
		{ INT32_MAX, false },
	};

	PressTertiary(BPoint(100, 100));
	const FilterState before = gState;
	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << "buttons " << row.buttons);
		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(Moved(row.buttons, BPoint(130, 80)));
		if (row.scrolls) {
			ASSERT_EQ(output.Count(), 1u);
			ExpectWheel(output[0], now, 30 * 0.1f, -20 * 0.1f);
		} else
			EXPECT_TRUE(output.PassesUnchanged());
		EXPECT_TRUE(before == gState);
	}
}


// Dragging with the virtual primary down moves the pointer as usual and
// keeps the button down until its release.
TEST_F(DragScrollTest, PrimaryDragMovesThePointer)
{
	ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(100, 100))).Count(),
		1u);
	ASSERT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);

	const BPoint path[] = { BPoint(130, 80), BPoint(300, 300),
		BPoint(100, 100), BPoint(-50, 20) };
	for (const BPoint& where : path) {
		EXPECT_TRUE(Run(Moved(B_PRIMARY_MOUSE_BUTTON, where))
			.PassesUnchanged());
		EXPECT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
	}

	FilterOutput output = Run(Up(0, BPoint(-50, 20)));
	ASSERT_EQ(output.Count(), 1u);
	EXPECT_EQ(output[0].what, (uint32)B_MOUSE_UP);
}


// Primary held as a virtual button, tertiary added (a chord set to be
// dropped), then a drag: applications see the primary go up where the
// pointer is, then the scrolling. The physical chord is still known.
TEST_F(DragScrollTest, VirtualButtonsGoUpBeforeTheFirstScroll)
{
	const int32 kBoth = B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON;
	gSettings.swallowclick[2] = true;

	ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(50, 50))).Count(), 1u);
	ASSERT_TRUE(Run(Down(kBoth, BPoint(100, 100))).Dropped());
	ASSERT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
	ASSERT_EQ(gState.old_buttons, kBoth);

	// The motion's own "modifiers" goes into the release; Shift in it does
	// not swap the axes.
	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(kBoth, BPoint(130, 80), B_SHIFT_KEY));
	EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
	ASSERT_EQ(output.Count(), 2u);
	ExpectRelease(output[0], now, BPoint(130, 80), B_SHIFT_KEY);
	ExpectWheel(output[1], now + 1, 30 * 0.1f, -20 * 0.1f);
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.old_buttons, kBoth);

	// Released once only.
	now = TestClock::Peek();
	output = Run(Moved(kBoth, BPoint(140, 80)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 40 * 0.1f, -20 * 0.1f);

	EXPECT_TRUE(Run(Up(B_TERTIARY_MOUSE_BUTTON, BPoint(140, 80))).Dropped());
	EXPECT_TRUE(Run(Up(0, BPoint(140, 80))).Dropped());
	EXPECT_EQ(gState.old_buttons, 0);
}


// Motion that stays inside the zone before scrolling starts leaves the
// virtual button down; the release comes with the first scroll.
TEST_F(DragScrollTest, MotionInsideTheZoneReleasesNothing)
{
	const int32 kBoth = B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON;
	gSettings.swallowclick[2] = true;
	gSettings.minscroll = 4;

	Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(50, 50)));
	Run(Down(kBoth, BPoint(100, 100)));
	EXPECT_TRUE(Run(Moved(kBoth, BPoint(115, 85))).PassesUnchanged());
	EXPECT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);

	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(kBoth, BPoint(125, 85)));
	ASSERT_EQ(output.Count(), 2u);
	ExpectRelease(output[0], now, BPoint(125, 85), 0);
	ExpectWheel(output[1], now + 1, 25 * 0.1f, -15 * 0.1f);
}


// Scrolling measures from the last press the filter handled: adding a button
// moves the reference, a press made under Option does not.
TEST_F(DragScrollTest, ReferenceIsTheLastPressHandled)
{
	const int32 kBoth = B_TERTIARY_MOUSE_BUTTON | B_PRIMARY_MOUSE_BUTTON;

	PressTertiary(BPoint(100, 100));
	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON,
		BPoint(130, 100)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 30 * 0.1f, 0);

	// Tertiary held, primary added: a chord dropped without action.
	ASSERT_TRUE(Run(Down(kBoth, BPoint(130, 100))).Dropped());
	now = TestClock::Peek();
	output = Run(Moved(kBoth, BPoint(140, 100)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 10 * 0.1f, 0);
	EXPECT_TRUE(Run(Up(B_TERTIARY_MOUSE_BUTTON, BPoint(140, 100))).Dropped());
	EXPECT_TRUE(Run(Up(0, BPoint(140, 100))).Dropped());

	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(500, 500)))
		.PassesUnchanged());
	EXPECT_TRUE(Run(Moved(B_TERTIARY_MOUSE_BUTTON, BPoint(530, 480)))
		.PassesUnchanged());
	Run(Modifiers(0));
	now = TestClock::Peek();
	output = Run(Moved(B_TERTIARY_MOUSE_BUTTON, BPoint(530, 480)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 400 * 0.1f, 380 * 0.1f);
}


// A press without "where" reads it as Haiku reads a missing point, (0, 0):
// scrolling then measures from there, not from the press before.
TEST_F(DragScrollTest, PressWithoutAPointMeasuresFromTheOrigin)
{
	PressTertiary(BPoint(100, 100));
	EXPECT_TRUE(Run(Up(0, BPoint(100, 100))).Dropped());

	BMessage press(B_MOUSE_DOWN);
	press.AddInt64("when", TestClock::Peek());
	press.AddInt32("modifiers", 0);
	press.AddInt32("buttons", B_TERTIARY_MOUSE_BUTTON);
	EXPECT_TRUE(Run(press).Dropped());
	EXPECT_EQ(gState.mousedown, BPoint(0, 0));

	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON, BPoint(10, 20)));
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 10 * 0.1f, 20 * 0.1f);
}


// A drag as a hand makes it: the tertiary button goes down at (200, 150),
// the pointer wanders, comes back over the press point, Control and then
// Shift come and go, and the button goes up. Every motion event is replaced
// by exactly its own wheel event, and the release is dropped.
TEST_F(DragScrollTest, RecordedDragGivesItsDeltasEventByEvent)
{
	const int32 kTertiary = B_TERTIARY_MOUSE_BUTTON;
	struct Step {
		BMessage	event;
		bool		scrolls;
		float		deltaX;
		float		deltaY;
	};
	const Step trace[] = {
		{ Down(kTertiary, BPoint(200, 150)), false, 0, 0 },
		{ Moved(kTertiary, BPoint(203, 150)), true, 3 * 0.1f, 0 },
		{ Moved(kTertiary, BPoint(210, 148)), true, 10 * 0.1f, -2 * 0.1f },
		{ Moved(kTertiary, BPoint(225.5f, 140)), true, 25.5f * 0.1f,
			-10 * 0.1f },
		{ Moved(kTertiary, BPoint(240, 120)), true, 40 * 0.1f, -30 * 0.1f },
		{ Moved(kTertiary, BPoint(200, 150)), false, 0, 0 },
		{ Moved(kTertiary, BPoint(190, 170)), true, -10 * 0.1f, 20 * 0.1f },
		{ Modifiers(B_CONTROL_KEY), false, 0, 0 },
		{ Moved(kTertiary, BPoint(180, 190), B_CONTROL_KEY), true, -20, 40 },
		{ Moved(kTertiary, BPoint(201, 150), B_CONTROL_KEY), true, 1, 0 },
		{ Modifiers(B_CONTROL_KEY | B_SHIFT_KEY), false, 0, 0 },
		{ Moved(kTertiary, BPoint(195, 160), B_CONTROL_KEY | B_SHIFT_KEY),
			true, 10, -5 },
		{ Modifiers(0), false, 0, 0 },
		{ Moved(kTertiary, BPoint(150, 250)), true, -50 * 0.1f, 100 * 0.1f },
		{ Moved(kTertiary, BPoint(200.5f, 150)), true, 0.5f * 0.1f, 0 },
		{ Moved(kTertiary, BPoint(260, 90)), true, 60 * 0.1f, -60 * 0.1f },
		{ Up(0, BPoint(260, 90)), false, 0, 0 },
	};

	for (size_t i = 0; i < sizeof(trace) / sizeof(trace[0]); i++) {
		const Step& step = trace[i];
		SCOPED_TRACE(testing::Message() << "step " << i << ": "
			<< Describe(step.event));
		TestClock::Advance(8000);
		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(step.event);
		if (step.scrolls) {
			EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
			ASSERT_EQ(output.Count(), 1u);
			ExpectWheel(output[0], now, step.deltaX, step.deltaY);
		} else if (step.event.what == B_MOUSE_MOVED
			|| step.event.what == B_MODIFIERS_CHANGED)
			EXPECT_TRUE(output.PassesUnchanged());
		else
			EXPECT_TRUE(output.Dropped());
	}

	EXPECT_EQ(gState.old_buttons, 0);
	EXPECT_EQ(gState.old_internal_buttons, 0);
}


}	// namespace
