/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * What the filter sends under the rules of what receives it on Haiku, the
 * add-on's own: the wheel and drag scrolling in whole thirds of a notch, the
 * rest carried per axis and per step kind, the axes swapped once more while
 * Control is held, and presses and releases with their kind of device. What
 * Haiku's views make of it: tests/host/HaikuViewsTest.cpp.
 */


#include "ButtonFixture.h"

#include <math.h>


namespace {


const float kThird = (float)(1.0 / 3);
const float kTwoThirds = (float)(2.0 / 3);


class HaikuScrollingTest : public ButtonTest {
protected:
	// The deltas of the one wheel event an event was replaced by.
	std::pair<float, float> Deltas(const BMessage& event)
	{
		FilterOutput output = Run(event);
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		EXPECT_EQ(output.Count(), 1u);
		if (output.Count() != 1)
			return std::make_pair(-99.0f, -99.0f);
		const BMessage& wheel = output[output.Count() - 1];
		EXPECT_EQ(wheel.what, B_MOUSE_WHEEL_CHANGED);
		return std::make_pair(Float(wheel, "be:wheel_delta_x"),
			Float(wheel, "be:wheel_delta_y"));
	}
};


// A sequence of wheel events under each modifier state, with the built-in
// settings: what each is replaced by. Every notch keeps its event; what
// goes out adds up to the whole thirds nearest to what was asked.
TEST_F(HaikuScrollingTest, TheWheelSendsWholeThirdsAndCarriesTheRest)
{
	typedef std::vector<std::pair<float, float> > Deltas_;
	const struct {
		const char*	name;
		int32		modifiers;
		Deltas_		in;
		Deltas_		out;
	} cases[] = {
		// At the 5th the amount asked is 1.5 thirds: a half stays.
		{ "ten notches down: a third at the 2nd, 6th and 9th", 0,
			Deltas_(10, { 0, 1 }),
			{ { 0, 0 }, { 0, kThird }, { 0, 0 }, { 0, 0 }, { 0, 0 },
				{ 0, kThird }, { 0, 0 }, { 0, 0 }, { 0, kThird }, { 0, 0 } } },
		{ "and back the same way", 0,
			{ { 0, 1 }, { 0, 1 }, { 0, -1 }, { 0, -1 } },
			{ { 0, 0 }, { 0, kThird }, { 0, -kThird }, { 0, 0 } } },
		{ "both axes, each its own", 0,
			{ { 2, -2 }, { 2, -2 }, { -4, 4 } },
			{ { kThird, -kThird }, { 0, 0 }, { -kThird, kThird } } },
		{ "three notches at once", 0, { { 0, 3 }, { 0, 3 }, { 0, 3 } },
			{ { 0, kThird }, { 0, kThird }, { 0, kThird } } },
		// Control: the full step, and the axes swapped for BView's swap.
		{ "Control", B_CONTROL_KEY, { { 0, 1 }, { 0.5f, -2 }, { 0.5f, 0 } },
			{ { 1, 0 }, { -2, kThird }, { 0, kTwoThirds } } },
		// Shift: sideways, so the vertical wheel goes out as x.
		{ "Shift", B_SHIFT_KEY, Deltas_(4, { 0, 1 }),
			{ { 0, 0 }, { kThird, 0 }, { 0, 0 }, { 0, 0 } } },
		// Both: swapped twice, the full step stays in y.
		{ "Shift and Control", B_SHIFT_KEY | B_CONTROL_KEY,
			{ { 0, 1 }, { 1, 0 } }, { { 0, 1 }, { 1, 0 } } },
	};

	for (const auto& row : cases) {
		SCOPED_TRACE(row.name);
		gState = FilterState();
		Run(Modifiers(row.modifiers));
		ASSERT_EQ(row.in.size(), row.out.size());
		for (size_t i = 0; i < row.in.size(); i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(Deltas(Wheel(row.in[i].first, row.in[i].second)),
				row.out[i]);
		}
	}
}


// Drag scrolling with the built-in settings: motion 5 pixels from the press
// point is half a notch a report.
TEST_F(HaikuScrollingTest, DragScrollingCarriesToo)
{
	Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(100, 100)));
	const struct {
		BPoint	where;
		float	deltaX;
		float	deltaY;
	} motion[] = {
		{ BPoint(100, 105), 0, kThird },
		{ BPoint(100, 105), 0, kTwoThirds },
		{ BPoint(101, 105), 0, kThird },
		{ BPoint(101, 100), kThird, 0 },
		{ BPoint(101, 100), 0, 0 },
		{ BPoint(100, 95), 0, -kThird },
		{ BPoint(100, 95), 0, -kThird },
		{ BPoint(100, 95), 0, -kTwoThirds },
	};
	for (const auto& step : motion) {
		SCOPED_TRACE(testing::Message() << step.where.x << "," << step.where.y);
		EXPECT_EQ(Deltas(Moved(B_TERTIARY_MOUSE_BUTTON, step.where)),
			std::make_pair(step.deltaX, step.deltaY));
	}
	// What went out: 1.5 - 1.5 notches down, 0.3 across, the nearest
	// thirds; the rest in units of 1/120000 notch.
	EXPECT_EQ(gState.scroll_carry[0][1], 0);
	EXPECT_EQ(gState.scroll_carry[0][0], 36000 - 40000);
}


