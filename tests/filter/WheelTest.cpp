/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ScrollFixture.h"


namespace {


class WheelTest : public ScrollTest {
protected:
	// A wheel event as a device sends it, with an old time stamp and fields
	// of its own that the replacement must not take over.
	static BMessage DeviceWheel(float deltaX, float deltaY)
	{
		BMessage event(B_MOUSE_WHEEL_CHANGED);
		event.AddInt64("when", 17);
		event.AddFloat("be:wheel_delta_x", deltaX);
		event.AddFloat("be:wheel_delta_y", deltaY);
		event.AddInt32("be:device_subtype", 2);
		event.AddInt32("be:private", 3);
		return event;
	}
};


// Every combination of Shift, Control and factorsforwheel, with factors that
// differ per axis and per Control state, so that a swap after the scaling or
// a factor taken from the wrong axis shows. Input deltas (2, 8).
TEST_F(WheelTest, RescalesForEveryCombinationOfShiftControlAndSetting)
{
	const int32 kShiftControl = B_SHIFT_KEY | B_CONTROL_KEY;
	struct {
		bool	factorsForWheel;
		int32	modifiers;
		bool	replaced;
		float	deltaX;
		float	deltaY;
	} const cases[] = {
		{ true, 0, true, 2 * 0.5f, 8 * 0.25f },
		{ true, B_CONTROL_KEY, true, 2 * 3.0f, 8 * 0.1f },
		// The swap comes first: the x factor scales the former y delta.
		{ true, B_SHIFT_KEY, true, 8 * 0.5f, 2 * 0.25f },
		{ true, kShiftControl, true, 8 * 3.0f, 2 * 0.1f },
		{ false, 0, false, 0, 0 },
		{ false, B_CONTROL_KEY, false, 0, 0 },
		{ false, B_SHIFT_KEY, true, 8, 2 },
		{ false, kShiftControl, true, 8, 2 },
		{ true, B_OPTION_KEY, false, 0, 0 },
		{ true, kShiftControl | B_OPTION_KEY, false, 0, 0 },
		{ false, B_SHIFT_KEY | B_OPTION_KEY, false, 0, 0 },
	};

	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << "factorsforwheel "
			<< row.factorsForWheel << " modifiers " << row.modifiers);
		gState = FilterState();
		gSettings.factorsforwheel = row.factorsForWheel;
		gSettings.factorX[0] = 0.5f;
		gSettings.factorX[1] = 3.0f;
		gSettings.factorY[0] = 0.25f;
		gSettings.factorY[1] = 0.1f;
		Run(Modifiers(row.modifiers));
		const FilterState before = gState;

		TestClock::Advance(1000);
		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(DeviceWheel(2, 8));
		if (row.replaced) {
			EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
			ASSERT_EQ(output.Count(), 1u);
			ExpectWheel(output[0], now, row.deltaX, row.deltaY);
		} else
			EXPECT_TRUE(output.PassesUnchanged());
		EXPECT_TRUE(before == gState);
	}
}


// The built-in factors, with products that are not whole numbers: each
// delta is the single-precision product, never rounded to whole steps.
TEST_F(WheelTest, BuiltInFactorsGiveTheFloatProducts)
{
	struct {
		int32	modifiers;
		float	inX;
		float	inY;
		float	outX;
		float	outY;
	} const cases[] = {
		{ 0, 0, 1, 0, 1 * 0.1f },
		{ B_CONTROL_KEY, 0, 1, 0, 1 },
		{ B_SHIFT_KEY, 0, 1, 1 * 0.1f, 0 },
		{ B_SHIFT_KEY | B_CONTROL_KEY, 0, 1, 1, 0 },
		{ 0, 0, 3, 0, 3 * 0.1f },
		{ 0, 0, -3, 0, -3 * 0.1f },
		{ 0, 7, -2, 7 * 0.1f, -2 * 0.1f },
		{ 0, 2.5f, 0.75f, 2.5f * 0.1f, 0.75f * 0.1f },
		{ B_SHIFT_KEY, 0, 3, 3 * 0.1f, 0 },
		{ B_CONTROL_KEY, 0.5f, -12, 0.5f, -12 },
	};

	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << "modifiers " << row.modifiers
			<< " deltas " << row.inX << "," << row.inY);
		Run(Modifiers(row.modifiers));
		bigtime_t now = TestClock::Peek();
		FilterOutput output = Run(Wheel(row.inX, row.inY));
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		ASSERT_EQ(output.Count(), 1u);
		ExpectWheel(output[0], now, row.outX, row.outY);
	}
}


// Nothing is carried from one wheel event to the next: three small turns in a
// row each give the same scaled delta, stamped with the time each was
// rescaled.
TEST_F(WheelTest, EachEventIsRescaledOnItsOwnAtItsOwnTime)
{
	const bigtime_t times[] = { 2000000, 2000050, 2750000 };
	for (bigtime_t time : times) {
		BMessage event = DeviceWheel(0, 3);
		TestClock::Set(time);
		FilterOutput output = Run(event);
		ASSERT_EQ(output.Count(), 1u);
		ExpectWheel(output[0], time, 0, 3 * 0.1f);
	}
}


// A delta the device did not send counts as none.
TEST_F(WheelTest, MissingDeltaCountsAsZero)
{
	BMessage event(B_MOUSE_WHEEL_CHANGED);
	event.AddInt64("when", 17);
	event.AddFloat("be:wheel_delta_y", 2);

	Run(Modifiers(B_SHIFT_KEY));
	bigtime_t now = TestClock::Peek();
	FilterOutput output = Run(event);
	ASSERT_EQ(output.Count(), 1u);
	ExpectWheel(output[0], now, 2 * 0.1f, 0);
}


}	// namespace
