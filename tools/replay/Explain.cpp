/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Explain.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <ctype.h>
#include <string.h>

#include <vector>

#include "CommandParsing.h"
#include "EditDistance.h"
#include "JsonValues.h"
#include "KeyStroke.h"
#include "ReceiverRules.h"
#include "CommandWarnings.h"
#include "SettingsWarnings.h"
#include "Tandemix.h"


namespace {

// Turns a settings block into text for a reader, without running a command or changing a setting.
// ExplainSettings builds one string from top to bottom: wheel, drag scrolling and double-click
// windows first, then the chords, then the warning totals. For a chord, ChordButtons words its row
// of ChordTable and DescribeCommand words its command, putting together the pieces made by the
// small helpers here. The wheel text also depends on the global gReceivers, so the same settings
// can read differently under different receiver rules.
const char* const kButtonNames[kVirtualButtonCount]
	= { "primary", "secondary", "tertiary" };


// Tests the mask against buttonval in index order, so the names come out in the order of
// kButtonNames whatever the mask. A mask with none of these bits gives "none", never an empty
// string.
std::string
ButtonsText(int32 buttons)
{
	std::string text;
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		if ((buttons & buttonval[i]) == 0)
			continue;
		if (!text.empty())
			text += "+";
		text += kButtonNames[i];
	}
	return text.empty() ? "none" : text;
}


std::string
Quoted(const std::string& text)
{
	// The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
	// on a command holding such bytes.
	return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}


std::string
FloatText(float value)
{
	Json json = FloatToJson(value);
	// The words for infinities and NaN, without quotes.
	return json.is_string() ? json.get<std::string>() : json.dump();
}


// Every name keeps its trailing "+", so Shift with Control gives "Shift+Control+"; the caller cuts
// the last one off. No modifier gives an empty string.
std::string
ModifierText(int32 modifiers)
{
	std::string text;
	if ((modifiers & B_SHIFT_KEY) != 0)
		text += "Shift+";
	if ((modifiers & B_OPTION_KEY) != 0)
		text += "Option+";
	if ((modifiers & B_CONTROL_KEY) != 0)
		text += "Control+";
	if ((modifiers & B_COMMAND_KEY) != 0)
		text += "Command+";
	return text;
}


// Meant to follow a number directly, hence the leading space: 97 gives " 'a'". Values outside
// printable ASCII give nothing, so the number stands alone.
std::string
CharacterText(int32 value)
{
	if (value >= 0x20 && value < 0x7f)
		return " '" + std::string(1, (char)value) + "'";
	return "";
}


// The button indexes kButtonNames and double_click_speed unchecked, so it must be from 0 to
// kVirtualButtonCount - 1; DescribeCommand calls this only after ruling out -1.
std::string
DescribeButton(const char* command, int32 button, int32 clicks,
	const FilterSettings& settings)
{
	std::string name = kButtonNames[button];
	if (clicks <= 0) {
		return "virtual " + name + " button with no click: nothing is sent, "
			"the physical press goes on to applications unchanged, and the "
			"virtual " + name + " button counts as held";
	}

	std::string text = "presses the virtual " + name + " button, ";
	// The wording below follows the capped count; the number as written is mentioned only when it
	// was above the cap.
	int32 sent = clicks > kMaxClicks ? kMaxClicks : clicks;
	if (sent == 1)
		text += "one click";
	else if (sent == 2)
		text += "a double click";
	else
		text += std::to_string(sent) + " clicks";
	if (clicks > kMaxClicks) {
		text += " (" + std::to_string(clicks) + " written, at most "
			+ std::to_string(kMaxClicks) + " are sent)";
	}
	text += "; clicks within " + std::to_string(
		settings.double_click_speed[button]) + " microseconds of the "
		"previous " + name + " click count on; it stays down until released";
	(void)command;
	return text;
}


std::string
DescribeClipboard(uint32 code)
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


// The parse result is not looked at here, so the command must have passed IsKeyStrokeCommand
// first, as it has in DescribeCommand.
std::string
DescribeKeyStroke(const char* command)
{
	KeyStroke stroke;
	ParseKeyStroke(command, &stroke);

	std::string text = "types key code " + std::to_string(stroke.key);
	std::string modifiers = ModifierText(stroke.modifiers);
	if (!modifiers.empty()) {
		modifiers.pop_back();
		text += " with " + modifiers;
	}
	text += ", raw_char " + std::to_string(stroke.rawchar)
		+ CharacterText(stroke.rawchar);
	text += ", byte [";
	for (int32 i = 0; i < stroke.ByteCount(); i++)
		text += (i > 0 ? ", " : "") + std::to_string(stroke.byte[i]);
	text += "], bytes " + Quoted(stroke.text)
		+ "; the press's modifiers come back afterwards";
	if ((stroke.modifiers & B_COMMAND_KEY) != 0)
		text += " (Command is the Alt key of a PC keyboard, on Linux too)";
	return text;
}

}	// namespace


