/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Whole notches in step with the hi-res units, as the kernel keeps them for
 * its own hi-res mice: at every frame that comes out,
 * |120 x sum(REL_WHEEL) - sum(REL_WHEEL_HI_RES)| < 120, on each axis,
 * whatever the stream: random sessions of the wheel (notches, a hi-res
 * mouse's fractions with its own notches), drags with the middle button,
 * reversals, pauses around libinput's 500 ms, Control, Shift and Option.
 */


#include "PipelineFixture.h"

#include <random>

#include "CommandRunner.h"


namespace {


class Session {
public:
	Session(uint32 seed)
		:
		fRandom(seed)
	{
		// A hi-res mouse counts its notches from its own start.
		fDeviceCarried[0] = _Pick(-119, 119);
		fDeviceCarried[1] = _Pick(-119, 119);
	}

	std::vector<InputRecord> Make(int32 steps)
	{
		for (int32 i = 0; i < steps; i++) {
			switch (_Pick(0, 11)) {
				case 0:
				case 1:
					_Notches(_Pick(0, 3) == 0 ? 1 : 0);
					break;
				case 2:
				case 3:
				case 4:
					_HiRes(_Pick(0, 3) == 0 ? 1 : 0);
					break;
				case 5:
				case 6:
					_Drag();
					break;
				case 7:
					_Key(KEY_LEFTCTRL, &fControl);
					break;
				case 8:
					_Key(KEY_LEFTSHIFT, &fShift);
					break;
				case 9:
					if (_Pick(0, 3) == 0)
						_Key(KEY_LEFTMETA, &fOption);
					break;
				default:
					_Motion();
					break;
			}
			_Pause();
		}
		return fRecords;
	}

private:
	int32 _Pick(int32 low, int32 high)
	{
		return std::uniform_int_distribution<int32>(low, high)(fRandom);
	}

	int32 _Direction(int32 axis)
	{
		if (_Pick(0, 2) == 0)
			fSign[axis] = -fSign[axis];
		return fSign[axis];
	}

	void _Record(uint16 type, uint16 code, int32 value)
	{
		fRecords.push_back(MakeRecord(fTime, type, code, value));
	}

	void _EndFrame()
	{
		_Record(EV_SYN, SYN_REPORT, 0);
		fTime += 8000;
	}

	// A pause now and then: short, around libinput's rest, or long.
	void _Pause()
	{
		switch (_Pick(0, 5)) {
			case 0:
				fTime += _Pick(300, 700) * 1000;
				break;
			case 1:
				fTime += _Pick(1000, 3000) * 1000;
				break;
			default:
				fTime += _Pick(0, 60) * 1000;
				break;
		}
	}

	void _Notches(int32 axis)
	{
		int32 direction = _Direction(axis);
		for (int32 i = _Pick(1, 6); i > 0; i--) {
			_Record(EV_REL, axis == 0 ? REL_WHEEL : REL_HWHEEL,
				direction * _Pick(1, 2));
			_EndFrame();
		}
	}

	// A hi-res mouse: its fractions, and its notches as hid-input counts
	// them.
	void _HiRes(int32 axis)
	{
		const int32 steps[] = { 8, 15, 30, 40, 60, 120 };
		int32 step = steps[_Pick(0, 5)];
		int32 direction = _Direction(axis);
		for (int32 i = _Pick(1, 12); i > 0; i--) {
			int32 units = direction * step;
			fDeviceCarried[axis] += units;
			int32 notches = fDeviceCarried[axis] / 120;
			fDeviceCarried[axis] -= notches * 120;
			if (notches != 0)
				_Record(EV_REL, axis == 0 ? REL_WHEEL : REL_HWHEEL, notches);
			_Record(EV_REL, axis == 0 ? REL_WHEEL_HI_RES : REL_HWHEEL_HI_RES,
				units);
			_EndFrame();
			if (_Pick(0, 4) == 0)
				direction = _Direction(axis);
		}
	}

	void _Motion()
	{
		for (int32 i = _Pick(1, 4); i > 0; i--) {
			_Record(EV_REL, REL_X, _Pick(-20, 20));
			_Record(EV_REL, REL_Y, _Pick(-20, 20));
			_EndFrame();
		}
	}

	// The middle button held and the mouse moved back and forth.
	void _Drag()
	{
		_Record(EV_KEY, BTN_MIDDLE, 1);
		_EndFrame();
		for (int32 i = _Pick(1, 15); i > 0; i--) {
			int32 x = _Pick(-12, 12);
			int32 y = _Pick(-12, 12);
			if (x != 0)
				_Record(EV_REL, REL_X, x);
			if (y != 0)
				_Record(EV_REL, REL_Y, y);
			_EndFrame();
			if (_Pick(0, 6) == 0)
				fTime += _Pick(300, 700) * 1000;
		}
		_Record(EV_KEY, BTN_MIDDLE, 0);
		_EndFrame();
	}

	void _Key(uint16 code, bool* down)
	{
		*down = !*down;
		_Record(EV_KEY, code, *down ? 1 : 0);
		_EndFrame();
	}

	std::mt19937				fRandom;
	std::vector<InputRecord>	fRecords;
	bigtime_t					fTime = 1000000;
	int32						fSign[2] = { 1, 1 };
	int32						fDeviceCarried[2];
	bool						fControl = false;
	bool						fShift = false;
	bool						fOption = false;
};


// The first frame, counted from 0, that breaks the rule on an axis, or -1.
int32
FirstFrameOutOfStep(const std::vector<InputRecord>& output,
	std::string* _where)
{
	int64 notches[2] = { 0, 0 };
	int64 units[2] = { 0, 0 };
	int32 frame = 0;
	for (const InputRecord& record : output) {
		if (record.type == EV_REL) {
			switch (record.code) {
				case REL_WHEEL: notches[0] += record.value; break;
				case REL_HWHEEL: notches[1] += record.value; break;
				case REL_WHEEL_HI_RES: units[0] += record.value; break;
				case REL_HWHEEL_HI_RES: units[1] += record.value; break;
			}
		}
		if (record.type != EV_SYN || record.code != SYN_REPORT)
			continue;
		for (int32 axis = 0; axis < 2; axis++) {
			if (llabs(120 * notches[axis] - units[axis]) >= 120) {
				*_where = std::string(axis == 0 ? "vertical" : "horizontal")
					+ ": " + std::to_string(notches[axis]) + " notches, "
					+ std::to_string(units[axis]) + " units";
				return frame;
			}
		}
		frame++;
	}
	return -1;
}


TEST_F(PipelineTest, WholeNotchesStayInStepWithTheHiResUnits)
{
	CommandRunner::SetReporter([](const std::string&) {});
	int64 wheelFrames = 0;
	for (uint32 seed = 1; seed <= 300; seed++) {
		gSettings = kBuiltinSettings;
		gSettings.factorsforwheel = seed % 3 != 0;
		TranslatorOptions options;
		options.exactWheel = seed % 4 == 1;
		const float speeds[] = { 1, 1, 1.5f, 0.3f };
		options.wheelSpeed = speeds[seed % 4];

		std::vector<size_t> gaps;
		std::vector<InputRecord> output = RunRecords(
			Session(seed).Make(120), options, &gaps);
		std::string where;
		int32 frame = FirstFrameOutOfStep(output, &where);
		EXPECT_EQ(frame, -1) << "seed " << seed << ", " << where;
		for (const InputRecord& record : output) {
			wheelFrames += record.type == EV_REL
				&& (record.code == REL_WHEEL_HI_RES
					|| record.code == REL_HWHEEL_HI_RES);
		}
	}
	// The sessions reach the wheel and drag scrolling often.
	EXPECT_GT(wheelFrames, 50000);
	CommandRunner::SetReporter(NULL);
}


}	// namespace
