/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MouseSession.h"

#include <math.h>


static const int64_t kMillisecond = 1000;

// What a USB mouse sends in MSC_SCAN before each button: its HID usage.
static int32_t
ScanCode(uint16_t button)
{
	switch (button) {
		case BTN_LEFT:
			return 0x90001;
		case BTN_RIGHT:
			return 0x90002;
		default:
			return 0x90003;
	}
}


MouseSession::MouseSession(Profile profile, int64_t interval,
	bool continuous, uint64_t seed)
	:
	EventStream(seed, kStreamStart),
	fProfile(profile),
	fInterval(interval > 0 ? interval : 1000),
	fContinuous(continuous || profile == kMotionOnly
		|| profile == kWheelOnly || profile == kDragOnly),
	fTremorSign(1)
{
}


void
MouseSession::_Plan()
{
	switch (fProfile) {
		case kMotionOnly:
			_Began("move");
			_RandomMove(100, 900);
			break;
		case kSession:
			_PlanSession();
			break;
		case kPlain:
			_PlanPlain();
			break;
		case kWheelOnly:
			_PlanWheel();
			break;
		case kDragOnly:
			_PlanDrag();
			break;
	}
}


// The activities of a session and how often each comes, relative to the
// others: motion makes most of the records, as it does in use.
enum SessionActivity {
	kMove,
	kClick,
	kDoubleClick,
	kRightClick,
	kWheel,
	kSelection,
	kMiddleDrag,
	kPasteChord,
	kCopyChord,
	kActivityCount
};

static const double kActivityWeights[kActivityCount] = {
	50,		// kMove
	20,		// kClick
	3,		// kDoubleClick
	4,		// kRightClick
	16,		// kWheel
	4,		// kSelection
	3,		// kMiddleDrag
	1,		// kPasteChord
	0.5,	// kCopyChord
};


void
MouseSession::_PlanSession()
{
	double total = 0;
	for (double weight : kActivityWeights)
		total += weight;
	double pick = fRandom.BetweenReal(0, total);
	int activity = 0;
	while (activity + 1 < kActivityCount
		&& (pick -= kActivityWeights[activity]) >= 0)
		activity++;

	switch (activity) {
		case kMove:
			_Began("move");
			_RandomMove(80, 900);
			break;
		case kClick:
			_Began("click");
			_RandomMove(80, 600);
			_Click(BTN_LEFT, fRandom.Between(50, 140) * kMillisecond);
			break;
		case kDoubleClick:
			_Began("double click");
			_RandomMove(80, 600);
			_Click(BTN_LEFT, fRandom.Between(50, 110) * kMillisecond);
			_Pause(fRandom.Between(60, 150) * kMillisecond);
			_Click(BTN_LEFT, fRandom.Between(50, 110) * kMillisecond);
			break;
		case kRightClick:
			_Began("right click");
			_RandomMove(80, 600);
			_Click(BTN_RIGHT, fRandom.Between(60, 160) * kMillisecond);
			break;
		case kWheel:
		{
			// The wheel of a notched hi-res mouse, a free-spinning hi-res
			// one, a low-res one, and now and then the tilt of the wheel.
			double style = fRandom.Unit();
			int32_t notches = (int32_t)fRandom.Between(1, 20);
			if (fRandom.Chance(0.1)) {
				_Began("wheel, tilt");
				_Wheel(true, 0, notches);
			} else if (style < 0.55) {
				_Began("wheel, notched hi-res");
				_Wheel(false, 0, notches);
			} else if (style < 0.80) {
				_Began("wheel, free-spinning hi-res");
				_Wheel(false, 1, notches);
			} else {
				_Began("wheel, low-res");
				_Wheel(false, 2, notches);
			}
			break;
		}
		case kSelection:
			_Began("selection (left drag)");
			_RandomMove(80, 400);
			_Button(BTN_LEFT, 1);
			_RandomMove(200, 1500);
			_Button(BTN_LEFT, 0);
			break;
		case kMiddleDrag:
		{
			_Began("middle-button drag");
			_RandomMove(80, 400);
			_Button(BTN_MIDDLE, 1);
			int64_t duration = fRandom.Between(300, 2500);
			double angle = fRandom.Sign() * M_PI / 2
				+ fRandom.BetweenReal(-0.3, 0.3);
			_Move(duration * kMillisecond,
				fRandom.BetweenReal(0.3, 2.0) * (double)duration, angle);
			_Button(BTN_MIDDLE, 0);
			break;
		}
		case kPasteChord:
			_RandomMove(80, 400);
			_Chord(BTN_RIGHT, "chord: middle + right (paste)");
			break;
		case kCopyChord:
			_RandomMove(80, 400);
			_Chord(BTN_LEFT, "chord: middle + left (copy)");
			break;
	}

	// Short pauses between the moves of one task, longer ones to read.
	double rest = fRandom.Unit();
	if (rest < 0.6)
		_Rest(fRandom.Between(10, 150) * kMillisecond);
	else if (rest < 0.9)
		_Rest(fRandom.Between(150, 800) * kMillisecond);
	else
		_Rest(fRandom.Between(800, 4000) * kMillisecond);
}


