/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Key-stroke commands: the fields of the command string and the four events
 * that type the key.
 */


#include "ButtonFixture.h"

#include "KeyStroke.h"

#include <stdint.h>


namespace {


TEST(KeyStrokeParsing, FieldsOfTheCommandString)
{
	const struct {
		const char*			command;
		int32				modifiers;
		int32				key;
		int32				rawchar;
		int32				numbytes;
		std::vector<int32>	bytes;
			// the "byte" values the events carry
		const char*			text;
	} cases[] = {
		{ "KEY__38_97_1_97_a", 0, 38, 97, 1, { 97 }, "a" },
		{ "KEY_SHIFT__38_65_1_65_A", 0x01, 38, 65, 1, { 65 }, "A" },
		{ "key_SHIFT_CONTROL__30_0_2_195_169_x", 0x05, 30, 0, 2, { -61, -87 },
			"x" },
		{ "KEY_shift_97_1_97_a", 0, 0, 97, 1, { 97 }, "a" },
		{ "KEY_38_97_1_97_a", 0, 8, 97, 1, { 97 }, "a" },
		{ "KEY__38_97_0_z", 0, 38, 97, 0, {}, "z" },
		{ "KEY__38_97_200_z", 0, 38, 97, -56, {}, "z" },

		// Modifier words: each tested once, in this order, exact case.
		{ "KEY_SHIFT_OPTION_CONTROL__1_2_0_t", 0x45, 1, 2, 0, {}, "t" },
		{ "KEY_OPTION__1_2_0_t", 0x40, 1, 2, 0, {}, "t" },
		{ "KEY_OPTION_CONTROL_-4_5_0_t", 0x44, 4, 5, 0, {}, "t" },
		{ "KEY_OPTION_SHIFT__1_2_0_t", 0x40, 0, 0, 1, { 2 }, "0_t" },
		{ "KEY_SHIFT_SHIFT__1_2_0_t", 0x01, 0, 0, 1, { 2 }, "0_t" },
		{ "Key_Shift__1_2_0_t", 0, 0, 0, 1, { 2 }, "0_t" },

		// Command, Haiku's shortcut key, last: a string without the word
		// reads as before, one with it out of its place leaves it to be
		// read as the separator and the key field.
		{ "KEY_COMMAND__40_119_1_119_w", 0x02, 40, 119, 1, { 119 }, "w" },
		{ "KEY_SHIFT_OPTION_CONTROL_COMMAND__1_2_0_t", 0x47, 1, 2, 0, {},
			"t" },
		{ "KEY_CONTROL_COMMAND__1_2_0_t", 0x06, 1, 2, 0, {}, "t" },
		{ "KEY_COMMAND_SHIFT__1_2_0_t", 0x02, 0, 0, 1, { 2 }, "0_t" },
		{ "KEY_COMMAND_COMMAND__1_2_0_t", 0x02, 0, 0, 1, { 2 }, "0_t" },
		{ "KEY_command__1_2_0_t", 0, 0, 0, 1, { 2 }, "0_t" },
		{ "KEY_COMMAND", 0, 0, 0, 0, {}, "" },
		{ "KEY_COMMAND_", 0x02, 0, 0, 0, {}, "" },
		{ "KEY_COMMANDO__1_2_0_t", 0, 0, 0, 1, { 2 }, "0_t" },

		// Numbers as atoi() reads them, but saturating.
		{ "KEY__ 38_\t-3_1_+7_z", 0, 38, -3, 1, { 7 }, "z" },
		{ "KEY__x38_97_0_z", 0, 0, 97, 0, {}, "z" },
		{ "KEY__99999999999_-99999999999_1_99999999999_t", 0, INT32_MAX,
			INT32_MIN, 1, { -1 }, "t" },
		{ "KEY__4294967338_2147483648_0_t", 0, INT32_MAX, INT32_MAX, 0, {},
			"t" },
		{ "KEY__1_2_4294967297_t", 0, 1, 2, -1, {}, "t" },
		{ "KEY__1_2_-2147483649_t", 0, 1, 2, 0, {}, "t" },
		{ "KEY__1_2_1_300_t", 0, 1, 2, 1, { 44 }, "t" },
		{ "KEY__1_2_1_-129_t", 0, 1, 2, 1, { 127 }, "t" },

		// Counts: truncated to 8 bits, three values kept, every byte field
		// consumed.
		{ "KEY__38_97_-1_z", 0, 38, 97, -1, {}, "z" },
		{ "KEY__38_97_256_z", 0, 38, 97, 0, {}, "z" },
		{ "KEY__38_97_259_1_2_3_z", 0, 38, 97, 3, { 1, 2, 3 }, "z" },
		{ "KEY__38_97_3_1_2_3_z", 0, 38, 97, 3, { 1, 2, 3 }, "z" },
		{ "KEY__38_97_4_1_2_3_4_z", 0, 38, 97, 4, { 1, 2, 3 }, "z" },
		{ "KEY__38_97_6_1_2_3_4_5_6_tail", 0, 38, 97, 6, { 1, 2, 3 },
			"tail" },
		{ "KEY__38_97_5_1_2_3_4_", 0, 38, 97, 5, { 1, 2, 3 }, "" },

		// The text is the rest of the string, underscores and all.
		{ "KEY__38_97_1_97_a_b_", 0, 38, 97, 1, { 97 }, "a_b_" },
		{ "KEY__38_97_1_97_", 0, 38, 97, 1, { 97 }, "" },

		// Strings that end early: the fields not reached stay 0.
		{ "KEY_", 0, 0, 0, 0, {}, "" },
		{ "key_", 0, 0, 0, 0, {}, "" },
		{ "KEY__", 0, 0, 0, 0, {}, "" },
		{ "KEY_SHIFT_", 0x01, 0, 0, 0, {}, "" },
		{ "KEY_SHIFT_OPTION_CONTROL_", 0x45, 0, 0, 0, {}, "" },
		{ "KEY_CONTROL", 0, 0, 0, 0, {}, "" },
		{ "KEY__38", 0, 38, 0, 0, {}, "" },
		{ "KEY__38_", 0, 38, 0, 0, {}, "" },
		{ "KEY__38_97", 0, 38, 97, 0, {}, "" },
		{ "KEY__38_97_", 0, 38, 97, 0, {}, "" },
		{ "KEY__38_97_2", 0, 38, 97, 2, { 0, 0 }, "" },
		{ "KEY__38_97_2_", 0, 38, 97, 2, { 0, 0 }, "" },
		{ "KEY__38_97_2_65", 0, 38, 97, 2, { 65, 0 }, "" },
		{ "KEY__38_97_2_65_", 0, 38, 97, 2, { 65, 0 }, "" },
		{ "KEY__38_97_2_65_66", 0, 38, 97, 2, { 65, 66 }, "" },
		{ "KEY__38_97_5_1_2", 0, 38, 97, 5, { 1, 2, 0 }, "" },
	};

	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.command);
		KeyStroke stroke;
		stroke.key = 12345;
		ParseKeyStroke(entry.command, &stroke);

