/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "KeyStrokeJson.h"

#include <InterfaceDefs.h>

#include <string.h>

#include "HaikuKeys.h"
#include "JsonValues.h"
#include "KeyModifiers.h"


namespace {

// What a key types on a US keyboard, without and with Shift.
struct KeyCharacters {
	const char*	name;
	char		plain;
	char		shifted;
};

// The characters Haiku's keymap gives the keys that are no letters (letters
// are worked out): printable ones, and the control characters of editing
// and cursor keys (B_HOME, B_END, ...; B_FUNCTION_KEY for the F keys).
const KeyCharacters kKeyCharacters[] = {
	{ "KEY_GRAVE", '`', '~' }, { "KEY_1", '1', '!' }, { "KEY_2", '2', '@' },
	{ "KEY_3", '3', '#' }, { "KEY_4", '4', '$' }, { "KEY_5", '5', '%' },
	{ "KEY_6", '6', '^' }, { "KEY_7", '7', '&' }, { "KEY_8", '8', '*' },
	{ "KEY_9", '9', '(' }, { "KEY_0", '0', ')' }, { "KEY_MINUS", '-', '_' },
	{ "KEY_EQUAL", '=', '+' }, { "KEY_LEFTBRACE", '[', '{' },
	{ "KEY_RIGHTBRACE", ']', '}' }, { "KEY_BACKSLASH", '\\', '|' },
	{ "KEY_SEMICOLON", ';', ':' }, { "KEY_APOSTROPHE", '\'', '"' },
	{ "KEY_COMMA", ',', '<' }, { "KEY_DOT", '.', '>' },
	{ "KEY_SLASH", '/', '?' }, { "KEY_SPACE", ' ', ' ' },
	{ "KEY_KPSLASH", '/', '/' }, { "KEY_KPASTERISK", '*', '*' },
	{ "KEY_KPMINUS", '-', '-' }, { "KEY_KPPLUS", '+', '+' },
	{ "KEY_ESC", 27, 27 }, { "KEY_BACKSPACE", 8, 8 }, { "KEY_TAB", 9, 9 },
	{ "KEY_ENTER", 10, 10 }, { "KEY_KPENTER", 10, 10 },
	{ "KEY_INSERT", 5, 5 }, { "KEY_DELETE", 127, 127 },
	{ "KEY_HOME", 1, 1 }, { "KEY_END", 4, 4 }, { "KEY_PAGEUP", 11, 11 },
	{ "KEY_PAGEDOWN", 12, 12 }, { "KEY_LEFT", 28, 28 },
	{ "KEY_RIGHT", 29, 29 }, { "KEY_UP", 30, 30 }, { "KEY_DOWN", 31, 31 },
	{ "KEY_F1", 16, 16 }, { "KEY_F2", 16, 16 }, { "KEY_F3", 16, 16 },
	{ "KEY_F4", 16, 16 }, { "KEY_F5", 16, 16 }, { "KEY_F6", 16, 16 },
	{ "KEY_F7", 16, 16 }, { "KEY_F8", 16, 16 }, { "KEY_F9", 16, 16 },
	{ "KEY_F10", 16, 16 }, { "KEY_F11", 16, 16 }, { "KEY_F12", 16, 16 },
	{ "KEY_SYSRQ", 16, 16 }, { "KEY_SCROLLLOCK", 16, 16 },
	{ "KEY_PAUSE", 16, 16 },
};

// The characters of a key: plain and with the modifiers; 0 for none.
void
Characters(const char* name, bool shift, bool control, char* raw,
	char* typed)
{
	*raw = 0;
	*typed = 0;
	// Matches "KEY_" and a single capital: KEY_V does, while KEY_F1 has a fifth character too many
	// and KEY_1 no letter, so both go to the table. Control wins over Shift: KEY_V types 'V' - 'A'
	// + 1 = 22 with Control, 'V' with Shift alone, and raw stays 'v' in each case.
	if (strncmp(name, "KEY_", 4) == 0 && name[4] >= 'A' && name[4] <= 'Z'
		&& name[5] == '\0') {
		*raw = (char)(name[4] - 'A' + 'a');
		*typed = control ? (char)(name[4] - 'A' + 1)
			: shift ? name[4] : *raw;
		return;
	}
	// Control changes nothing for these keys; only Shift picks the other character. A key without
	// a row leaves both characters 0, which the caller writes as a stroke without bytes.
	for (const KeyCharacters& key : kKeyCharacters) {
		if (strcmp(key.name, name) == 0) {
			*raw = key.plain;
			*typed = shift ? key.shifted : key.plain;
			return;
		}
	}
}


std::string
UnknownKey(const std::string& name)
{
	std::string message = "no key is named \"" + TextExcerpt(name) + "\"";
	// A near name is the more useful answer; the naming rule is spelled out only when there is
	// none.
	const HaikuKey* near = SuggestLinuxKey(name);
	if (near != NULL)
		return message + " (did you mean " + near->linuxName + "?)";
	return message + "; keys are named as Linux names them, from KEY_ESC "
		"and KEY_A to KEY_F12 and KEY_END (in any case, KEY_ may be left "
		"out)";
}


// The modifiers a stroke can hold, as a list for messages:
// "\"shift\", \"option\" (the Windows key) or \"control\"".
std::string
ModifierNames(const char* last, bool withKeys)
{
	std::string text;
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		// The caller's word joins the last name and commas the others, so " or " gives "shift",
		// "option" or "control".
		if (i > 0)
			text += i + 1 == kKeyModifierCount ? last : ", ";
		text += std::string("\"") + kKeyModifiers[i].name + "\"";
		if (withKeys && kKeyModifiers[i].modifier == B_OPTION_KEY)
			text += " (the Windows key)";
	}
	return text;
}

}	// namespace


