/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The input server model keeps the prepared fields of motion from one frame
 * to the next and writes only their values. Here random streams of a mouse
 * and a keyboard in use go through the frontend both ways, and everything
 * must come out the same at every step: each message as the filter sees it
 * and leaves it, field by field and byte by byte, what it adds, each event
 * handed on, the pointer, modifiers and key states, the records sent and
 * the gaps between them, and the shell commands.
 */


#include <gtest/gtest.h>

#include <Message.h>

#include <random>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "FilterState.h"
#include "ModelPaths.h"


namespace {

const uint16 kModifierCodes[] = { KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
	KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT, KEY_LEFTMETA, KEY_RIGHTMETA };
const uint16 kButtonCodes[] = { BTN_LEFT, BTN_RIGHT, BTN_MIDDLE };
const int32 kButtonScans[] = { 589825, 589826, 589827 };


/*!	A stream of a mouse in use with a keyboard beside it: mostly motion,
	clicks with their MSC_SCAN, presses and releases in one report, the
	wheel in notches and hi-res, modifier keys (Option among them) also in
	the middle of a frame, other keys with repeats, frames far too long,
	SYN_DROPPED with what the kernel sends until the next report, empty
	reports, and pauses long and short.
*/
class StreamMaker {
public:
	explicit StreamMaker(uint32 seed)
		:
		fRandom(seed),
		fTime(1000000)
	{
		for (bool& down : fButtons)
			down = false;
		for (bool& down : fModifiers)
			down = false;
	}

	std::vector<InputRecord> Make(int32 frames)
	{
		for (int32 i = 0; i < frames; i++) {
			fFrameStarts.push_back(fRecords.size());
			_Frame();
		}
		return fRecords;
	}

	// Where each frame's records begin.
	const std::vector<size_t>& FrameStarts() const { return fFrameStarts; }

private:
	int32 _Uniform(int32 low, int32 high)
	{
		return std::uniform_int_distribution<int32>(low, high)(fRandom);
	}

	bool _Chance(int32 percent) { return _Uniform(1, 100) <= percent; }

	void _Add(uint16 type, uint16 code, int32 value)
	{
		fRecords.push_back(MakeRecord(fTime, type, code, value));
	}

	int32 _Delta()
	{
		int32 pick = _Uniform(1, 100);
		if (pick <= 3)
			return 0;
		if (pick <= 6) {
			int32 large = _Uniform(1, INT32_MAX);
			return _Chance(50) ? large : -large;
		}
		return _Uniform(-8, 8);
	}

	void _Motion()
	{
		bool x = _Chance(90);
		bool y = !x || _Chance(85);
		if (x)
			_Add(EV_REL, REL_X, _Delta());
		if (y)
			_Add(EV_REL, REL_Y, _Delta());
	}

	void _Button()
	{
		int32 button = _Uniform(0, 2);
		_Add(EV_MSC, MSC_SCAN, kButtonScans[button]);
		fButtons[button] = !fButtons[button];
		_Add(EV_KEY, kButtonCodes[button], fButtons[button] ? 1 : 0);
		if (_Chance(10)) {
			// Its release (or press) in the same report.
			fButtons[button] = !fButtons[button];
			_Add(EV_KEY, kButtonCodes[button], fButtons[button] ? 1 : 0);
		}
		if (_Chance(25))
			_Motion();
	}

	void _Wheel()
	{
		int32 notches = _Chance(50) ? 1 : -1;
		switch (_Uniform(0, 3)) {
			case 0:
				_Add(EV_REL, REL_WHEEL, notches);
				_Add(EV_REL, REL_WHEEL_HI_RES, notches * 120);
				break;
			case 1:
				_Add(EV_REL, REL_WHEEL_HI_RES, _Uniform(-120, 120));
				break;
			case 2:
				_Add(EV_REL, REL_HWHEEL, notches);
				break;
			case 3:
				_Add(EV_REL, REL_WHEEL, notches);
				break;
		}
		if (_Chance(20))
			_Motion();
	}