		EXPECT_EQ(stroke.modifiers, entry.modifiers);
		EXPECT_EQ(stroke.key, entry.key);
		EXPECT_EQ(stroke.rawchar, entry.rawchar);
		EXPECT_EQ(stroke.numbytes, entry.numbytes);
		std::vector<int32> bytes;
		for (int32 i = 0; i < stroke.ByteCount(); i++)
			bytes.push_back(stroke.byte[i]);
		EXPECT_EQ(bytes, entry.bytes);
		ASSERT_NE(stroke.text, nullptr);
		EXPECT_STREQ(stroke.text, entry.text);
	}
}


// A string cut short anywhere never reads past its end: checked on a copy of
// exactly its own length.
TEST(KeyStrokeParsing, EveryPrefixOfACommandStaysInsideTheString)
{
	const std::string command = "KEY_SHIFT_OPTION_CONTROL_COMMAND__38_97_5_1_"
		"2_3_4_5_text";
	for (size_t length = 4; length <= command.size(); length++) {
		SCOPED_TRACE(length);
		std::unique_ptr<char[]> copy(new char[length + 1]);
		memcpy(copy.get(), command.data(), length);
		copy[length] = '\0';

		KeyStroke stroke;
		ParseKeyStroke(copy.get(), &stroke);
		if (stroke.text[0] != '\0') {
			EXPECT_GE(stroke.text, copy.get());
			EXPECT_EQ(stroke.text + strlen(stroke.text), copy.get() + length);
		}
		EXPECT_LE(stroke.ByteCount(), kMaxKeyBytes);
	}
}


