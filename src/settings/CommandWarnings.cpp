/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "CommandWarnings.h"

#include <ctype.h>
#include <string.h>

#include <vector>

#include "CommandParsing.h"
#include "EditDistance.h"
#include "HaikuKeys.h"
#include "KeyStroke.h"
#include "Settings.h"
#include "StrictJson.h"


namespace {

const char* const kClipboardKeywords[] = {
	"SYSMSG_CUT", "SYSMSG_COPY", "SYSMSG_PASTE"
};


std::string
Quoted(const std::string& text)
{
	return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}


// Whether the filter reads the command as one of its keyword forms.
bool
IsKeywordCommand(const char* command)
{
	int32 clicks;
	return ParseButtonCommand(command, &clicks) != -1
		|| ParseClipboardCommand(command) != 0
		|| IsKeyStrokeCommand(command);
}


std::vector<std::string>
Keywords()
{
	std::vector<std::string> keywords;
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		keywords.push_back(kVirtualButtons[i].keyword);
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		keywords.push_back(kVirtualButtons[i].doubleKeyword);
	for (const char* keyword : kClipboardKeywords)
		keywords.push_back(keyword);
	return keywords;
}


/*!	A key stroke whose key code is no key: a Linux key name written into
	the command reads as key code 0. A key code of Haiku's keymap that a PC
	keyboard does not have types nothing on Linux.
*/
std::string
KeyWarning(const char* command)
{
	KeyStroke stroke;
	ParseKeyStroke(command, &stroke);
	uint16 code;
	if (LinuxKeyCode(stroke.key, &code))
		return "";
	if (stroke.key == 0) {
		return "it types key code 0, which is no key, so it types nothing; "
			"name a key as Linux does with {\"key\": \"KEY_END\", "
			"\"modifiers\": [\"control\"]}, or give Haiku's key code";
	}
	return "Haiku's key code " + std::to_string(stroke.key) + " is no key "
		"of a PC keyboard, so on Linux it types nothing";
}

}	// namespace


std::string
CommandWarning(const char* command)
{
	std::string text = command;

	int32 clicks = 0;
	int32 button = ParseButtonCommand(command, &clicks);
	if (button != -1) {
		const char* keyword = kVirtualButtons[button].keyword;
		size_t length = strlen(keyword);
		if (!StartsWithIgnoringCase(command,
				kVirtualButtons[button].doubleKeyword)
			&& text.size() > length && clicks <= 0) {
			const char* doubleKeyword = kVirtualButtons[button].doubleKeyword;
			if (IsWithinEditDistance(text, doubleKeyword, 2)) {
				return "looks like a misspelt " + std::string(doubleKeyword)
					+ "; as written it is " + keyword + " with no click";
			}
			return "the text after " + std::string(keyword) + " is no click "
				"count (it reads as " + std::to_string(clicks) + "), so the "
				"press sends no click";
		}
		return "";
	}

	if (IsKeyStrokeCommand(command)) {
		// The modifier words are matched in upper case and in a fixed
		// order; anything else is read as the separator and the key field.
		const char* position = command + strlen("KEY_");
		const char* words[] = { "SHIFT_", "OPTION_", "CONTROL_" };
		for (const char* word : words) {
			if (strncmp(position, word, strlen(word)) == 0)
				position += strlen(word);
		}
		for (const char* word : words) {
			if (StartsWithIgnoringCase(position, word)) {
				return "the modifier word " + std::string(position,
					strlen(word)) + " is not read as one: modifier words "
					"are upper case, in the order SHIFT_, OPTION_, CONTROL_";
			}
		}
		return KeyWarning(command);
	}

	if (IsKeywordCommand(command))
		return "";

	const char* kNote = "; as written it runs as a shell command line";

	// Blanks around a keyword.
	size_t first = text.find_first_not_of(" \t");
	size_t last = text.find_last_not_of(" \t");
	if (first != std::string::npos) {
		std::string trimmed = text.substr(first, last - first + 1);
		if (trimmed != text && IsKeywordCommand(trimmed.c_str()))
			return "blanks around the keyword " + Quoted(trimmed) + kNote;
	}

	// Dashes or blanks where the keyword has underscores.
	std::string underscored = text;
	for (char& character : underscored) {
		if (character == '-' || character == ' ')
			character = '_';
	}
	if (underscored != text && IsKeywordCommand(underscored.c_str())) {
		return "looks like the keyword " + Quoted(underscored)
			+ " written with '-' or blanks for '_'" + kNote;
	}

	if (StartsWithIgnoringCase(command, "KEY")) {
		return "starts like a key stroke, but those start with \"KEY_\""
			+ std::string(kNote);
	}

	// A misspelt keyword, perhaps with a click count after it.
	std::string head = text;
	while (!head.empty() && (isdigit((unsigned char)head.back())
			|| isspace((unsigned char)head.back())))
		head.pop_back();
	for (const std::string& keyword : Keywords()) {
		if (IsWithinEditDistance(head, keyword, 2))
			return "looks like a misspelt " + keyword + kNote;
	}

	if (StartsWithIgnoringCase(command, "SYSMSG")) {
		return "no such clipboard command (there are SYSMSG_CUT, SYSMSG_COPY "
			"and SYSMSG_PASTE)" + std::string(kNote);
	}
	for (char& character : head)
		character = (char)toupper((unsigned char)character);
	if (head.find("MOUSE_BUTTON") != std::string::npos) {
		return "names a mouse button but starts with no button keyword"
			+ std::string(kNote);
	}
	return "";
}
