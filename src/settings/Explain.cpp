/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Explain.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <string.h>

#include <vector>

#include "CommandParsing.h"
#include "CommandWarnings.h"
#include "JsonValues.h"
#include "KeyModifiers.h"
#include "ReceiverRules.h"
#include "SettingsFields.h"
#include "SettingsWarnings.h"
#include "Tandemix.h"


namespace {

std::string
FloatText(float value)
{
	Json json = FloatToJson(value);
	// The words for infinities and NaN, without quotes.
	return json.is_string() ? json.get<std::string>() : json.dump();
}


// The text starts with a blank so that it can follow a number directly: 118 gives " 'v'". Control
// characters, 0x7f and values beyond ASCII give an empty string.
std::string
CharacterText(int32 value)
{
	if (value >= 0x20 && value < 0x7f)
		return " '" + std::string(1, (char)value) + "'";
	return "";
}

}	// namespace


// #pragma mark - ExplainWords


std::string
ExplainWords::ButtonName(int32 index) const
{
	// The index is not checked here; callers keep it within 0 to kVirtualButtonCount - 1.
	return kVirtualButtonNames[index];
}


std::string
ExplainWords::Button(int32 button, int32 clicks,
	const FilterSettings& settings) const
{
	std::string name = ButtonName(button);
	// No click needs a sentence of its own: ClicksText() would turn 0 into "0 clicks", which reads
	// as if something were sent.
	if (clicks <= 0) {
		return "virtual " + name + " button with no click: nothing is sent, "
			"the physical press goes on to applications unchanged, and the "
			"virtual " + name + " button counts as held";
	}
	return "presses the virtual " + name + " button, " + ClicksText(clicks)
		+ "; clicks within " + std::to_string(
			settings.double_click_speed[button]) + " microseconds of the "
		"previous " + name + " click count on; it stays down until released";
}


std::string
ExplainWords::Clipboard(uint32 code) const
{
	switch (code) {
		case B_CUT:
			return "sends B_CUT (cut the selection; on Linux tandemix-evdev "
				"types Control+X)";
		case B_COPY:
			return "sends B_COPY (copy the selection; on Linux tandemix-evdev "
				"types Control+C)";
		case B_PASTE:
			return "sends B_PASTE (paste; on Linux tandemix-evdev types "
				"Control+V)";
	}
	return "sends a clipboard command";
}


// Within the class this method hides the struct of the same name, so the type has to be written
// ::KeyStroke.
std::string
ExplainWords::KeyStroke(const ::KeyStroke& stroke) const
{
	std::string text = "types key code " + std::to_string(stroke.key);
	std::string modifiers;
	// Names come out in the order of the table, joined by "+": Shift and Control held give
	// "Shift+Control".
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		if ((stroke.modifiers & kKeyModifiers[i].modifier) != 0) {
			modifiers += std::string(modifiers.empty() ? "" : "+")
				+ kKeyModifiers[i].haikuName;
		}
	}
	if (!modifiers.empty())
		text += " with " + modifiers;
	// A character follows the number only when it is printable: 118 reads "raw_char 118 'v'", 4
	// just "raw_char 4".
	text += ", raw_char " + std::to_string(stroke.rawchar)
		+ CharacterText(stroke.rawchar);
	text += ", byte [";
	for (int32 i = 0; i < stroke.ByteCount(); i++)
		text += (i > 0 ? ", " : "") + std::to_string(stroke.byte[i]);
	text += "], bytes " + QuotedJson(stroke.text)
		+ "; the press's modifiers come back afterwards";
	return text;
}


std::string
ExplainWords::ShellCommand(const char* command) const
{
	if (command[0] == '\0')
		return "shell command: (an empty command line)";
	return std::string("shell command: ") + command;
}