// While Shift is held a step of Haiku's views is a page: what is carried
// then is kept apart from what is carried of lines, on either axis.
TEST_F(HaikuScrollingTest, PagesAndLinesAreCarriedApart)
{
	EXPECT_EQ(Deltas(Wheel(0, 1)), std::make_pair(0.0f, 0.0f));
	Run(Modifiers(B_SHIFT_KEY));
	EXPECT_EQ(Deltas(Wheel(0, 1)), std::make_pair(0.0f, 0.0f));
	Run(Modifiers(0));
	EXPECT_EQ(Deltas(Wheel(0, 1)), std::make_pair(0.0f, kThird));
	Run(Modifiers(B_SHIFT_KEY));
	EXPECT_EQ(Deltas(Wheel(0, 1)), std::make_pair(kThird, 0.0f));
	EXPECT_EQ(gState.scroll_carry[0][1], 24000 - 40000);
	EXPECT_EQ(gState.scroll_carry[1][0], 24000 - 40000);
}


// Amounts that are no amount go out as they are and leave the carry alone;
// so do the events the filter lets go on unchanged.
TEST_F(HaikuScrollingTest, WhatCannotBeCarriedGoesOutAsItIs)
{
	Deltas(Wheel(0, 1));
	const FilterState before = gState;

	const struct {
		float	in;
		float	out;
	} amounts[] = {
		{ INFINITY, INFINITY }, { -INFINITY, -INFINITY },
		{ 1e12f, 1e11f },
	};
	for (const auto& row : amounts) {
		SCOPED_TRACE(row.in);
		EXPECT_EQ(Deltas(Wheel(0, row.in)), std::make_pair(0.0f, row.out));
	}
	std::pair<float, float> nan = Deltas(Wheel(0, NAN));
	EXPECT_EQ(nan.first, 0);
	EXPECT_TRUE(isnan(nan.second));
	EXPECT_TRUE(before == gState);

	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Wheel(0, 1)).PassesUnchanged());
	Run(Modifiers(0));
	gSettings.factorsforwheel = false;
	EXPECT_TRUE(Run(Wheel(0, 1)).PassesUnchanged());
	EXPECT_EQ(gState.scroll_carry[0][1], before.scroll_carry[0][1]);
}


// Every press and release the filter makes from a mouse event carries that
// event's "be:device_subtype" last, where PadBlocker reads it; wheel events,
// the release Option makes (from a key), and the events of key strokes and
// clipboard commands carry none. Where nothing reads it, nothing is carried.
TEST_F(HaikuScrollingTest, PressesAndReleasesKeepTheirDevice)
{
	const int32 kTouchpad = 2;
	auto fromTouchpad = [&](BMessage event) {
		event.AddInt32("be:device_subtype", kTouchpad);
		return Run(event);
	};
	// What of each event carries the kind of device, in order.
	auto carried = [&](const FilterOutput& output) {
		std::vector<bool> carries;
		for (size_t i = 0; i < output.Count(); i++) {
			int32 subtype = -1;
			bool found = output[i].FindInt32("be:device_subtype", &subtype)
				== B_OK;
			if (found) {
				EXPECT_EQ(subtype, kTouchpad);
				EXPECT_EQ(FieldNames(output[i]).back(), "be:device_subtype");
			}
			carries.push_back(found);
		}
		return carries;
	};
	typedef std::vector<bool> Carried;

	EXPECT_EQ(carried(fromTouchpad(Wheel(0, 3))), Carried{ false });

	// A double click: press, release, press; its release.
	SetCommand(0, "PRIMARY_MOUSE_BUTTON_DOUBLE");
	EXPECT_EQ(carried(fromTouchpad(Down(B_PRIMARY_MOUSE_BUTTON))),
		(Carried{ true, true, true }));
	EXPECT_EQ(carried(fromTouchpad(Up(0))), Carried{ true });

	// A drag that lets go of a virtual button: the release, the wheel.
	SetCommand(2, "PRIMARY_MOUSE_BUTTON");
	fromTouchpad(Down(B_PRIMARY_MOUSE_BUTTON));
	fromTouchpad(Down(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON));
	EXPECT_EQ(carried(fromTouchpad(Moved(B_PRIMARY_MOUSE_BUTTON
		| B_TERTIARY_MOUSE_BUTTON, BPoint(100, 130)))),
		(Carried{ true, false }));
	fromTouchpad(Up(0));

	// Without the field, none is made up.
	EXPECT_EQ(carried(Run(Down(B_PRIMARY_MOUSE_BUTTON))),
		(Carried{ false, false, false }));
	Run(Up(0));

	SetCommand(3, "KEY_COMMAND__40_119_1_119_w");
	EXPECT_EQ(carried(fromTouchpad(Down(B_SECONDARY_MOUSE_BUTTON))),
		(Carried{ false, false, false, false }));
	fromTouchpad(Up(0));

	fromTouchpad(Down(B_PRIMARY_MOUSE_BUTTON));
	EXPECT_EQ(carried(Run(Modifiers(B_OPTION_KEY))), (Carried{ false, false }));
	Run(Modifiers(0));
	fromTouchpad(Up(0));

	gReceivers = kPlainReceivers;
	EXPECT_EQ(carried(fromTouchpad(Down(B_PRIMARY_MOUSE_BUTTON))),
		(Carried{ false, false, false }));
}


}	// namespace
