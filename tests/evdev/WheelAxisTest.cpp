/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The wheel as libinput gets it: what goes out ahead of the deltas is paid
 * back, and what libinput would hold back is not sent so.
 */


#include <gtest/gtest.h>

#include <random>
#include <stdlib.h>

#include "WheelAxis.h"
#include "WheelReceiver.h"


namespace {


struct Step {
	float		vertical;
	float		horizontal;
	bigtime_t	time;
};


// Sends deltas as EventTranslator does; returns the units that went out on
// each axis, in total.
void
Send(const std::vector<Step>& steps, int64* _vertical, int64* _horizontal,
	WheelAxis* y, WheelAxis* x)
{
	WheelReceiver receiver;
	*_vertical = *_horizontal = 0;
	for (const Step& step : steps) {
		int32 unitsY = y->Add(step.vertical);
		int32 unitsX = x->Add(step.horizontal);
		int32 aheadY = 0;
		int32 aheadX = 0;
		receiver.MakeReported(&unitsY, &unitsX, &aheadY, &aheadX, step.time);
		EXPECT_TRUE(receiver.ReportsAtOnce(unitsY, unitsX, step.time));
		y->Send(unitsY, aheadY);
		x->Send(unitsX, aheadX);
		receiver.Sent(unitsY, unitsX, step.time);
		*_vertical += unitsY;
		*_horizontal += unitsX;
	}
}


TEST(WheelAxisTest, WhatGoesOutIsWhatWasAskedForButWhatWentAhead)
{
	std::mt19937 random(21);
	std::uniform_int_distribution<int> tenths(-15, 15);
	std::uniform_int_distribution<int> pause(1, 800);
	for (int run = 0; run < 200; run++) {
		std::vector<Step> steps;
		bigtime_t time = 1000000;
		int64 askedY = 0;
		int64 askedX = 0;
		for (int i = 0; i < 50; i++) {
			int vertical = tenths(random);
			int horizontal = run % 2 == 0 ? 0 : tenths(random);
			Step step = { vertical / 10.0f, horizontal / 10.0f, time };
			askedY += vertical * 12;
			askedX += horizontal * 12;
			steps.push_back(step);
			time += pause(random) * 1000;
		}
		WheelAxis y;
		WheelAxis x;
		int64 sentY;
		int64 sentX;
		Send(steps, &sentY, &sentX, &y, &x);
		EXPECT_EQ(sentY, askedY + y.Ahead()) << "run " << run;
		EXPECT_EQ(sentX, askedX + x.Ahead()) << "run " << run;
		EXPECT_LT(abs(y.Ahead()), kUnitsReportedFromRest) << "run " << run;
		EXPECT_LT(abs(x.Ahead()), kUnitsReportedFromRest) << "run " << run;
	}
}


struct ReceiverCase {
	const char*	name;
	int32		vertical;
	int32		horizontal;
	bigtime_t	after;
		// since the last frame, which sent 120 units up
	bool		reported;
};


const ReceiverCase kReceiverCases[] = {
	{ "scrolling, the same way", 12, 0, 100000, true },
	{ "at rest again", 12, 0, 500000, false },
	{ "scrolling, the other way", -12, 0, 100000, false },
	{ "scrolling, the other axis", 0, 12, 100000, false },
	{ "both axes in one frame", 12, 12, 100000, false },
	{ "half a notch from rest", -60, 0, 5000000, true },
	{ "half a notch the other axis", 0, 60, 1000, true },
	{ "nothing", 0, 0, 1000, true },
};


TEST(WheelReceiverTest, ReportsWhatLibinputReportsAtOnce)
{
	for (const ReceiverCase& row : kReceiverCases) {
		WheelReceiver receiver;
		receiver.Sent(120, 0, 1000000);
		EXPECT_EQ(receiver.ReportsAtOnce(row.vertical, row.horizontal,
			1000000 + row.after), row.reported) << row.name;
	}
	WheelReceiver receiver;
	EXPECT_FALSE(receiver.ReportsAtOnce(12, 0, 0)) << "from the start";
	receiver.Sent(12, 0, 0);
	EXPECT_FALSE(receiver.ReportsAtOnce(12, 0, 1000))
		<< "after an amount libinput held back";
}


}	// namespace