std::string
ExplainWords::Swallowed(int32 chord, const FilterSettings& settings) const
{
	std::string swallow = EntryName("swallowclick", chord);
	// Without a command, setting the entry to false would run nothing, so the hint about that is
	// left out.
	if (settings.cmd[chord][0] == '\0')
		return "swallowed (" + swallow + "): the press is dropped";
	return "swallowed (" + swallow + "): the press is dropped and the "
		"command never runs; set " + swallow + " to false to run it";
}


std::string
ExplainWords::Home(const FilterSettings&) const
{
	return "\nFor Haiku's views the wheel and drag scrolling go out in whole "
		"steps (1/" + std::to_string(kStepsPerNotch) + " of a notch, a line "
		"of every view), the rest kept for the next event of the same axis, "
		"and swapped once more while Control is held, as the views swap them "
		"back. Command is the Alt key of a PC keyboard.\n";
}


// #pragma mark -


std::string
ButtonsText(int32 buttons, const ExplainWords& words)
{
	std::string text;
	// Names follow the button index, not the order of pressing. Bits that belong to no virtual
	// button are ignored, so a mask of only such bits reads "none" as 0 does.
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		if ((buttons & buttonval[i]) == 0)
			continue;
		if (!text.empty())
			text += "+";
		text += words.ButtonName(i);
	}
	return text.empty() ? "none" : text;
}


std::string
ClicksText(int32 clicks)
{
	// The wording follows the capped count, and the number written is added only when it was cut.
	// If kMaxClicks were 3, 5 would read "3 clicks (5 written, at most 3 are sent)".
	int32 sent = clicks > kMaxClicks ? kMaxClicks : clicks;
	std::string text;
	if (sent == 1)
		text = "one click";
	else if (sent == 2)
		text = "a double click";
	else
		text = std::to_string(sent) + " clicks";
	if (clicks > kMaxClicks) {
		text += " (" + std::to_string(clicks) + " written, at most "
			+ std::to_string(kMaxClicks) + " are sent)";
	}
	return text;
}


std::string
ChordButtons(int32 chord, const ExplainWords& words)
{
	// The chord indexes the table unchecked, so it must be below kChordCount. A row's buttons
	// include those already held, which are masked out to find the one added: held 1 and buttons 3
	// leave 3 & ~1 = 2.
	const ChordRow& row = ChordTable[chord];
	if (row.heldButtons == 0)
		return ButtonsText(row.buttons, words) + " alone";
	return ButtonsText(row.heldButtons, words) + " held, "
		+ ButtonsText(row.buttons & ~row.heldButtons, words) + " added";
}


std::string
DescribeCommand(const char* command, const FilterSettings& settings,
	const ExplainWords& words)
{
	// The three parsers are asked independently instead of stopping at the first match, so a
	// command that several of them accept is described by each part, joined with "; and ". Only a
	// command that none of them accepts is described as a shell command line, so a new kind of
	// command must add its part before that test.
	std::vector<std::string> parts;

	int32 clicks = 0;
	int32 button = ParseButtonCommand(command, &clicks);
	if (button != -1)
		parts.push_back(words.Button(button, clicks, settings));

	uint32 clipboard = ParseClipboardCommand(command);
	if (clipboard != 0)
		parts.push_back(words.Clipboard(clipboard));

	if (IsKeyStrokeCommand(command)) {
		::KeyStroke stroke;
		ParseKeyStroke(command, &stroke);
		parts.push_back(words.KeyStroke(stroke));
	}

	if (parts.empty())
		return words.ShellCommand(command);

	std::string text;
	for (const std::string& part : parts)
		text += (text.empty() ? "" : "; and ") + part;
	return text;
}


namespace {

// The warnings about the fields named, one a line.
std::string
WarningLines(const std::vector<SettingsWarning>& warnings,
	const std::vector<std::string>& fields, int32* count)
{
	// Lines keep the order of the warnings, not that of the fields. The count is added to, not
	// set, so one counter can run through several calls; the caller has to start it at 0.
	std::string text;
	for (const SettingsWarning& warning : warnings) {
		for (const std::string& field : fields) {
			if (field == warning.field) {
				text += "  warning: " + warning.text + "\n";
				(*count)++;
			}
		}
	}
	return text;
}

}	// namespace


