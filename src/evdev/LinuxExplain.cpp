/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "LinuxExplain.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include "HaikuKeys.h"
#include "KeyModifiers.h"
#include "ModifierKeys.h"
#include "SettingsWarnings.h"


namespace {

// Indexed by virtual button: 0 left, 1 right, 2 middle. kClickNames and kMiddleButton use the same
// order, so a change to one must be made to all three.
const char* const kButtonNames[kVirtualButtonCount]
	= { "BTN_LEFT", "BTN_RIGHT", "BTN_MIDDLE" };
const char* const kClickNames[kVirtualButtonCount]
	= { "left", "right", "middle" };

// The middle button, whose click --middle-click off leaves out.
const int32 kMiddleButton = 2;


// The button whose chord from rest \a chord is, or -1.
int32
PlainChordButton(int32 chord)
{
	// Searches PlainChord() backwards, so that how a button maps to its chord is written down
	// there alone. A chord that is no single button's falls through to -1.
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		if (PlainChord(i) == chord)
			return i;
	}
	return -1;
}


std::string
KeyName(uint16 code)
{
	// A code the table does not hold still gets words, such as "key 700", so the text never has a
	// gap.
	const HaikuKey* key = FindLinuxKeyCode(code);
	return key != NULL ? key->linuxName : "key " + std::to_string(code);
}

}	// namespace


// Both arguments are copied into the object, so later changes to the caller's options do not show
// in the words.
LinuxExplainWords::LinuxExplainWords(const TranslatorOptions& options,
	const std::string& commandsUser)
	:
	fOptions(options),
	fCommandsUser(commandsUser)
{
}


std::string
LinuxExplainWords::ButtonName(int32 index) const
{
	// The index is not checked: callers pass 0 to kVirtualButtonCount - 1.
	return kButtonNames[index];
}


std::string
LinuxExplainWords::Button(int32 button, int32 clicks,
	const FilterSettings&) const
{
	std::string name = ButtonName(button);
	if (clicks <= 0) {
		return "no click: the press goes on to applications as the mouse "
			"sent it, and so does its release";
	}
	if (clicks == 1) {
		return "presses " + name + ", which stays down until the chord's "
			"buttons are let go";
	}
	// Two clicks or more: only here does the gap matter, as a single press has nothing to be apart
	// from.
	return ClicksText(clicks) + " of " + name + ", " + _Gap() + " apart; "
		"the last press stays down until the chord's buttons are let go";
}


std::string
LinuxExplainWords::Clipboard(uint32 code) const
{
	// Any code other than B_CUT and B_COPY counts as paste. The two key choices below fall through
	// the same way, so the word and the key agree.
	const char* what = code == B_CUT ? "cut" : code == B_COPY ? "copy"
		: "paste";
	if (fOptions.clipboardKeys) {
		const char* key = code == B_CUT ? "KEY_CUT" : code == B_COPY
			? "KEY_COPY" : "KEY_PASTE";
		return std::string(what) + ": presses " + key + " (--clipboard "
			"keys)";
	}
	// With a gap of 30000, paste reads "paste: types Control+V (KEY_LEFTCTRL, KEY_V), 30 ms a
	// step".
	uint16 key = code == B_CUT ? KEY_X : code == B_COPY ? KEY_C : KEY_V;
	return std::string(what) + ": types " + Keys(B_CONTROL_KEY, key) + ", "
		+ _Gap() + " a step";
}


std::string
LinuxExplainWords::KeyStroke(const ::KeyStroke& stroke) const
{
	uint16 code;
	// code is set only when the lookup succeeds, so it must not be read before this test.
	if (!LinuxKeyCode(stroke.key, &code)) {
		return "types nothing: Haiku's key code " + std::to_string(stroke.key)
			+ " has no key on a PC keyboard (the log says so at each press)";
	}
	return "types " + Keys((uint32)stroke.modifiers, code) + ", " + _Gap()
		+ " a step, then the modifiers held before come back; the desktop's "
		"keymap decides what the key types (the command's characters are "
		"for Haiku)";
}


std::string
LinuxExplainWords::ShellCommand(const char* command) const
{
	std::string text = command[0] == '\0'
		? std::string("shell command: (an empty command line)")
		: std::string("shell command: ") + command;
	// An empty user stands for no --commands-as, here and in Home().
	if (fCommandsUser.empty()) {
		return text + "; not run: without --commands-as USER the log only "
			"says what would have run";
	}
	return text + "; runs as " + fCommandsUser + " through /bin/sh -c, in "
		"the user's session (with systemd-run --user while the user's "
		"manager runs), at most four at once";
}


