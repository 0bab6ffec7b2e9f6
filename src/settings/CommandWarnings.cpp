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
#include "KeyModifiers.h"
#include "KeyStroke.h"
#include "Settings.h"
#include "JsonValues.h"
#include "StrictJson.h"


namespace {

const char* const kClipboardKeywords[] = {
	"SYSMSG_CUT", "SYSMSG_COPY", "SYSMSG_PASTE"
};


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


// A key stroke written as an object, as a settings file takes it.
std::string
KeyStrokeObject(const char* linuxName, uint32 modifiers)
{
	std::string text = std::string("{\"key\": \"") + linuxName + "\"";
	std::string names;
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		if ((modifiers & kKeyModifiers[i].modifier) != 0) {
			names += std::string(names.empty() ? "" : ", ") + "\""
				+ kKeyModifiers[i].name + "\"";
		}
	}
	if (!names.empty())
		text += ", \"modifiers\": [" + names + "]";
	return text + "}";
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
		// "KEY_END", or "KEY_CONTROL_END": a key's name where its code goes.
		const HaikuKey* named = FindLinuxKey(command);
		if (named == NULL) {
			const char* rest = command + strlen("KEY_");
			uint32 modifiers = stroke.modifiers;
			for (size_t i = 0; i < kKeyModifierCount; i++) {
				const char* word = kKeyModifiers[i].word;
				if (strncmp(rest, word, strlen(word)) == 0)
					rest += strlen(word);
			}
			named = FindLinuxKey(rest);
			if (named != NULL) {
				return "it types key code 0, which is no key, so it types "
					"nothing; to type " + std::string(named->linuxName)
					+ ", write " + KeyStrokeObject(named->linuxName,
						modifiers) + " in place of the string";
			}
		} else {
			return "it types key code 0, which is no key, so it types "
				"nothing; to type " + std::string(named->linuxName)
				+ ", write " + KeyStrokeObject(named->linuxName, 0)
				+ " in place of the string";
		}
		return "it types key code 0, which is no key, so it types nothing; "
			"name a key as Linux does with {\"key\": \"KEY_END\", "
			"\"modifiers\": [\"control\"]}, or give Haiku's key code";
	}
	return "Haiku's key code " + std::to_string(stroke.key) + " is no key "
		"of a PC keyboard, so on Linux it types nothing";
}


// Shortcut words for keys whose Linux names are longer.
const struct {
	const char*	word;
	const char*	linuxName;
} kShortcutKeys[] = {
	{ "del", "KEY_DELETE" }, { "escape", "KEY_ESC" },
	{ "return", "KEY_ENTER" }, { "ins", "KEY_INSERT" },
	{ "pgup", "KEY_PAGEUP" }, { "pgdn", "KEY_PAGEDOWN" },
	{ "pgdown", "KEY_PAGEDOWN" }, { "bksp", "KEY_BACKSPACE" },
	{ "print", "KEY_SYSRQ" }, { "prtsc", "KEY_SYSRQ" },
};


const HaikuKey*
ShortcutKey(const std::string& word)
{
	for (const auto& key : kShortcutKeys) {
		if (EqualsIgnoringCase(word.c_str(), key.word))
			return FindLinuxKey(key.linuxName);
	}
	return FindLinuxKey(word.c_str());
}


/*!	Text that is a shortcut as people write them, "Ctrl+W", "ctrl-shift-t",
	"Super + L": modifier words and a key joined by "+" (or all by "-"),
	nothing else. Returns the modifiers, the key, the modifiers' names in
	the order written and the modifier words that no key stroke can hold;
	false for anything else.
*/
bool
ParseShortcut(const std::string& text, uint32* modifiers,
	const HaikuKey** key, std::vector<std::string>* names,
	std::vector<std::string>* unheld)
{
	char separator = text.find('+') != std::string::npos ? '+' : '-';
	std::vector<std::string> words;
	size_t start = 0;
	while (true) {
		size_t end = text.find(separator, start);
		std::string word = text.substr(start, end == std::string::npos
			? std::string::npos : end - start);
		size_t first = word.find_first_not_of(" \t");
		size_t last = word.find_last_not_of(" \t");
		if (first == std::string::npos)
			return false;
		word = word.substr(first, last - first + 1);
		if (word.find_first_of(" \t") != std::string::npos)
			return false;
		words.push_back(word);
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	if (words.size() < 2)
		return false;

	*modifiers = 0;
	for (size_t i = 0; i + 1 < words.size(); i++) {
		const KeyModifier* modifier = FindShortcutModifier(words[i].c_str(),
			words[i].size());
		if (modifier != NULL) {
			*modifiers |= modifier->modifier;
			names->push_back(modifier->linuxName);
		} else if (IsUnheldShortcutModifier(words[i].c_str(),
				words[i].size())) {
			unheld->push_back(words[i]);
			names->push_back(words[i]);
		} else
			return false;
	}
	*key = ShortcutKey(words.back());
	return *key != NULL;
}


std::string
ShortcutWarning(const std::string& text)
{
	uint32 modifiers = 0;
	const HaikuKey* key = NULL;
	std::vector<std::string> names;
	std::vector<std::string> unheld;
	if (!ParseShortcut(text, &modifiers, &key, &names, &unheld))
		return "";

	// In the order written, each modifier by the name of its key.
	std::string shortcut;
	for (const std::string& name : names)
		shortcut += name + "+";
	shortcut += KeyDisplayName(key->linuxName);

	std::string warning = "looks like the shortcut " + shortcut + ", but as "
		"written it runs as a shell command line";
	if (!unheld.empty()) {
		return warning + "; a key stroke cannot hold " + unheld[0]
			+ ", there is no modifier word for it";
	}
	return warning + "; to type it, write "
		+ KeyStrokeObject(key->linuxName, modifiers)
		+ " in place of the string";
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
		std::string order;
		for (size_t i = 0; i < kKeyModifierCount; i++) {
			const char* word = kKeyModifiers[i].word;
			if (strncmp(position, word, strlen(word)) == 0)
				position += strlen(word);
			order += std::string(i > 0 ? ", " : "") + word;
		}
		for (size_t i = 0; i < kKeyModifierCount; i++) {
			const char* word = kKeyModifiers[i].word;
			if (StartsWithIgnoringCase(position, word)) {
				return "the modifier word " + std::string(position,
					strlen(word)) + " is not read as one: modifier words "
					"are upper case, in the order " + order;
			}
		}
		return KeyWarning(command);
	}

	if (IsKeywordCommand(command))
		return "";

	std::string shortcut = ShortcutWarning(text);
	if (!shortcut.empty())
		return shortcut;

	const char* kNote = "; as written it runs as a shell command line";

	// Blanks around a keyword.
	size_t first = text.find_first_not_of(" \t");
	size_t last = text.find_last_not_of(" \t");
	if (first != std::string::npos) {
		std::string trimmed = text.substr(first, last - first + 1);
		if (trimmed != text && IsKeywordCommand(trimmed.c_str()))
			return "blanks around the keyword " + QuotedJson(trimmed) + kNote;
	}

	// Dashes or blanks where the keyword has underscores.
	std::string underscored = text;
	for (char& character : underscored) {
		if (character == '-' || character == ' ')
			character = '_';
	}
	if (underscored != text && IsKeywordCommand(underscored.c_str())) {
		return "looks like the keyword " + QuotedJson(underscored)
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