std::string
ExplainSettings(const FilterSettings& settings, const ExplainWords& words)
{
	std::string text;
	// The warnings are gathered once and then printed below the paragraph of the field they
	// concern. A warning is printed and counted only if its field is named in one of the
	// WarningLines() calls below, so a check on another field needs its name added there.
	std::vector<SettingsWarning> settingsWarnings
		= FindSettingsWarnings(settings);
	int32 settingsWarningCount = 0;

	text += "Wheel: x times " + FloatText(settings.factorX[0]) + " ("
		+ FloatText(settings.factorX[1]) + " with Control), y times "
		+ FloatText(settings.factorY[0]) + " ("
		+ FloatText(settings.factorY[1]) + " with Control); real wheel "
		"events are " + (settings.factorsforwheel ? "scaled" : "not scaled")
		+ ", and Shift swaps their axes.\n";
	text += WarningLines(settingsWarnings, { "factorX", "factorY" },
		&settingsWarningCount);

	// The index into scrollmousedown is itself a mask of held buttons. Mask 0 is left out of the
	// loop because ButtonsText() would call it "none"; it is added last as "no button". If no
	// entry is set, the list stays empty and the sentence says "never".
	std::string masks;
	for (int32 mask = 1; mask < kScrollMaskCount; mask++) {
		if (settings.scrollmousedown[mask])
			masks += (masks.empty() ? "" : ", ") + ButtonsText(mask, words);
	}
	if (settings.scrollmousedown[0])
		masks += (masks.empty() ? "" : ", ") + std::string("no button");
	text += "Drag scrolling while holding: "
		+ (masks.empty() ? std::string("never") : masks)
		+ "; motion scrolls once a squared scaled delta exceeds "
		+ std::to_string(settings.minscroll) + ".\n";

	text += "Double-click windows:";
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		text += std::string(i > 0 ? "," : "") + " " + words.ButtonName(i)
			+ " " + std::to_string(settings.double_click_speed[i]);
	}
	text += " microseconds.\n";
	text += WarningLines(settingsWarnings, { "double_click_speed" },
		&settingsWarningCount);
	text += words.Home(settings);
	text += "\nChords:\n";

	// Counted apart from the settings warnings, since the summary words the two differently.
	int32 warnings = 0;
	for (int32 chord = 0; chord < kChordCount; chord++) {
		const char* command = settings.cmd[chord];
		text += "  chord " + std::to_string(chord) + ": "
			+ ChordButtons(chord, words) + "\n";
		text += "    command " + QuotedJson(command) + "\n";
		// A swallowed chord's command does not run, so what happens to the press is told in place
		// of what the command would do.
		if (settings.swallowclick[chord])
			text += "    " + words.Swallowed(chord, settings) + "\n";
		else
			text += "    " + DescribeCommand(command, settings, words) + "\n";

		// This check is made for swallowed chords too, so a mistyped command is reported before
		// someone turns swallowing off. An empty string means there is nothing to report.
		std::string warning = CommandWarning(command);
		if (!warning.empty()) {
			text += "    warning: " + warning + "\n";
			warnings++;
		}
	}

	// The blank line sets off the summary and is written only when at least one of the two
	// sentences follows.
	if (settingsWarningCount > 0 || warnings > 0)
		text += "\n";
	if (settingsWarningCount > 0) {
		text += std::to_string(settingsWarningCount)
			+ (settingsWarningCount == 1 ? " setting looks" : " settings look")
			+ " like a mistake.\n";
	}
	if (warnings > 0) {
		text += std::to_string(warnings) + (warnings == 1
			? " command looks" : " commands look") + " mistyped.\n";
	}
	return text;
}
