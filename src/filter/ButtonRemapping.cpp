/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Tandemix.h"

#include <AppDefs.h>
#include <OS.h>
#include <Point.h>

#include "CommandParsing.h"
#include "KeyStroke.h"
#include "ShellRunner.h"


filter_result
WheelEnhanceFilter::_MouseDown(BMessage* message, BList* outList)
{
	if (gState.altdown) {
		// Applications see this press; remember that they are owed its
		// release even if Option goes up first.
		int32 buttons = 0;
		message->FindInt32("buttons", &buttons);
		gState.bypassed_buttons |= buttons;
		// They take its buttons as the ones down: a virtual button Option
		// could not let go of, for want of memory, and not among them is
		// up for them now.
		gState.old_internal_buttons &= buttons;
		gState.old_buttons &= buttons;
		return B_DISPATCH_MESSAGE;
	}

	int32 buttons = 0;
	message->FindPoint("where", &gState.mousedown);
	message->FindInt32("buttons", &buttons);
	gState.last_where = gState.mousedown;

	filter_result res = B_SKIP_MESSAGE;

	// A press holds every button that is down, so it is matched against the
	// buttons still down: one missing from it went up unseen by the filter.
	// That is a release made while Option was held, or one that came in the
	// same mouse report as this press (the mouse driver then sends only this
	// B_MOUSE_DOWN, with the new mask). Both are wanted: the chord is the one
	// the hand forms now, as if the release had come on its own. Primary
	// held, then one report with "buttons" 2 is the secondary pressed from
	// rest (chord 3), not the primary held with the secondary added; matched
	// against the primary it would be no chord and the user's press would be
	// lost. Unlike a release of its own, a press lets go of no virtual
	// button: one still down stays in the mask of the press built here and
	// goes up with the next release.
	gState.old_buttons &= buttons;

	int32 cmdidx = -1;
	for (int32 i = 0; i < kChordCount; i++) {
		if (ChordTable[i].heldButtons == gState.old_buttons
			&& ChordTable[i].buttons == buttons) {
			cmdidx = i;
			break;
		}
	}

	if (cmdidx != -1 && !gSettings.swallowclick[cmdidx])
		res = _RunCommand(gSettings.cmd[cmdidx], buttons, message, outList);

	gState.old_buttons = buttons;
	return res;
}


/*!	Carries out a chord's command. The command kinds are tried one after the
	other; anything that is none of the filter's keywords is a shell command
	line.
*/
filter_result
WheelEnhanceFilter::_RunCommand(char* command, int32 buttons,
	const BMessage* press, BList* outList)
{
	filter_result res = B_SKIP_MESSAGE;
	bool done = false;

	// Only the commands whose events carry modifiers need the press's.
	int32 modifiers = 0;
	bool haveModifiers = false;

	int32 clicks = 0;
	int32 button = ParseButtonCommand(command, &clicks);
	if (button != -1) {
		press->FindInt32("modifiers", &modifiers);
		haveModifiers = true;
		done = true;
		_Click(button, clicks, buttons, modifiers, press, outList);
		if (fOutOfMemory)
			return B_DISPATCH_MESSAGE;
		res = B_DISPATCH_MESSAGE;
	}

	uint32 clipboard = ParseClipboardCommand(command);
	if (clipboard != 0) {
		BMessage* event = _AppendEvent(outList, clipboard, -5);
		if (event == NULL)
			return B_DISPATCH_MESSAGE;
		// As the items of an Edit menu send them: applications may take a
		// message without "index" for one that did not come from a menu,
		// and Terminal pastes only one that has it. Nothing reads its
		// value (a menu item's place in its menu), so each command has a
		// number of its own: 0, 1 and 2 in the order cut, copy, paste.
		event->AddInt32("index", clipboard == B_CUT ? 0
			: clipboard == B_COPY ? 1 : 2);
		done = true;
		res = B_DISPATCH_MESSAGE;
	}

	if (IsKeyStrokeCommand(command)) {
		if (!haveModifiers)
			press->FindInt32("modifiers", &modifiers);
		_TypeKey(command, modifiers, outList);
		done = true;
		res = B_DISPATCH_MESSAGE;
	}

	if (!done)
		RunShellCommand(command);

	return res;
}


// Presses of one command never build more than this many clicks; a mistyped
// count must not stall the input server's event loop.
const int32 kMaxClicks = 16;


/*!	Presses virtual button \a button with \a clicks clicks: press, release,
	press, ..., press, counting clicks with the button's own double-click
	window. The last press stays down. \a pressButtons are the physical
	buttons of the press \a source that ran the command.
*/
void
WheelEnhanceFilter::_Click(int32 button, int32 clicks, int32 pressButtons,
	int32 modifiers, const BMessage* source, BList* outList)
{
	if (clicks > kMaxClicks)
		clicks = kMaxClicks;

	// A command of no clicks lets the physical press go on unchanged, and
	// applications take its buttons as the ones down: those are then what
	// the filter holds and reports going up, not the command's button, which
	// may be one that never went down.
	bool pressGoesOn = clicks <= 0;

	int32 internal_buttons = gState.old_internal_buttons | buttonval[button];

	bigtime_t now = system_time();
	bigtime_t elapsed;
	if (__builtin_sub_overflow(now, gState.last_click_time[button], &elapsed)
		|| elapsed > (bigtime_t)gSettings.double_click_speed[button])
		gState.click_count[button] = 0;
	gState.last_click_time[button] = system_time();

	int32 kind = 0;
	bool hasKind = clicks > 0 && _FindDeviceKind(source, &kind);

	while (clicks > 0) {
		gState.click_count[button]++;
		clicks--;

		BMessage* press = _AppendEvent(outList, B_MOUSE_DOWN);
		if (press == NULL)
			return;
		press->AddPoint("where", gState.mousedown);
		press->AddInt32("modifiers", modifiers);
		press->AddInt32("buttons", internal_buttons);
		press->AddInt32("clicks",
			(int32)(uint32)(uint64)gState.click_count[button]);
		if (hasKind)
			press->AddInt32("be:device_subtype", kind);

		if (clicks > 0) {
			BMessage* release = _AppendEvent(outList, B_MOUSE_UP);
			if (release == NULL)
				return;
			release->AddPoint("where", gState.mousedown);
			release->AddInt32("modifiers", modifiers);
			release->AddInt32("buttons", gState.old_internal_buttons);
			if (hasKind)
				release->AddInt32("be:device_subtype", kind);
		}
	}

	gState.old_internal_buttons = pressGoesOn ? pressButtons : internal_buttons;
}