	void _Modifier()
	{
		// Option (Meta) more often than the others, and held longer.
		int32 index = _Chance(30) ? 6 : _Uniform(0, 7);
		if (fModifiers[index] && index >= 6 && _Chance(50))
			return _Motion();
		fModifiers[index] = !fModifiers[index];
		bool inFrame = _Chance(30);
		if (inFrame)
			_Motion();
		_Add(EV_KEY, kModifierCodes[index], fModifiers[index] ? 1 : 0);
		if (inFrame || _Chance(30))
			_Motion();
	}

	void _Frame()
	{
		int32 pick = _Uniform(1, 100);
		if (pick <= 62)
			_Motion();
		else if (pick <= 74)
			_Button();
		else if (pick <= 84)
			_Wheel();
		else if (pick <= 92)
			_Modifier();
		else if (pick <= 95)
			_Add(EV_KEY, KEY_A, _Uniform(0, 2));
		else if (pick <= 97) {
			int32 length = _Uniform(1000, 1400);
			for (int32 i = 0; i < length; i++)
				_Add(EV_REL, i % 2 == 0 ? REL_X : REL_Y, _Uniform(-3, 3));
		} else if (pick <= 99) {
			_Motion();
			_Add(EV_SYN, SYN_DROPPED, 0);
			// What came before the kernel caught up, dropped.
			_Motion();
			if (_Chance(50))
				_Button();
		}
		// else an empty report
		_Add(EV_SYN, SYN_REPORT, 0);

		int32 pause = _Uniform(1, 100);
		if (pause <= 2)
			;
		else if (pause <= 12)
			fTime += _Uniform(1, 400000);
		else
			fTime += 1000;
	}

private:
	std::mt19937			fRandom;
	bigtime_t				fTime;
	bool					fButtons[3];
	bool					fModifiers[8];
	std::vector<InputRecord> fRecords;
	std::vector<size_t>		fFrameStarts;
};


void
SetCommand(FilterSettings* settings, int32 chord, const char* command)
{
	strncpy(settings->cmd[chord], command, kCommandSize - 1);
	settings->cmd[chord][kCommandSize - 1] = '\0';
}


// The built-in settings and two others the user may switch to.
std::vector<FilterSettings>
SettingsVariants()
{
	FilterSettings builtin = kBuiltinSettings;

	FilterSettings dragging = builtin;
	dragging.factorX[0] = 0.5f;
	dragging.factorY[0] = -2.0f;
	dragging.minscroll = 5;
	dragging.factorsforwheel = true;
	for (bool& scroll : dragging.scrollmousedown)
		scroll = true;
	dragging.scrollmousedown[0] = false;

	FilterSettings chords = builtin;
	for (bool& swallow : chords.swallowclick)
		swallow = true;
	SetCommand(&chords, 0, "PRIMARY_MOUSE_BUTTON");
	SetCommand(&chords, 1, "beep");
	SetCommand(&chords, 3, "SECONDARY_MOUSE_BUTTON");
	SetCommand(&chords, 7, "SYSMSG_COPY");
	SetCommand(&chords, 8, "SYSMSG_PASTE");
	chords.double_click_speed[0] = 100000;

	return { builtin, dragging, chords };
}


class ModelPathTest : public ::testing::TestWithParam<uint32> {
protected:
	void SetUp() override
	{
		gSettings = kBuiltinSettings;
		gState = FilterState();
	}
};


TEST_P(ModelPathTest, KeptLayoutGivesWhatPreparingAfreshGives)
{
#ifndef B_MESSAGE_CHANGE_COUNT
	GTEST_SKIP() << "this BMessage has no change count: the model prepares "
		"every event afresh";
#endif
	uint32 seed = GetParam();
	StreamMaker maker(seed);
	std::vector<InputRecord> records = maker.Make(2500);

	// The settings change now and then between frames, as when the frontend
	// reads its file again.
	std::vector<FilterSettings> variants = SettingsVariants();
	std::vector<SettingsChange> changes;
	std::mt19937 random(seed * 7 + 1);
	const std::vector<size_t>& starts = maker.FrameStarts();
	for (size_t frame = 100; frame < starts.size(); frame += 150 + random() % 200)
		changes.push_back({ starts[frame], variants[random() % variants.size()] });
	gSettings = variants[seed % variants.size()];

	TranslatorOptions options;
	options.hiRes = seed % 4 != 1;
	options.clipboardKeys = seed % 3 == 2;
	if (seed % 5 == 3)
		options.gap = 0;

	// The frontend's runner, with no account to run commands as, only
	// reports them.
	std::string handed;
	CommandRunner::SetReporter([&handed](const std::string& command) {
		handed += command + "\n";
	});
	PathComparison comparison = ComparePreparationPaths(records, changes,
		options, [&handed]() {
			std::string since;
			since.swap(handed);
			return since;
		});
	CommandRunner::SetReporter(CommandRunner::Reporter());
	EXPECT_EQ(comparison.difference, "") << "seed " << seed;
	// The kept layout was used, on most motion frames.
	EXPECT_GT(comparison.preparedAgain, 500) << "seed " << seed;
	EXPECT_GT(comparison.steps, records.size());
}


INSTANTIATE_TEST_SUITE_P(Seeds, ModelPathTest, ::testing::Range(1u, 13u));


// Fixed streams where the filter itself changes the motion event (drag
// scrolling turns it into the wheel) or the model cannot keep its layout
// (Option, a SYN_DROPPED between two motions, a frame cut for its length).
struct FixedCase {
	const char*		name;
	std::vector<InputRecord> records;
};


std::vector<InputRecord>
Frames(std::initializer_list<std::vector<std::pair<uint16, int32> > > frames,
	uint16 type = EV_REL)
{
	std::vector<InputRecord> records;
	bigtime_t time = 1000000;
	for (const auto& frame : frames) {
		for (const auto& record : frame) {
			uint16 recordType = record.first >= BTN_MISC ? EV_KEY : type;
			if (record.first == KEY_LEFTMETA || record.first == KEY_LEFTSHIFT)
				recordType = EV_KEY;
			records.push_back(MakeRecord(time, recordType, record.first,
				record.second));
		}
		records.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
		time += 1000;
	}
	return records;
}


TEST(ModelPathFixedTest, FramesThatLeaveTheKeptLayout)
{
#ifndef B_MESSAGE_CHANGE_COUNT
	GTEST_SKIP() << "this BMessage has no change count";
#endif
	const FixedCase cases[] = {
		{ "plain motion", Frames({ { { REL_X, 3 } }, { { REL_Y, -2 } },
			{ { REL_X, 1 }, { REL_Y, 1 } }, { { REL_X, -4 } } }) },
		{ "drag scrolling with the middle button, then motion again",
			Frames({ { { REL_X, 3 } }, { { BTN_MIDDLE, 1 } },
				{ { REL_X, 5 } }, { { REL_Y, -7 } }, { { BTN_MIDDLE, 0 } },
				{ { REL_X, 2 } }, { { REL_X, 2 } } }) },
		{ "Option held over motion and a drag",
			Frames({ { { REL_X, 1 } }, { { KEY_LEFTMETA, 1 } },
				{ { REL_X, 2 } }, { { BTN_MIDDLE, 1 } }, { { REL_Y, 3 } },
				{ { BTN_MIDDLE, 0 } }, { { KEY_LEFTMETA, 0 } },
				{ { REL_X, 2 } }, { { REL_X, 2 } } }) },
		{ "Shift between motions", Frames({ { { REL_X, 1 } },
			{ { KEY_LEFTSHIFT, 1 } }, { { REL_X, 2 } },
			{ { KEY_LEFTSHIFT, 0 } }, { { REL_X, 2 } } }) },
		{ "motion far out, where the pointer is moved back",
			Frames({ { { REL_X, INT32_MAX } }, { { REL_X, INT32_MAX } },
				{ { REL_Y, -INT32_MAX } }, { { REL_X, 1 } } }) },
	};
	for (const FixedCase& fixed : cases) {
		gSettings = kBuiltinSettings;
		gState = FilterState();
		PathComparison comparison = ComparePreparationPaths(fixed.records);
		EXPECT_EQ(comparison.difference, "") << fixed.name;
		EXPECT_GT(comparison.preparedAgain, 0) << fixed.name;
	}
}

}	// namespace
