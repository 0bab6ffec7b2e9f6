/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SCROLL_FIXTURE_H
#define _SCROLL_FIXTURE_H


#include "FilterFixture.h"


// Whole-event checks for the events the wheel, drag and modifier handlers
// build: every field in its order with its type, and floats bit for bit.
// The amounts are those the settings give, as they go out to receivers
// that take any amount, swap nothing and read no kind of device (the Linux
// frontend's); what Haiku's rules make of them is in HaikuScrollingTest.cpp.
class ScrollTest : public FilterTest {
protected:
	void SetUp() override
	{
		FilterTest::SetUp();
		gReceivers = kPlainReceivers;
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

	static void ExpectWheel(const BMessage& event, bigtime_t when,
		float deltaX, float deltaY)
	{
		EXPECT_EQ(FieldNames(event), (std::vector<std::string>{ "when",
			"be:wheel_delta_x", "be:wheel_delta_y" }));
		EXPECT_EQ(Describe(event), Describe(WheelEvent(when, deltaX, deltaY)));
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
