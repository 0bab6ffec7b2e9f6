/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The wheel as libinput gets it and as programs reading the device get it:
 * random gestures sent as EventTranslator sends them, read by a model of
 * libinput's wheel of its own (its states as libinput has them, with its
 * 500 ms timer), checked for what applications see and what goes out.
 */


#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include "WheelAxis.h"
#include "WheelReceiver.h"


namespace {


const int32 kThreshold = 60;
const bigtime_t kTimeout = 500000;


/*!	libinput's wheel (evdev-wheel.c), for a device with hi-res counts: from
	rest it accumulates until half a notch on either axis, then scrolls and
	reports every amount, until 500 ms pass without one or an amount goes
	another way, record by record.
*/
class Libinput {
public:
	void Frame(const int32 units[2], bigtime_t time)
	{
		if (fState == kScrolling && time - fLast >= kTimeout)
			fState = kNone;
		for (int32 axis = 0; axis < 2; axis++) {
			if (units[axis] == 0)
				continue;
			fHiRes[axis] += units[axis];
			int32 direction = (axis + 1) * (units[axis] > 0 ? 1 : -1);
			if (direction != fDirection) {
				fDirection = direction;
				if (fState == kScrolling)
					fState = kNone;
			}
			if (fState == kNone)
				fState = kAccumulating;
			fLast = time;
		}
		if (fState == kAccumulating && (abs(fHiRes[0]) >= kThreshold
				|| abs(fHiRes[1]) >= kThreshold))
			fState = kScrolling;
		if (fState == kScrolling) {
			for (int32 axis = 0; axis < 2; axis++) {
				fReported[axis] += fHiRes[axis];
				fHiRes[axis] = 0;
			}
		}
	}

	int64 Reported(int32 axis) const { return fReported[axis]; }

private:
	enum { kNone, kAccumulating, kScrolling } fState = kNone;
	int32 fDirection = 0;
	bigtime_t fLast = 0;
	int64 fHiRes[2] = { 0, 0 };
	int64 fReported[2] = { 0, 0 };
};


// What EventTranslator does with the wheel, and what comes of it.
class Sender {
public:
	explicit Sender(bool exact) : fExact(exact) {}

	void Step(int32 askedV, int32 askedH, bigtime_t time)
	{
		int32 asked[2] = { askedV, askedH };
		int32 units[2] = { askedV, askedH };
		if (!fExact) {
			int32 ahead[2] = { fAxes[0].Ahead(), fAxes[1].Ahead() };
			fReceiver.Plan(asked, ahead, time, units);
		}
		_Send(units, asked, time);
	}

	// As the translator does once the wheel rested.
	bool TakeBack(bigtime_t time)
	{
		int32 ahead[2] = { fAxes[0].Ahead(), fAxes[1].Ahead() };
		if (fExact || !fReceiver.CanTakeBack(ahead, time))
			return false;
		int32 units[2] = { -ahead[0], -ahead[1] };
		int32 none[2] = { 0, 0 };
		_Send(units, none, time);
		return true;
	}

	int64			fAsked[2] = { 0, 0 };
	int64			fSent[2] = { 0, 0 };
	int64			fNotches[2] = { 0, 0 };
	Libinput		fLibinput;

private:
	void _Send(const int32 units[2], const int32 asked[2], bigtime_t time)
	{
		for (int32 axis = 0; axis < 2; axis++) {
			fNotches[axis] += fAxes[axis].Send(units[axis], asked[axis]);
			fSent[axis] += units[axis];
			fAsked[axis] += asked[axis];
		}
		fReceiver.Sent(units, time);
		fLibinput.Frame(units, time);
	}

