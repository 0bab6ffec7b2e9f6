/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// The made-up streams of the pipeline benchmark: a stream that a real
// device could not send, that leaves a button down at its end, or that makes
// tandemix-evdev space out its output where the latency run expects it not
// to, would measure something other than what the table says.


#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <bitset>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KeyboardSession.h"
#include "MouseSession.h"


namespace {

int64_t
StampOf(const input_event& record)
{
	return (int64_t)record.input_event_sec * 1000000 + record.input_event_usec;
}


bool
IsMouseButton(uint16_t code)
{
	return code >= BTN_MOUSE && code < BTN_JOYSTICK;
}


// At least \a records records and on to the first frame with nothing held.
std::vector<std::vector<input_event> >
Frames(EventStream& stream, uint64_t records)
{
	std::vector<std::vector<input_event> > frames;
	while (stream.Counts().records < records || !stream.AtRest())
		frames.push_back(stream.NextFrame());
	return frames;
}


struct StreamCase {
	const char*			name;
	std::function<EventStream*()> make;
	int64_t				interval;
		// the least time between two frames; 0 for a keyboard
};


const StreamCase kStreams[] = {
	{ "motion", [] { return new MouseSession(MouseSession::kMotionOnly,
		1000, true); }, 1000 },
	{ "session", [] { return new MouseSession(MouseSession::kSession, 1000,
		false); }, 1000 },
	{ "wheel", [] { return new MouseSession(MouseSession::kWheelOnly, 1000,
		true); }, 1000 },
	{ "drag", [] { return new MouseSession(MouseSession::kDragOnly, 1000,
		true); }, 1000 },
	{ "plain_1000", [] { return new MouseSession(MouseSession::kPlain, 1000,
		true); }, 1000 },
	{ "plain_8000", [] { return new MouseSession(MouseSession::kPlain, 125,
		true); }, 125 },
	{ "keyboard", [] { return new KeyboardSession(); }, 0 },
};


void
PrintTo(const StreamCase& stream, std::ostream* out)
{
	*out << stream.name;
}


class EveryStream : public testing::TestWithParam<StreamCase> {
};


/*!	Frames end with their only SYN_REPORT, all of a frame's records share
	its stamp, stamps never go back, a button or key goes down only when it
	is up and up only when down, and the stream ends with everything up.
*/
TEST_P(EveryStream, IsWhatADeviceCouldSend)
{
	std::unique_ptr<EventStream> stream(GetParam().make());
	std::vector<std::vector<input_event> > frames = Frames(*stream, 300000);

	std::bitset<KEY_CNT> down;
	int64_t previous = -1;
	uint64_t records = 0;
	for (const std::vector<input_event>& frame : frames) {
		ASSERT_FALSE(frame.empty());
		records += frame.size();
		const input_event& end = frame.back();
		ASSERT_EQ(EV_SYN, end.type);
		ASSERT_EQ(SYN_REPORT, end.code);
		int64_t stamp = StampOf(end);
		if (previous >= 0) {
			ASSERT_GE(stamp - previous, GetParam().interval);
		}
		previous = stamp;

		for (size_t i = 0; i + 1 < frame.size(); i++) {
			const input_event& record = frame[i];
			ASSERT_NE(EV_SYN, record.type) << "a SYN inside a frame";
			ASSERT_EQ(stamp, StampOf(record));
			if (record.type == EV_REL) {
				ASSERT_NE(0, record.value) << "a relative axis of zero";
			}
			if (record.type != EV_KEY)
				continue;
			ASSERT_LT(record.code, KEY_CNT);
			if (record.value == 2) {
				ASSERT_TRUE(down[record.code]) << "a repeat of a key that is up";
				continue;
			}
			ASSERT_NE(down[record.code], record.value == 1)
				<< "code " << record.code << " changed to what it was, at "
				<< stamp;
			down[record.code] = record.value == 1;
			// A change comes with the scan code of its key or button.
			ASSERT_GT(i, 0u);
			ASSERT_EQ(EV_MSC, frame[i - 1].type);
			ASSERT_EQ(MSC_SCAN, frame[i - 1].code);
		}
	}
	EXPECT_TRUE(down.none());
	EXPECT_EQ(records, stream->Counts().records);
	EXPECT_EQ(frames.size(), stream->Counts().frames);
}


TEST_P(EveryStream, IsTheSameForTheSameSeed)
{
	std::unique_ptr<EventStream> first(GetParam().make());
	std::unique_ptr<EventStream> second(GetParam().make());
	for (int i = 0; i < 20000; i++) {
		const std::vector<input_event>& a = first->NextFrame();
		const std::vector<input_event>& b = second->NextFrame();
		ASSERT_EQ(a.size(), b.size());
		ASSERT_EQ(0, memcmp(a.data(), b.data(),
			a.size() * sizeof(input_event))) << "frame " << i;
	}
}


INSTANTIATE_TEST_SUITE_P(Streams, EveryStream, testing::ValuesIn(kStreams),
	[](const testing::TestParamInfo<StreamCase>& test) {
		return std::string(test.param.name);
	});


TEST(MotionStream, IsXYAndReportEveryMillisecond)
{
	MouseSession mouse(MouseSession::kMotionOnly, 1000, true);
	int64_t previous = -1;
	int32_t largest = 0;
	for (int i = 0; i < 200000; i++) {
		const std::vector<input_event>& frame = mouse.NextFrame();
		ASSERT_EQ(3u, frame.size());
		ASSERT_EQ(REL_X, frame[0].code);
		ASSERT_EQ(REL_Y, frame[1].code);
		ASSERT_EQ(EV_REL, frame[0].type);
		ASSERT_EQ(EV_REL, frame[1].type);
		largest = std::max({ largest, abs(frame[0].value),
			abs(frame[1].value) });
		if (previous >= 0) {
			ASSERT_EQ(1000, StampOf(frame[2]) - previous);
		}
		previous = StampOf(frame[2]);
	}
	// Small values, as a hand moves a mouse; not all of them one.
	EXPECT_GT(largest, 2);
	EXPECT_LE(largest, 16);
}


TEST(SessionStream, HasTheMixOfAllDay)
{
	MouseSession mouse(MouseSession::kSession, 1000, false);
	Frames(mouse, 1000000);

	std::set<std::string> activities;
	for (const auto& activity : mouse.Activities())
		activities.insert(activity.first);
	EXPECT_EQ((std::set<std::string>{ "chord: middle + left (copy)",
		"chord: middle + right (paste)", "click", "double click",
		"middle-button drag", "move", "right click", "selection (left drag)",
		"wheel, free-spinning hi-res", "wheel, low-res",
		"wheel, notched hi-res", "wheel, tilt" }), activities);

	const StreamCounts& counts = mouse.Counts();
	EXPECT_GT(counts.motionFrames, counts.frames * 9 / 10);
	EXPECT_GT(counts.wheelFrames, counts.frames / 500);
	EXPECT_EQ(counts.scans, counts.buttonFrames);
	EXPECT_EQ(0u, counts.keyFrames);
}


/*!	The latency streams: a frame every period, and nothing tandemix-evdev
	spaces out by --click-gap (a button changing again within 30 ms, a
	multi-click, a chord).
*/
TEST(PlainStream, HasNothingThatWaitsAGap)
{
	for (int64_t interval : { 1000, 125 }) {
		SCOPED_TRACE(interval);
		MouseSession mouse(MouseSession::kPlain, interval, true);
		int64_t previous = -1;
		int64_t lastChange = -1000000000;
		int64_t lastRelease = -1000000000;
		int32_t buttonsDown = 0;
		// About 200 s of the stream at either rate.
		for (const std::vector<input_event>& frame
				: Frames(mouse, 400 * 1000000 / interval)) {
			int64_t stamp = StampOf(frame.back());
			if (previous >= 0) {
				ASSERT_EQ(interval, stamp - previous);
			}
			previous = stamp;
			for (const input_event& record : frame) {
				if (record.type != EV_KEY)
					continue;
				ASSERT_TRUE(record.code == BTN_LEFT || record.code == BTN_RIGHT);
				ASSERT_GE(stamp - lastChange, 50000);
				lastChange = stamp;
				if (record.value == 1) {
					// Beyond a double click's time of the last click.
					ASSERT_GE(stamp - lastRelease, 300000);
					ASSERT_EQ(0, buttonsDown);
					buttonsDown++;
				} else {
					lastRelease = stamp;
					buttonsDown--;
				}
			}
		}
		EXPECT_GT(mouse.Counts().buttonFrames, 10u);
		EXPECT_GT(mouse.Counts().wheelFrames, 10u);
	}
}


TEST(KeyboardStream, TypesWithControlAndShiftButNeverWhatCaps2escChanges)
{
	KeyboardSession keyboard;
	std::set<uint16_t> keys;
	uint64_t repeats = 0;
	for (const std::vector<input_event>& frame : Frames(keyboard, 200000)) {
		for (const input_event& record : frame) {
			if (record.type != EV_KEY)
				continue;
			ASSERT_FALSE(IsMouseButton(record.code));
			keys.insert(record.code);
			repeats += record.value == 2;
		}
	}
	EXPECT_EQ(0u, keys.count(KEY_ESC));
	EXPECT_EQ(0u, keys.count(KEY_CAPSLOCK));
	EXPECT_EQ(0u, keys.count(KEY_GRAVE));
	EXPECT_EQ(1u, keys.count(KEY_LEFTCTRL));
	EXPECT_EQ(1u, keys.count(KEY_LEFTSHIFT));
	EXPECT_GT(repeats, 0u);
	EXPECT_GT(keys.size(), 26u);
}

}	// namespace