std::string
LinuxExplainWords::Swallowed(int32 chord, const FilterSettings& settings) const
{
	// The class name is needed: an unqualified call would be virtual and come back here without
	// end. These words stand as they are for a chord that keeps no click.
	std::string swallowed = ExplainWords::Swallowed(chord, settings);
	if (!_KeepsClick(chord, settings))
		return swallowed;

	// _KeepsClick() has ruled out -1, so button can index the name tables.
	int32 button = PlainChordButton(chord);
	std::string click = kClickNames[button];
	std::string text = "swallowed (swallowclick[" + std::to_string(chord)
		+ "]), and the " + click + " click is kept: a press and release with "
		"nothing scrolled, no other button pressed and Option (the Windows "
		"key) not held is "
		"a " + click + " click (" + kButtonNames[button] + " pressed and "
		"released at the release, " + _Gap() + " apart); a drag scrolls and "
		"sends no button"
		+ (button == kMiddleButton ? " (with --middle-click off, no click)"
			: "");
	// The kept click takes the command's place, so a command that is set is pointed out, unless it
	// is the button's own click.
	const char* command = settings.cmd[chord];
	if (command[0] != '\0' && !IsOwnClick(chord, command)) {
		text += "; the command never runs: set swallowclick["
			+ std::to_string(chord) + "] to false to run it at the press, "
			"in place of the kept click";
	}
	return text;
}


std::string
LinuxExplainWords::Home(const FilterSettings&) const
{
	std::string text = "\ntandemix-evdev sends the wheel "
		+ std::string(fOptions.hiRes ? "in hi-res units with whole notches "
			"alongside (--hires on)" : "in whole notches only (--hires off)")
		+ "; the clicks of a multi-click and the steps of a key stroke go "
		"out " + _Gap() + " apart (--click-gap); cut, copy and paste are "
		+ (fOptions.clipboardKeys ? "KEY_CUT, KEY_COPY and KEY_PASTE "
			"(--clipboard keys)" : "Control+X, C and V (--clipboard ctrl)")
		+ "; the middle click is "
		+ (fOptions.middleClick ? "kept (--middle-click on)"
			: "not kept (--middle-click off)")
		+ "; shell commands "
		+ (fCommandsUser.empty() ? std::string("are only reported (no "
			"--commands-as)") : "run as " + fCommandsUser + " (--commands-as)")
		+ ".\n";
	text += "The double-click windows count the clicks Haiku's applications "
		"are told of; on Linux applications count double clicks themselves, "
		"with the desktop's double-click time.\n";
	return text;
}


std::string
LinuxExplainWords::Keys(uint32 modifiers, uint16 code)
{
	std::string shortcut;
	std::string keys;
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		const KeyModifier& modifier = kKeyModifiers[i];
		// Bits that kKeyModifiers does not list add nothing; the table's order, not the bits',
		// sets the order of the names.
		if ((modifiers & modifier.modifier) == 0)
			continue;
		shortcut += std::string(modifier.linuxName) + "+";
		// A modifier is shown as its left key. The trailing comma is right because the main key's
		// name always follows.
		for (int32 j = 0; j < kModifierKindCount; j++) {
			if (kModifierKinds[j].modifier == modifier.modifier)
				keys += KeyName(kModifierKinds[j].leftKey) + ", ";
		}
	}
	const HaikuKey* key = FindLinuxKeyCode(code);
	shortcut += key != NULL ? KeyDisplayName(key->linuxName)
		: "key " + std::to_string(code);
	return shortcut + " (" + keys + KeyName(code) + ")";
}


// #pragma mark - private


/*!	The clicks tandemix-evdev gives back: each button's, while the settings
	swallow it alone (the middle button's while --middle-click is on).
*/
bool
LinuxExplainWords::_KeepsClick(int32 chord,
	const FilterSettings& settings) const
{
	int32 button = PlainChordButton(chord);
	// Settings come first, then the option: with swallowclick set for the middle button alone but
	// --middle-click off, this is false and Swallowed() gives the base class's words.
	return button >= 0 && settings.swallowclick[chord]
		&& (button != kMiddleButton || fOptions.middleClick);
}


std::string
LinuxExplainWords::_Gap() const
{
	// The gap is in microseconds, and the division drops any fraction: 30000 gives "30 ms", 500
	// gives "0 ms".
	return std::to_string(fOptions.gap / 1000) + " ms";
}
