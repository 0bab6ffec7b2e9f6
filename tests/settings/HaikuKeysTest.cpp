/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HaikuKeys.h"


// Every key of haiku-keys.tsv is in the table built from it, with its codes:
// a key name such as "\" or "[" once joined lines there and lost the keys
// after them (Delete, the right brace).
TEST(HaikuKeys, TheTableHoldsEveryKeyOfItsFile)
{
	std::ifstream file(TANDEMIX_KEY_TABLE_FILE);
	ASSERT_TRUE(file.good());
	std::string line;
	size_t rows = 0;
	while (std::getline(file, line)) {
		if (line.compare(0, 2, "0x") != 0)
			continue;
		std::istringstream fields(line);
		std::string haiku, linux, name;
		std::getline(fields, haiku, '\t');
		std::getline(fields, linux, '\t');
		std::getline(fields, name, '\t');
		int32 haikuKey = (int32)std::stol(haiku, NULL, 16);
		bool found = false;
		for (size_t i = 0; i < kHaikuKeyCount; i++) {
			found = found || (kHaikuKeys[i].haikuKey == haikuKey
				&& kHaikuKeys[i].linuxCode == std::stoi(linux)
				&& name == kHaikuKeys[i].linuxName);
		}
		EXPECT_TRUE(found) << line;
		rows++;
	}
	EXPECT_EQ(kHaikuKeyCount, rows);
	uint16 code = 0;
	EXPECT_TRUE(LinuxKeyCode(0x34, &code));
	EXPECT_EQ(code, 111);
}


TEST(HaikuKeys, NamesAreFoundInAnyCaseWithOrWithoutTheirPrefix)
{
	struct Case {
		const char*	name;
		const char*	found;
			// NULL: none
	};
	const Case cases[] = {
		{ "KEY_END", "KEY_END" }, { "key_end", "KEY_END" },
		{ "End", "KEY_END" }, { "w", "KEY_W" }, { "KEY_w", "KEY_W" },
		{ "1", "KEY_1" }, { "f12", "KEY_F12" }, { "Delete", "KEY_DELETE" },
		{ "rightbrace", "KEY_RIGHTBRACE" }, { "KEY_", NULL }, { "", NULL },
		{ "KEY_KEY_A", NULL }, { "BTN_LEFT", NULL }, { "ENDD", NULL },
	};
	for (const Case& test : cases) {
		const HaikuKey* key = FindLinuxKey(test.name);
		if (test.found == NULL)
			EXPECT_EQ(key, nullptr) << test.name;
		else {
			ASSERT_NE(key, nullptr) << test.name;
			EXPECT_STREQ(key->linuxName, test.found);
		}
	}
}


// The nearest name, not the first that is near: "KEY_w" was once "KEY_F1".
TEST(HaikuKeys, SuggestionsAreTheNearestName)
{
	struct Case {
		const char*	name;
		const char*	suggested;
			// NULL: none
	};
	const Case cases[] = {
		{ "KEY_ENDD", "KEY_END" }, { "key_pgup", "KEY_PAGEUP" },
		{ "PAGEDWN", "KEY_PAGEDOWN" }, { "escc", "KEY_ESC" },
		{ "F13", "KEY_F1" }, { "F111", "KEY_F11" },
		{ "KEY_BACKSPCE", "KEY_BACKSPACE" },
		{ "?", NULL }, { "WW", "KEY_W" }, { "xyzzy", NULL },
	};
	for (const Case& test : cases) {
		const HaikuKey* key = SuggestLinuxKey(test.name);
		if (test.suggested == NULL)
			EXPECT_EQ(key, nullptr) << test.name;
		else {
			ASSERT_NE(key, nullptr) << test.name;
			EXPECT_STREQ(key->linuxName, test.suggested) << test.name;
		}
	}
}


TEST(HaikuKeys, DisplayNamesAreAsShortcutsWriteThem)
{
	EXPECT_EQ(KeyDisplayName("KEY_V"), "V");
	EXPECT_EQ(KeyDisplayName("KEY_END"), "End");
	EXPECT_EQ(KeyDisplayName("KEY_PAGEUP"), "PageUp");
	EXPECT_EQ(KeyDisplayName("KEY_LEFTBRACE"), "LeftBrace");
	EXPECT_EQ(KeyDisplayName("KEY_KPENTER"), "KPEnter");
	EXPECT_EQ(KeyDisplayName("KEY_F5"), "F5");
	EXPECT_EQ(KeyDisplayName("KEY_SYSRQ"), "SysRq");
}