void
MouseSession::_PlanPlain()
{
	// Moves of at least 300 ms keep every click far from the one before,
	// beyond any double-click time.
	double pick = fRandom.Unit();
	if (pick < 0.70) {
		_Began("move");
		_RandomMove(300, 900);
	} else if (pick < 0.85) {
		_Began("click");
		_RandomMove(300, 900);
		_Click(fRandom.Chance(0.75) ? BTN_LEFT : BTN_RIGHT,
			fRandom.Between(60, 140) * kMillisecond);
	} else {
		bool notched = fRandom.Chance(0.6);
		_Began(notched ? "wheel, notched hi-res" : "wheel, low-res");
		_RandomMove(300, 600);
		_Wheel(false, notched ? 0 : 2, (int32_t)fRandom.Between(1, 10));
	}
	_Rest(fRandom.Between(20, 400) * kMillisecond);
}


// A run of notches one way, then the other, with no pause between them.
void
MouseSession::_PlanWheel()
{
	_Began("wheel, notched hi-res");
	int32_t direction = fRandom.Sign();
	for (int64_t i = fRandom.Between(20, 200); i > 0; i--) {
		_Add(EV_REL, REL_WHEEL_HI_RES, 120 * direction);
		_Add(EV_REL, REL_WHEEL, direction);
		_EndFrame();
		fTime += fInterval;
	}
}


// The middle button down, a long movement with it, the button up.
void
MouseSession::_PlanDrag()
{
	_Began("middle-button drag");
	_Button(BTN_MIDDLE, 1);
	_RandomMove(500, 3000);
	_Button(BTN_MIDDLE, 0);
}


/*!	A movement by \a distance counts in the direction \a angle, with the
	bell-shaped speed of a hand (minimum jerk), and a little wobble.
*/
void
MouseSession::_Move(int64_t duration, double distance, double angle)
{
	int64_t steps = duration / fInterval;
	if (steps < 1)
		steps = 1;
	double totalX = distance * cos(angle);
	double totalY = distance * sin(angle);
	int64_t sentX = 0;
	int64_t sentY = 0;
	bool bothAxes = fProfile == kMotionOnly || fProfile == kDragOnly;

	for (int64_t i = 1; i <= steps; i++) {
		double s = (double)i / (double)steps;
		double done = s * s * s * (10 - 15 * s + 6 * s * s);
		int32_t dx = (int32_t)lround(totalX * done - (double)sentX);
		int32_t dy = (int32_t)lround(totalY * done - (double)sentY);
		if (dx != 0 || dy != 0) {
			// The hand wobbles while it moves; the next steps make up
			// for it.
			if (fRandom.Chance(0.05))
				dx += fRandom.Sign();
			if (fRandom.Chance(0.05))
				dy += fRandom.Sign();
		}
		if (bothAxes) {
			// Every frame has both; a zero becomes the smallest step.
			if (dx == 0) {
				fTremorSign = -fTremorSign;
				dx = fTremorSign;
			}
			if (dy == 0) {
				fTremorSign = -fTremorSign;
				dy = fTremorSign;
			}
		}

		if (dx == 0 && dy == 0) {
			if (fContinuous)
				_Tremor();
			else
				fTime += fInterval;
			continue;
		}
		if (dx != 0)
			_Add(EV_REL, REL_X, dx);
		if (dy != 0)
			_Add(EV_REL, REL_Y, dy);
		_EndFrame();
		fTime += fInterval;
		sentX += dx;
		sentY += dy;
	}
}