// Turns the object into the KEY_ command string that is used for key strokes elsewhere. The
// command is written only on success and the error only on failure, so a failed call leaves the
// caller's command as it was.
bool
KeyStrokeFromJson(const Json& value, std::string* command, std::string* error)
{
	if (!value.is_object()) {
		*error = "expected a command string or a key stroke "
			"{\"key\": \"KEY_...\", \"modifiers\": [...]}, got "
			+ JsonTypeName(value);
		return false;
	}
	// Unknown members are refused before anything else is read; otherwise a misspelt "modifier"
	// would be passed over and the key typed without its modifiers.
	for (auto member = value.begin(); member != value.end(); member++) {
		if (member.key() != "key" && member.key() != "modifiers") {
			*error = "a key stroke has \"key\" and \"modifiers\", not \""
				+ TextExcerpt(member.key()) + "\"";
			return false;
		}
	}

	auto key = value.find("key");
	// The type is checked here because get_ref() below throws when the value is no string.
	if (key == value.end() || !key->is_string()) {
		*error = "a key stroke needs \"key\", a key's name such as "
			"\"KEY_END\"";
		return false;
	}
	const std::string& name = key->get_ref<const std::string&>();
	const HaikuKey* found = FindLinuxKey(name.c_str());
	if (found == NULL) {
		*error = UnknownKey(name);
		return false;
	}

	// Collects the modifiers as bits, which makes their order in the list irrelevant. A missing or
	// empty list leaves 0, a plain key.
	uint32 held = 0;
	auto modifiers = value.find("modifiers");
	if (modifiers != value.end()) {
		if (!modifiers->is_array()) {
			*error = "\"modifiers\" is a list of " + ModifierNames(" and ", false)
				+ ", not " + JsonTypeName(*modifiers);
			return false;
		}
		for (const Json& modifier : *modifiers) {
			// An entry that is no string becomes NULL and so shares the error for unknown names,
			// which then tells its type instead of quoting it.
			const KeyModifier* named = modifier.is_string()
				? FindKeyModifier(
					modifier.get_ref<const std::string&>().c_str())
				: NULL;
			if (named == NULL) {
				*error = "a modifier is " + ModifierNames(" or ", true) + ", not "
					+ (modifier.is_string()
						? "\"" + TextExcerpt(
							modifier.get_ref<const std::string&>()) + "\""
						: JsonTypeName(modifier));
				return false;
			}
			// Compared by bit instead of by word, so a modifier given once by name and once by its
			// other name would be caught as well.
			if ((held & named->modifier) != 0) {
				*error = std::string("\"") + named->name
					+ "\" is named twice";
				return false;
			}
			held |= named->modifier;
		}
	}

	char raw;
	char typed;
	Characters(found->linuxName, (held & B_SHIFT_KEY) != 0,
		(held & B_CONTROL_KEY) != 0, &raw, &typed);

	// The modifier words are written in table order, the order in which the filter reads them:
	// ["control", "shift"] still gives "KEY_SHIFT_CONTROL_".
	std::string text = "KEY_";
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		if ((held & kKeyModifiers[i].modifier) != 0)
			text += kKeyModifiers[i].word;
	}
	// The modifier words end in "_" themselves, so a second one comes before the key code. KEY_V
	// with Shift gives "KEY_SHIFT__n_118_1_86_V", n being its haikuKey. The casts keep the
	// characters from being printed as negative numbers.
	text += "_" + std::to_string(found->haikuKey) + "_"
		+ std::to_string((unsigned char)raw) + "_";
	// The 1 announces a single byte, given as a number and then as the character itself. A key
	// that types nothing ends in "0_", as a zero byte could not be told from the end of a C
	// string.
	if (typed != 0) {
		text += "1_" + std::to_string((unsigned char)typed) + "_";
		text += typed;
	} else
		text += "0_";
	*command = text;
	return true;
}
