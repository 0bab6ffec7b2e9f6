/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SCROLL_FIXTURE_H
#define _SCROLL_FIXTURE_H


#include "FilterFixture.h"


// Whole-event checks for the events the wheel, drag and modifier handlers
// build: every field in its order with its type, and floats bit for bit.
// The amounts are those the settings give, as they go out to views that
// take any amount and swap nothing (the Linux frontend's); what Haiku's
// rules make of them is in HaikuScrollingTest.cpp.
class ScrollTest : public FilterTest {
protected:
	void SetUp() override
	{
		FilterTest::SetUp();
		gScrollingRules = kExactScrollingRules;
	}

	static BMessage WheelEvent(bigtime_t when, float deltaX, float deltaY)
	{
		BMessage event(B_MOUSE_WHEEL_CHANGED);
		event.AddInt64("when", when);
		event.AddFloat("be:wheel_delta_x", deltaX);
		event.AddFloat("be:wheel_delta_y", deltaY);
		return event;
	}

	static BMessage ReleaseEvent(bigtime_t when, BPoint where,
		int32 modifiers)
	{
		BMessage event(B_MOUSE_UP);
		event.AddInt64("when", when);
		event.AddPoint("where", where);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("buttons", 0);
		return event;
	}

	// A wheel event made from an event of a device of \a subtype ("be:
	// device_subtype"; -1: none) carries that after the deltas.
	static void ExpectWheel(const BMessage& event, bigtime_t when,
		float deltaX, float deltaY, int32 subtype = -1)
	{
		BMessage expected = WheelEvent(when, deltaX, deltaY);
		std::vector<std::string> names{ "when", "be:wheel_delta_x",
			"be:wheel_delta_y" };
		if (subtype >= 0) {
			expected.AddInt32("be:device_subtype", subtype);
			names.push_back("be:device_subtype");
		}
		EXPECT_EQ(FieldNames(event), names);
		EXPECT_EQ(Describe(event), Describe(expected));
		// Describe rounds floats for reading; the deltas must match exactly.
		EXPECT_EQ(Float(event, "be:wheel_delta_x"), deltaX);
		EXPECT_EQ(Float(event, "be:wheel_delta_y"), deltaY);
	}

	static void ExpectRelease(const BMessage& event, bigtime_t when,
		BPoint where, int32 modifiers)
	{
		EXPECT_EQ(FieldNames(event), (std::vector<std::string>{ "when",
			"where", "modifiers", "buttons" }));
		EXPECT_EQ(Describe(event),
			Describe(ReleaseEvent(when, where, modifiers)));
		EXPECT_EQ(Point(event), where);
	}
};


#endif	// _SCROLL_FIXTURE_H