// Moves somewhere for a time between the two, in milliseconds.
void
MouseSession::_RandomMove(int64_t shortest, int64_t longest)
{
	int64_t duration = fRandom.Between(shortest, longest);
	// From a slow nudge to a fast sweep: 0.3 to 4 counts a millisecond on
	// average (an 800 dpi mouse moved 1 to 13 cm a second), up to twice
	// that at the peak.
	double distance = fRandom.BetweenReal(0.3, 4.0) * (double)duration;
	_Move(duration * kMillisecond, distance,
		fRandom.BetweenReal(-M_PI, M_PI));
}


// The time between two activities: nothing comes from a resting mouse.
void
MouseSession::_Rest(int64_t duration)
{
	if (!fContinuous)
		fTime += duration;
}


// A pause within an activity: a button held, the wheel between notches.
void
MouseSession::_Pause(int64_t duration)
{
	if (!fContinuous) {
		fTime += duration;
		return;
	}
	for (int64_t i = duration / fInterval; i > 0; i--)
		_Tremor();
}


// One count to and fro, an axis at a time: the hand that holds the mouse.
void
MouseSession::_Tremor()
{
	fTremorSign = -fTremorSign;
	_Add(EV_REL, fTremorSign > 0 ? REL_X : REL_Y, fTremorSign);
	_EndFrame();
	fTime += fInterval;
}


void
MouseSession::_Button(uint16_t button, int32_t value)
{
	_Add(EV_MSC, MSC_SCAN, ScanCode(button));
	_Add(EV_KEY, button, value);
	_EndFrame();
	fTime += fInterval;
}


void
MouseSession::_Click(uint16_t button, int64_t hold)
{
	_Button(button, 1);
	_Pause(hold);
	_Button(button, 0);
}


/*!	\a notches of the wheel one way. Styles: 0, a notched hi-res wheel
	(120 units and the notch in each frame); 1, a free-spinning hi-res
	wheel (small units every few milliseconds, the notch in the frame that
	completes one); 2, a low-res wheel (the notch alone).
*/
void
MouseSession::_Wheel(bool horizontal, int style, int32_t notches)
{
	uint16_t notch = horizontal ? REL_HWHEEL : REL_WHEEL;
	uint16_t hiRes = horizontal ? REL_HWHEEL_HI_RES : REL_WHEEL_HI_RES;
	int32_t direction = fRandom.Sign();

	if (style == 1) {
		int32_t total = notches * 120;
		int32_t sent = 0;
		while (sent < total) {
			int32_t units = (int32_t)fRandom.Between(8, 60);
			if (units > total - sent)
				units = total - sent;
			_Add(EV_REL, hiRes, units * direction);
			int32_t crossed = (sent + units) / 120 - sent / 120;
			if (crossed > 0)
				_Add(EV_REL, notch, crossed * direction);
			_EndFrame();
			fTime += fInterval;
			sent += units;
			if (sent < total)
				_Pause(fRandom.Between(2, 10) * kMillisecond);
		}
		return;
	}

	for (int32_t i = 0; i < notches; i++) {
		if (style == 0)
			_Add(EV_REL, hiRes, 120 * direction);
		_Add(EV_REL, notch, direction);
		_EndFrame();
		fTime += fInterval;
		if (i + 1 < notches)
			_Pause(fRandom.Between(12, 90) * kMillisecond);
	}
}


// The middle button held, \a second clicked meanwhile.
void
MouseSession::_Chord(uint16_t second, const char* name)
{
	_Began(name);
	_Button(BTN_MIDDLE, 1);
	_Pause(fRandom.Between(80, 250) * kMillisecond);
	_Click(second, fRandom.Between(50, 120) * kMillisecond);
	_Pause(fRandom.Between(40, 150) * kMillisecond);
	_Button(BTN_MIDDLE, 0);
}