std::string
ChordButtons(int32 chord)
{
	// The chord indexes ChordTable unchecked; ExplainSettings stays below kChordCount.
	const ChordRow& row = ChordTable[chord];
	if (row.heldButtons == 0)
		return ButtonsText(row.buttons) + " alone";
	// Masking out the held buttons leaves the one that completes the chord: held 1 and buttons 3
	// give 3 & ~1 = 2.
	return ButtonsText(row.heldButtons) + " held, "
		+ ButtonsText(row.buttons & ~row.heldButtons) + " added";
}


std::string
DescribeCommand(const char* command, const FilterSettings& settings)
{
	// Each parser is asked in turn, with no early exit, so a command that several of them accept
	// gets one part for each, joined by "; and ". Only a command none of them accepts is described
	// as a shell command.
	std::vector<std::string> parts;

	int32 clicks = 0;
	int32 button = ParseButtonCommand(command, &clicks);
	if (button != -1)
		parts.push_back(DescribeButton(command, button, clicks, settings));

	uint32 clipboard = ParseClipboardCommand(command);
	if (clipboard != 0)
		parts.push_back(DescribeClipboard(clipboard));

	if (IsKeyStrokeCommand(command))
		parts.push_back(DescribeKeyStroke(command));

	if (parts.empty()) {
		if (command[0] == '\0')
			return "shell command: (an empty command line)";
		return std::string("shell command: ") + command;
	}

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
	std::string text;
	for (const SettingsWarning& warning : warnings) {
		// The count is added to, not reset, so one counter can run through several calls. A
		// warning whose field is in no call's list is neither shown nor counted.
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
ExplainSettings(const FilterSettings& settings)
{
	std::string text;
	std::vector<SettingsWarning> settingsWarnings
		= FindSettingsWarnings(settings);
	int32 settingsWarningCount = 0;

	text += "Wheel: x times " + FloatText(settings.factorX[0]) + " ("
		+ FloatText(settings.factorX[1]) + " with Control), y times "
		+ FloatText(settings.factorY[0]) + " ("
		+ FloatText(settings.factorY[1]) + " with Control); real wheel "
		"events are " + (settings.factorsforwheel ? "scaled" : "not scaled")
		+ ", and Shift swaps their axes.\n";
	if (gReceivers.wholeSteps) {
		text += "For Haiku's views the wheel and drag scrolling go out in "
			"whole steps (1/" + std::to_string(kStepsPerNotch) + " of a "
			"notch, a line of every view), the rest kept for the next event "
			"of the same axis";
		text += gReceivers.controlSwapsAxes ? ", and swapped once more "
			"while Control is held, as the views swap them back.\n" : ".\n";
	}
	text += WarningLines(settingsWarnings, { "factorX", "factorY" },
		&settingsWarningCount);

	// The index of scrollmousedown is itself a button mask. Mask 0 is left out of the loop and
	// added last, since ButtonsText would call it "none" where "no button" is meant.
	std::string masks;
	for (int32 mask = 1; mask < kScrollMaskCount; mask++) {
		if (settings.scrollmousedown[mask])
			masks += (masks.empty() ? "" : ", ") + ButtonsText(mask);
	}
	if (settings.scrollmousedown[0])
		masks += (masks.empty() ? "" : ", ") + std::string("no button");
	text += "Drag scrolling while holding: "
		+ (masks.empty() ? std::string("never") : masks)
		+ "; motion scrolls once a squared scaled delta exceeds "
		+ std::to_string(settings.minscroll) + ".\n";

	text += "Double-click windows:";
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		text += std::string(i > 0 ? "," : "") + " " + kButtonNames[i] + " "
			+ std::to_string(settings.double_click_speed[i]);
	}
	text += " microseconds.\n";
	text += WarningLines(settingsWarnings, { "double_click_speed" },
		&settingsWarningCount);
	text += "\nChords:\n";

	int32 warnings = 0;
	for (int32 chord = 0; chord < kChordCount; chord++) {
		const char* command = settings.cmd[chord];
		text += "  chord " + std::to_string(chord) + ": "
			+ ChordButtons(chord) + "\n";
		text += "    command " + Quoted(command) + "\n";
		if (settings.swallowclick[chord]) {
			text += "    swallowed: the press is dropped and the command "
				"never runs\n";
		} else
			text += "    " + DescribeCommand(command, settings) + "\n";

		// Swallowed chords are checked as well, so a mistyped command is reported even while it
		// cannot run.
		std::string warning = CommandWarning(command);
		if (!warning.empty()) {
			text += "    warning: " + warning + "\n";
			warnings++;
		}
	}

	// The blank line sets the totals apart from the chords, and is left out when there are no
	// totals to show.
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