	bool			fExact;
	WheelAxis		fAxes[2];
	WheelReceiver	fReceiver;
};


struct Gesture {
	int32		vertical;
	int32		horizontal;
	bigtime_t	pause;
		// after it
};


// Tenths of a notch and single notches at random, with reversals, the other
// axis now and then, and pauses from 10 ms to past libinput's rest.
std::vector<Gesture>
RandomGestures(std::mt19937* random, int32 count, bool twoAxes)
{
	std::uniform_int_distribution<int> kind(0, 9);
	std::uniform_int_distribution<int> units(1, 30);
	std::uniform_int_distribution<int> pause(10, 800);
	std::vector<Gesture> steps;
	int32 sign = 1;
	for (int32 i = 0; i < count; i++) {
		int k = kind(*random);
		if (k == 0)
			sign = -sign;
		int32 amount = k == 1 ? 120 : k == 2 ? units(*random) : 12;
		Gesture step = { sign * amount, 0, pause(*random) * 1000 };
		if (twoAxes && k >= 7)
			std::swap(step.vertical, step.horizontal);
		if (twoAxes && k == 9)
			step.vertical = -sign * units(*random);
		steps.push_back(step);
	}
	return steps;
}


// Applications reading libinput see every step at once, never behind the
// wheel the way it turns and less than half a notch ahead; what goes out is
// what was asked for, less what went ahead, and that is taken back once the
// wheel rested; notches go in step with the units.
TEST(WheelOutputTest, ApplicationsSeeEveryStepAndTheDeviceEndsWhereTheWheelIs)
{
	std::mt19937 random(29);
	for (int32 run = 0; run < 400; run++) {
		Sender sender(false);
		bigtime_t time = 1000000;
		for (const Gesture& step : RandomGestures(&random, 60, run % 2 == 1)) {
			sender.Step(step.vertical, step.horizontal, time);
			int32 asked[2] = { step.vertical, step.horizontal };
			for (int32 axis = 0; axis < 2; axis++) {
				int64 lead = sender.fLibinput.Reported(axis)
					- sender.fAsked[axis];
				if (asked[axis] != 0) {
					EXPECT_GE(asked[axis] > 0 ? lead : -lead, 0)
						<< "run " << run << " axis " << axis
						<< ": applications are behind the wheel";
				}
				EXPECT_LT(abs(lead), kThreshold) << "run " << run;
				EXPECT_LT(abs(sender.fSent[axis] - sender.fAsked[axis]),
					kThreshold) << "run " << run;
				EXPECT_LT(abs(sender.fNotches[axis] * 120
					- sender.fSent[axis]), 120) << "run " << run;
			}
			time += step.pause;
			if (step.pause >= kWheelTakeBackTime && sender.TakeBack(time)) {
				EXPECT_EQ(sender.fSent[0], sender.fAsked[0]) << "run " << run;
				EXPECT_EQ(sender.fSent[1], sender.fAsked[1]) << "run " << run;
			}
		}
	}
}


// With exact amounts nothing goes ahead: libinput holds back what it
// holds back, and reports it with what follows.
TEST(WheelOutputTest, ExactAmountsGoOutAsAsked)
{
	std::mt19937 random(30);
	for (int32 run = 0; run < 100; run++) {
		Sender sender(true);
		bigtime_t time = 1000000;
		for (const Gesture& step : RandomGestures(&random, 60, true)) {
			sender.Step(step.vertical, step.horizontal, time);
			EXPECT_EQ(sender.fSent[0], sender.fAsked[0]);
			EXPECT_EQ(sender.fSent[1], sender.fAsked[1]);
			EXPECT_FALSE(sender.TakeBack(time + step.pause));
			time += step.pause;
		}
	}

	// A tenth of a notch from rest: nothing seen until the fifth.
	Sender sender(true);
	for (int32 i = 0; i < 5; i++) {
		EXPECT_EQ(sender.fLibinput.Reported(0), 0) << i;
		sender.Step(12, 0, 1000000 + i * 20000);
	}
	EXPECT_EQ(sender.fLibinput.Reported(0), 60);
}


// The cases the random runs pass through, written out: what goes out and
// what applications see, step by step.
TEST(WheelOutputTest, HalfANotchFromRestAndBack)
{
	struct Case {
		const char*	name;
		int32		asked;
		bigtime_t	at;
		int32		sent;
		int32		seen;
			// by applications, in all
	};
	const Case steps[] = {
		{ "a tenth from rest: half a notch", 12, 0, 60, 60 },
		{ "paid for", 12, 100000, 0, 60 },
		{ "taken back once the wheel rested, held by libinput", 0, 700000,
			-36, 60 },
		{ "the same way again: into what libinput holds", 12, 800000, 12,
			60 },
		{ "the other way: half a notch with what libinput holds", -12,
			900000, -36, 0 },
		{ "taken back again", 0, 1500000, 24, 0 },
	};
	Sender sender(false);
	for (const Case& step : steps) {
		int64 before = sender.fSent[0];
		if (step.asked == 0)
			EXPECT_TRUE(sender.TakeBack(step.at)) << step.name;
		else
			sender.Step(step.asked, 0, step.at);
		EXPECT_EQ(sender.fSent[0] - before, step.sent) << step.name;
		EXPECT_EQ(sender.fLibinput.Reported(0), step.seen) << step.name;
	}
	EXPECT_EQ(sender.fSent[0], sender.fAsked[0]);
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
	{ "nothing", 0, 0, 1000, false },
};


TEST(WheelReceiverTest, ReportsWhatLibinputReportsAtOnce)
{
	for (const ReceiverCase& row : kReceiverCases) {
		WheelReceiver receiver;
		int32 sent[2] = { 120, 0 };
		receiver.Sent(sent, 1000000);
		int32 units[2] = { row.vertical, row.horizontal };
		EXPECT_EQ(receiver.Reports(units, 1000000 + row.after),
			row.reported) << row.name;
	}

	// What libinput holds is kept, and added to what comes.
	WheelReceiver receiver;
	int32 small[2] = { 30, 0 };
	EXPECT_FALSE(receiver.Reports(small, 0)) << "from the start";
	receiver.Sent(small, 0);
	EXPECT_EQ(receiver.Held(WheelReceiver::kVertical), 30);
	EXPECT_TRUE(receiver.Reports(small, 2000000)) << "30 and 30 later";
	int32 back[2] = { -20, 0 };
	EXPECT_FALSE(receiver.Reports(back, 2000000));
	receiver.Sent(back, 2000000);
	EXPECT_EQ(receiver.Held(WheelReceiver::kVertical), 10);
}


// A made-up stream may send any units at all: the sums stay in range (the
// sanitizer build checks), and what libinput holds is reported.
TEST(WheelReceiverTest, AnyUnitsAtAllAddUpWithinRange)
{
	WheelReceiver receiver;
	int32 small[2] = { -48, 0 };
	receiver.Sent(small, 0);
	int32 huge[2] = { -INT32_MAX, INT32_MAX };
	EXPECT_TRUE(receiver.Reports(huge, 1000));
	int32 ahead[2] = { INT32_MAX, -INT32_MAX };
	int32 units[2];
	receiver.Plan(huge, ahead, 1000, units);
	EXPECT_LT(units[0], -INT32_MAX + kUnitsReportedFromRest);
	receiver.Sent(huge, 1000);
	EXPECT_EQ(receiver.Held(WheelReceiver::kVertical), 0);

	WheelAxis axis;
	EXPECT_EQ(axis.Send(INT32_MAX, -INT32_MAX), INT32_MAX / 120);
	EXPECT_EQ(axis.Ahead(), INT32_MAX);
	EXPECT_EQ(axis.Passed(-(int64)INT32_MAX * 1024, 0),
		-INT32_MAX) << "more notches than an int32 holds: as many as it does";
}


// Notches as the kernel counts them for its hi-res mice, whichever way the
// wheel turns; a device's own notches kept while they stay in step.
TEST(WheelAxisTest, NotchesAreTheUnitsSentInWholeNotches)
{
	WheelAxis axis;
	EXPECT_EQ(axis.Send(110, 110), 0);
	EXPECT_EQ(axis.Send(-20, -20), 0);
	EXPECT_EQ(axis.Send(110, 110), 1);
	EXPECT_EQ(axis.Send(-200, -200), -1);
	EXPECT_EQ(axis.Send(-30, -30), 0);
		// 0 units carried after -120 in all: -30 is less than a notch

	WheelAxis passed;
	EXPECT_EQ(passed.Passed(60, 0), 0);
	EXPECT_EQ(passed.Passed(60, 1), 1);
	EXPECT_EQ(passed.Passed(100, 0), 0);
	EXPECT_EQ(passed.Passed(60, 0), 1) << "out of step: a notch is added";
	EXPECT_EQ(passed.Passed(-120, -1), -1) << "a whole notch, as it came";
}


// What a delta makes: the thousandths of a unit rounded to the nearest,
// halves away from zero, as llround() rounds them, carried to the next; here
// against llround() itself over deltas of every size and the halves
// between thousandths.
TEST(WheelAxisTest, DeltasAreRoundedToThousandthsOfAUnitAsLlroundRounds)
{
	std::mt19937 random(31);
	std::vector<float> deltas = { 0.5f / 120000, -0.5f / 120000,
		1.5f / 120000, -2.5f / 120000, 1e6f, -1e6f, 0.1f, -0.1f, 1.0f / 3 };
	std::uniform_real_distribution<float> unit(-1, 1);
	for (int i = 0; i < 20000; i++) {
		float scale = powf(10, (float)(i % 13) - 6);
		deltas.push_back(unit(random) * scale);
	}

	WheelAxis axis;
	int64 thousandths = 0;
	for (float delta : deltas) {
		thousandths += llround((double)delta * 120 * 1000);
		int32 units = (int32)(thousandths / 1000);
		thousandths -= (int64)units * 1000;
		ASSERT_EQ(axis.Add(delta), units) << delta;
	}
}


}	// namespace
