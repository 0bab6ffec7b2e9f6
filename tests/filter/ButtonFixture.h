/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _BUTTON_FIXTURE_H
#define _BUTTON_FIXTURE_H


#include "FilterFixture.h"

#include <string>
#include <vector>


// The press and release tests: the chords that run "beep" with the built-in
// settings run a harmless command instead, and events are compared whole
// apart from the value of "when".
class ButtonTest : public FilterTest {
protected:
	void SetUp() override
	{
		FilterTest::SetUp();
		for (int32 i = 0; i < kChordCount; i++) {
			if (strcmp(gSettings.cmd[i], "beep") == 0)
				SetCommand(i, "true");
		}
	}

	// Describe() of an event with the value of "when" left out; "when" must
	// still be its first field, an int64.
	static std::string Shape(const BMessage& event)
	{
		std::string text = Describe(event);
		const std::string prefix
			= Describe(BMessage(event.what)) + " when:i64=";
		if (text.compare(0, prefix.size(), prefix) != 0)
			return text;
		size_t end = text.find(' ', prefix.size());
		text.replace(prefix.size(),
			end == std::string::npos ? std::string::npos
				: end - prefix.size(), "*");
		return text;
	}

	static std::vector<std::string> Shapes(const FilterOutput& output)
	{
		std::vector<std::string> shapes;
		for (size_t i = 0; i < output.Count(); i++)
			shapes.push_back(Shape(output[i]));
		return shapes;
	}

	// The events the filter builds, as Shape() gives them.
	static std::string Press(int32 buttons, int32 clicks,
		BPoint where = BPoint(100, 100), int32 modifiers = 0)
	{
		BMessage event(B_MOUSE_DOWN);
		event.AddInt64("when", 0);
		event.AddPoint("where", where);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("buttons", buttons);
		event.AddInt32("clicks", clicks);
		return Shape(event);
	}

	static std::string Release(int32 buttons,
		BPoint where = BPoint(100, 100), int32 modifiers = 0)
	{
		BMessage event(B_MOUSE_UP);
		event.AddInt64("when", 0);
		event.AddPoint("where", where);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("buttons", buttons);
		return Shape(event);
	}

	// A clipboard message as an Edit menu's item sends it, with its place
	// in the menu: Cut, Copy, Paste.
	static std::string Clipboard(uint32 what)
	{
		BMessage event(what);
		event.AddInt64("when", 0);
		event.AddInt32("index", what == B_CUT ? 0 : what == B_COPY ? 1 : 2);
		return Shape(event);
	}

	static int64 When(const BMessage& event)
	{
		int64 when = -1;
		EXPECT_EQ(event.FindInt64("when", &when), B_OK);
		return when;
	}

	// Gives every chord a key stroke whose key is 100 plus the chord number,
	// and drops none, so that a press tells which chord it completed.
	static void NumberChords()
	{
		for (int32 i = 0; i < kChordCount; i++) {
			SetCommand(i, ("KEY__" + std::to_string(100 + i) + "_0_0_")
				.c_str());
			gSettings.swallowclick[i] = false;
		}
	}

	// The chord a press completed under NumberChords(), or -1 when it was
	// dropped.
	static int32 ChordOf(const FilterOutput& output)
	{
		if (output.Dropped())
			return -1;
		if (output.Count() != 4 || output[1].what != B_KEY_DOWN) {
			ADD_FAILURE() << "neither dropped nor a key stroke";
			return -2;
		}
		return Int32(output[1], "key") - 100;
	}
};


#endif	// _BUTTON_FIXTURE_H