class KeyStrokeTest : public ButtonTest {
protected:
	static std::string Modifiers(int32 modifiers, int32 oldModifiers)
	{
		BMessage event(B_MODIFIERS_CHANGED);
		event.AddInt64("when", 0);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("be:old_modifiers", oldModifiers);
		return Shape(event);
	}

	static std::string Key(uint32 what, int32 modifiers, int32 key,
		int32 rawchar, const std::vector<int8>& bytes, const char* text)
	{
		BMessage event(what);
		event.AddInt64("when", 0);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("key", key);
		event.AddInt32("raw_char", rawchar);
		for (int8 byte : bytes)
			event.AddInt8("byte", byte);
		event.AddString("bytes", text);
		event.AddInt8("states", 0);
		return Shape(event);
	}
};


// The four events replace the press, with every field in order and type,
// and the press's own modifiers restored at the end.
TEST_F(KeyStrokeTest, KeyStrokeReplacesThePress)
{
	const struct {
		const char*			command;
		int32				pressModifiers;
		int32				modifiers;
		int32				key;
		int32				rawchar;
		std::vector<int8>	bytes;
		const char*			text;
	} cases[] = {
		{ "KEY__38_97_1_97_a", 0, 0, 38, 97, { 97 }, "a" },
		{ "KEY_SHIFT__38_65_1_65_A", 0x100, 0x01, 38, 65, { 65 }, "A" },
		{ "key_SHIFT_CONTROL__30_0_2_195_169_\xc3\xa9", B_OPTION_KEY, 0x05, 30,
			0, { -61, -87 }, "\xc3\xa9" },
		{ "KEY_OPTION__1_2_5_10_20_30_40_50_five", B_SHIFT_KEY, 0x40, 1, 2,
			{ 10, 20, 30 }, "five" },
		{ "KEY__38_97_0_z", B_CONTROL_KEY, 0, 38, 97, {}, "z" },
		{ "KEY_CONTROL_", 0x41, 0x04, 0, 0, {}, "" },
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.command);
		gState = FilterState();
		SetCommand(0, entry.command);

		FilterOutput output = Run(Down(B_PRIMARY_MOUSE_BUTTON,
			BPoint(10, 10), entry.pressModifiers));
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		EXPECT_EQ(Shapes(output), (std::vector<std::string>{
			Modifiers(entry.modifiers, entry.pressModifiers),
			Key(B_KEY_DOWN, entry.modifiers, entry.key, entry.rawchar,
				entry.bytes, entry.text),
			Key(B_KEY_UP, entry.modifiers, entry.key, entry.rawchar,
				entry.bytes, entry.text),
			Modifiers(entry.pressModifiers, entry.modifiers) }));
		EXPECT_EQ(gState.old_internal_buttons, 0);
		EXPECT_EQ(gState.old_buttons, B_PRIMARY_MOUSE_BUTTON);

		// No virtual button was pressed: the release is dropped.
		EXPECT_TRUE(Run(Up(0)).Dropped());
	}
}


// A key typed by a chord while a virtual button is held leaves the button
// alone, down to its release.
TEST_F(KeyStrokeTest, KeyStrokeLeavesVirtualButtonsAlone)
{
	SetCommand(1, "KEY__38_97_1_97_a");
	Run(Down(B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(gState.old_internal_buttons, B_PRIMARY_MOUSE_BUTTON);
	const FilterState before = gState;

	FilterOutput output = Run(Down(3));
	ASSERT_EQ(output.Count(), 4u);
	FilterState expected = before;
	expected.old_buttons = 3;
	EXPECT_TRUE(expected == gState);

	EXPECT_TRUE(Run(Up(B_PRIMARY_MOUSE_BUTTON)).Dropped());
	EXPECT_EQ(Shapes(Run(Up(0))), std::vector<std::string>{ Release(0) });
}


}	// namespace