/*!	Types the key a "KEY_" command describes: its modifiers go down, the key
	goes down and up, and the modifiers go back to those of the press.
*/
void
WheelEnhanceFilter::_TypeKey(const char* command, int32 modifiers,
	BList* outList)
{
	KeyStroke stroke;
	ParseKeyStroke(command, &stroke);

	BMessage* event = _AppendEvent(outList, B_MODIFIERS_CHANGED);
	if (event == NULL)
		return;
	event->AddInt32("modifiers", stroke.modifiers);
	event->AddInt32("be:old_modifiers", modifiers);

	const uint32 keyEvents[] = { B_KEY_DOWN, B_KEY_UP };
	for (uint32 what : keyEvents) {
		event = _AppendEvent(outList, what);
		if (event == NULL)
			return;
		event->AddInt32("modifiers", stroke.modifiers);
		event->AddInt32("key", stroke.key);
		event->AddInt32("raw_char", stroke.rawchar);
		for (int32 i = 0; i < stroke.ByteCount(); i++)
			event->AddInt8("byte", stroke.byte[i]);
		event->AddString("bytes", stroke.text);
		event->AddInt8("states", 0);
	}

	event = _AppendEvent(outList, B_MODIFIERS_CHANGED);
	if (event == NULL)
		return;
	event->AddInt32("modifiers", modifiers);
	event->AddInt32("be:old_modifiers", stroke.modifiers);
}


filter_result
WheelEnhanceFilter::_MouseUp(BMessage* message, BList* outList)
{
	if (gState.altdown) {
		int32 buttons = 0;
		message->FindInt32("buttons", &buttons);
		// Applications take this release's buttons as the ones still down,
		// also those pressed before Option went down, whose release the
		// filter reported then: they must see these go up as well.
		gState.bypassed_buttons = buttons;
		// So is a virtual button Option could not let go of, for want of
		// memory.
		gState.old_internal_buttons &= buttons;
		gState.old_buttons &= buttons;
		return B_DISPATCH_MESSAGE;
	}

	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);

	filter_result res = B_SKIP_MESSAGE;

	if (gState.old_internal_buttons != 0) {
		int32 internal_buttons = 0;
		if (buttons != 0) {
			// A virtual button stays down while a chord that names it is
			// still held as a whole.
			internal_buttons = gState.old_internal_buttons;
			for (int32 i = 0; i < kVirtualButtonCount; i++) {
				if ((gState.old_internal_buttons & buttonval[i]) != 0
					&& !_KeywordStillHeld(kVirtualButtons[i].keyword, buttons)
					&& !_KeywordStillHeld(kVirtualButtons[i].doubleKeyword,
						buttons))
					internal_buttons &= ~buttonval[i];
			}
		}

		// Where the pointer is, for a release Option makes.
		BPoint mousepoint;
		message->FindPoint("where", &mousepoint);
		gState.last_where = mousepoint;

		if (internal_buttons != gState.old_internal_buttons) {
			// Only a release that is reported needs the modifiers.
			int32 modifiers = 0;
			message->FindInt32("modifiers", &modifiers);

			BMessage* release = _AppendEvent(outList, B_MOUSE_UP);
			if (release == NULL)
				return B_DISPATCH_MESSAGE;
			release->AddPoint("where", mousepoint);
			release->AddInt32("modifiers", modifiers);
			release->AddInt32("buttons", internal_buttons);
			int32 kind;
			if (_FindDeviceKind(message, &kind))
				release->AddInt32("be:device_subtype", kind);
			res = B_DISPATCH_MESSAGE;
			gState.old_internal_buttons = internal_buttons;
		}
	}

	if (res == B_SKIP_MESSAGE
		&& (gState.bypassed_buttons & ~buttons) != 0) {
		// Applications saw this button go down while Option was held: they
		// must see it go up. They now take the buttons of this release as
		// the ones down, so a virtual button outside them is up for them
		// now and must not be reported down again by a later release.
		res = B_DISPATCH_MESSAGE;
		gState.bypassed_buttons = buttons;
		gState.old_internal_buttons &= buttons;
	} else
		gState.bypassed_buttons &= buttons;

	gState.old_buttons = buttons;
	return res;
}


/*!	Whether some chord whose buttons are all still down in \a buttons has
	\a keyword, as a whole and ignoring case, as its command.
*/
bool
WheelEnhanceFilter::_KeywordStillHeld(const char* keyword, int32 buttons) const
{
	for (int32 i = 0; i < kChordCount; i++) {
		if ((buttons & ChordTable[i].buttons) == ChordTable[i].buttons
			&& EqualsIgnoringCase(gSettings.cmd[i], keyword))
			return true;
	}
	return false;
}
