/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventSession.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <OS.h>
#include <PlatformHooks.h>

#include <ctype.h>
#include <limits>
#include <stdio.h>
#include <string.h>

#include "EventFields.h"
#include "MessageText.h"
#include "RecordingRunner.h"


namespace {


// The session's clock: each read returns the time and moves it on by one
// microsecond; operations step it further.
bigtime_t sClock = 0;
// Far enough below the end of int64 that no step and no read of the clock
// can overflow it.
const bigtime_t kClockLimit = INT64_MAX - ((bigtime_t)1 << 42);
// Chosen by a flag in Run(). When set, the start time and the free step of _Clock() are 64-bit
// values reduced below kClockLimit; otherwise the start is one of four presets and the free step
// has 32 bits.
bool sWideClock = false;


// Installed as the system time hook for the length of Run(), so the same input bytes give the same
// times on every run. _AddWhen() reads sClock directly and does not advance it.
bigtime_t
SessionClock()
{
	return sClock++;
}


const char* const kButtonKeywords[] = {
	"PRIMARY_MOUSE_BUTTON", "SECONDARY_MOUSE_BUTTON", "TERTIARY_MOUSE_BUTTON",
	"PRIMARY_MOUSE_BUTTON_DOUBLE", "SECONDARY_MOUSE_BUTTON_DOUBLE",
	"TERTIARY_MOUSE_BUTTON_DOUBLE"
};
const char* const kClipboardNames[] = {
	"SYSMSG_CUT", "SYSMSG_COPY", "SYSMSG_PASTE"
};
// The near-miss case of _MakeCommand() takes a position modulo the length of an entry, so no entry
// here may be empty.
const char* const kAllKeywords[] = {
	"PRIMARY_MOUSE_BUTTON", "SECONDARY_MOUSE_BUTTON", "TERTIARY_MOUSE_BUTTON",
	"PRIMARY_MOUSE_BUTTON_DOUBLE", "SECONDARY_MOUSE_BUTTON_DOUBLE",
	"TERTIARY_MOUSE_BUTTON_DOUBLE", "SYSMSG_CUT", "SYSMSG_COPY",
	"SYSMSG_PASTE", "KEY_"
};
// The last three miss a keyword by a trailing blank, a leading blank and a dropped last letter.
const char* const kShellLines[] = {
	"beep", "echo hi", "true", "SYSMSG_COPY ", " PRIMARY_MOUSE_BUTTON",
	"PRIMARY_MOUSE_BUTTO"
};

// Taking the array by reference keeps its length in the type; a plain pointer does not compile
// here.
template<typename T, size_t N>
constexpr size_t
CountOf(T (&)[N])
{
	return N;
}


}	// namespace


// #pragma mark - ByteSource


uint8
ByteSource::Byte()
{
	// Reading past the end gives zeros and leaves the position alone, so an operation cut off by
	// the end of the data still completes with defined values.
	if (fPosition >= fSize)
		return 0;
	return fData[fPosition++];
}


uint16
ByteSource::Uint16()
{
	uint16 low = Byte();
	// Low byte first: 0x34 then 0x12 gives 0x1234. The low byte is read in a statement of its own
	// because the operands of | have no fixed order of evaluation.
	return (uint16)(low | (uint16)Byte() << 8);
}


uint32
ByteSource::Uint32()
{
	uint32 low = Uint16();
	return low | (uint32)Uint16() << 16;
}


uint64
ByteSource::Uint64()
{
	uint64 low = Uint32();
	// The cast must come before the shift, as shifting a 32-bit value by 32 is undefined.
	return low | (uint64)Uint32() << 32;
}


float
ByteSource::Float()
{
	uint32 bits = Uint32();
	float value;
	// Copies the bits unchanged, so every pattern can come out, NaNs and infinities included.
	memcpy(&value, &bits, sizeof(value));
	return value;
}


// #pragma mark - EventSession


EventSession::EventSession(const uint8* data, size_t size, bool log)
	:
	fSource(data, size),
	fLogging(log),
	fMalformedAllowed(false),
	fPhysical(0),
	fModifiers(0),
	fConsistent(true),
	fEvents(0),
	fSwaps(0),
	fMemory(-1)
{
}


size_t
EventSession::ReadSettingsOnly()
{
	gSettings = kBuiltinSettings;
	gState = FilterState();
	RecordedCommands::Clear();
	// Only the settings flag counts here. The start time and memory bytes that Run() takes for
	// other flags are not skipped, so with those flags set the two methods read the settings from
	// different positions.
	if ((fSource.Byte() & kFlagSettings) != 0)
		_ReadSettings();
	return fSource.Position();
}


bool
EventSession::Run()
{
	gSettings = kBuiltinSettings;
	gState = FilterState();
	fChecker.Reset();
	fChecker.SetDescribing(fLogging);
	RecordedCommands::Clear();

	// The bytes are taken in a fixed order: flags, wide start time, memory limit, settings, then
	// operations. Changing that order gives every stored input another meaning.
	uint8 flags = fSource.Byte();
	static const bigtime_t kStarts[4]
		= { 1000000, 0, (bigtime_t)1 << 40, 250000 };
	// Bits 2 and 3 of the flags pick the start: 0x08 gives index 2, which is 2^40.
	sClock = kStarts[(flags >> 2) & 3];
	sWideClock = (flags & kFlagWideClock) != 0;
	if (sWideClock)
		sClock = (bigtime_t)(fSource.Uint64() % (uint64)kClockLimit);
	// A limit from 0 to 15, or -1 for none; _Send() applies it to each event anew.
	fMemory = (flags & kFlagShortMemory) != 0 ? fSource.Byte() % 16 : -1;
	if (fLogging && fMemory >= 0) {
		fLog += "memory for " + std::to_string(fMemory)
			+ " messages an event\n";
	}
	set_system_time_hook(&SessionClock);
	fMalformedAllowed = (flags & kFlagMalformed) != 0;
	if ((flags & kFlagSettings) != 0)
		_ReadSettings();

	bool ok = true;
	while (ok && !fSource.IsEmpty()) {
		// The number of codes an operation has is its weight: press, release and move have three
		// each, modifiers and clock two, the others one. Each round takes at least one byte, so
		// the loop ends.
		switch (fSource.Byte() % kOpCount) {
			case kOpPress:
			case kOpPress + 1:
			case kOpPress + 2:
				ok = _Press();
				break;
			case kOpRelease:
			case kOpRelease + 1:
			case kOpRelease + 2:
				ok = _Release();
				break;
			case kOpMove:
			case kOpMove + 1:
			case kOpMove + 2:
				ok = _Move(true);
				break;
			case kOpWheel:
				ok = _Wheel();
				break;
			case kOpModifiers:
			case kOpModifiers + 1:
				// One byte is read, so only the low eight modifier bits can be set by this
				// operation.
				ok = _Modifiers(fSource.Byte());
				break;
			case kOpClock:
			case kOpClock + 1:
				_Clock();
				break;
			case kOpExplicit:
				ok = _Explicit();
				break;
			case kOpWarp:
				ok = _Move(false);
				break;
			case kOpSwap:
				ok = _Swap();
				break;
		}
	}
	if (ok)
		ok = _LetGo();
	// Looked at only when all went well so far, so that the text of an earlier failure is not
	// overwritten.
	if (ok && !RecordedCommands::AllTerminated()) {
		fFailure = "a shell command ran past the end of its settings entry";
		ok = false;
	}

	// A failure leaves the loop through ok instead of returning, so the hook is removed on every
	// path. An early return above would leave the session's clock installed.
	set_system_time_hook(NULL);
	return ok;
}


void
EventSession::_ReadSettings()
{
	// Entries change the built-in settings one at a time until the end tag or the end of the data;
	// a later entry for the same index replaces the earlier one.
	while (!fSource.IsEmpty()) {
		uint8 tag = fSource.Byte() % kSettingTagCount;
		std::string command;
		int32 index;
		switch (tag) {
			case kSettingEnd:
				return;
			case kSettingFactorX:
				index = fSource.Byte() % 2;
				gSettings.factorX[index] = _SpecialFloat();
				break;
			case kSettingFactorY:
				index = fSource.Byte() % 2;
				gSettings.factorY[index] = _SpecialFloat();
				break;
			case kSettingBothFactors:
				index = fSource.Byte() % 2;
				gSettings.factorX[index] = _SpecialFloat();
				// Copied rather than drawn again, so that both axes get the same factor.
				gSettings.factorY[index] = gSettings.factorX[index];
				break;
			case kSettingMinscroll:
				gSettings.minscroll = _SpecialInt32();
				break;
			case kSettingDoubleClickSpeed:
				index = fSource.Byte() % kVirtualButtonCount;
				gSettings.double_click_speed[index] = _SpecialInterval();
				break;
			case kSettingRawCommand:
			case kSettingCommand:
			case kSettingCommandAgain:
				index = fSource.Byte() % kChordCount;
				command = tag == kSettingRawCommand
					? _RawCommand() : _MakeCommand();
				// Leaves room for the terminating zero.
				if (command.size() > (size_t)kCommandSize - 1)
					command.resize(kCommandSize - 1);
				// Clears the whole entry first: this ends the string and removes the tail of a
				// longer command stored there before.
				memset(gSettings.cmd[index], 0, kCommandSize);
				memcpy(gSettings.cmd[index], command.data(), command.size());
				break;
			case kSettingFactorsForWheel:
				gSettings.factorsforwheel = (fSource.Byte() & 1) != 0;
				break;
			case kSettingScrollMouseDown:
			{
				// One bit for each entry, and every entry is set: 0x05 turns on 0 and 2 and turns
				// off the rest.
				uint8 bits = fSource.Byte();
				for (int32 i = 0; i < kScrollMaskCount; i++)
					gSettings.scrollmousedown[i] = (bits & (1 << i)) != 0;
				break;
			}
			case kSettingSwallowClick:
			{
				uint16 bits = fSource.Uint16();
				for (int32 i = 0; i < kChordCount; i++)
					gSettings.swallowclick[i] = (bits & (1 << i)) != 0;
				break;
			}
		}
	}
}


// A command of any kind: button keywords with any count after them,
// clipboard names, key strokes cut short anywhere, near misses of each,
// empty and full-length strings, shell lines and raw bytes.
std::string
EventSession::_MakeCommand()
{
	std::string command;
	switch (fSource.Byte() % 8) {
		case 0:
			command = _Keyword();
			if (fSource.Byte() % 4 != 0)
				command += _Number();
			break;
		case 1:
		{
			command = kClipboardNames[fSource.Byte()
				% CountOf(kClipboardNames)];
			// The low two bits pick the ending and 0x10 the case: 0x11 turns "SYSMSG_CUT" into
			// "sysmsg_cut ". Remainders 0 and 3 leave the name whole.
			uint8 how = fSource.Byte();
			if (how % 4 == 1)
				command += " ";
			else if (how % 4 == 2)
				command += "X";
			if ((how & 0x10) != 0) {
				for (char& c : command)
					c = (char)tolower((unsigned char)c);
			}
			break;
		}
		case 2:
			command = _KeyStroke();
			break;
		case 3:
		{
			// A near miss: one character dropped, changed, added or doubled.
			command = kAllKeywords[fSource.Byte() % CountOf(kAllKeywords)];
			size_t at = fSource.Byte() % command.size();
			switch (fSource.Byte() % 4) {
				case 0:
					command.erase(at, 1);
					break;
				case 1:
					command[at] = (char)('A' + fSource.Byte() % 26);
					break;
				case 2:
					command.insert(at, "_");
					break;
				case 3:
					// Doubles one character: "KEY_" at position 1 becomes "KEEY_".
					command.insert(at, 1, command[at]);
					break;
			}
			break;
		}
		// The empty command.
		case 4:
			break;
		case 5:
		{
			// As long as a command can be.
			uint8 how = fSource.Byte() % 3;
			if (how == 0) {
				command = _Keyword();
				// Zeros up to one short of the full length, then one digit, so the long number
				// still has a value from 0 to 9. The longest keyword has 29 characters, so
				// kCommandSize must be at least 31 or the count would go below zero.
				command.append(kCommandSize - 2 - command.size(), '0');
				command += (char)('0' + fSource.Byte() % 10);
			} else if (how == 1) {
				command = _KeyStroke();
				// More than fits on purpose; the resize at the end cuts it to full length.
				command.append(kCommandSize - 1, 'z');
			} else
				command.assign(kCommandSize - 1, 'x');
			break;
		}
		case 6:
			command = kShellLines[fSource.Byte() % CountOf(kShellLines)];
			break;
		case 7:
			command = _RawCommand();
			break;
	}
	if (command.size() > (size_t)kCommandSize - 1)
		command.resize(kCommandSize - 1);
	return command;
}


std::string
EventSession::_RawCommand()
{
	size_t length = fSource.Byte();
	if (length > (size_t)kCommandSize - 1)
		length = kCommandSize - 1;
	std::string command;
	for (size_t i = 0; i < length; i++) {
		char c = (char)fSource.Byte();
		// A zero byte ends the command early, and so does the end of the data, which reads as
		// zeros. Bytes after the zero are left for the next reader.
		if (c == '\0')
			break;
		command += c;
	}
	return command;
}


// A button keyword, its case changed now and then.
std::string
EventSession::_Keyword()
{
	std::string keyword = kButtonKeywords[fSource.Byte()
		% CountOf(kButtonKeywords)];
	// Remainder 1 lowers the whole keyword, 2 a single character, 0 and 3 nothing. With 0x0e the
	// character is at 14 >> 2 = 3, giving "PRImARY_MOUSE_BUTTON".
	uint8 how = fSource.Byte();
	switch (how % 4) {
		case 1:
			for (char& c : keyword)
				c = (char)tolower((unsigned char)c);
			break;
		case 2:
		{
			char& c = keyword[(how >> 2) % keyword.size()];
			c = (char)tolower((unsigned char)c);
			break;
		}
	}
	return keyword;
}


// The text after a keyword or in a key-stroke field: counts, signs, blanks,
// numbers beyond int32 and things that are no number.
std::string
EventSession::_Number()
{
	switch (fSource.Byte() % 10) {
		case 0:
			return std::to_string(_SpecialInt32());
		case 1:
			// Too large even for an unsigned 64-bit integer; the last two cases lie just one
			// outside the int32 range.
			return "99999999999999999999";
		case 2:
			return " 3";
		case 3:
			return "_3";
		case 4:
			return "x";
		case 5:
			return "-5";
		case 6:
			return "+2";
		case 7:
			return "   17";
		case 8:
			return "2147483648";
		default:
			return "-2147483649";
	}
}


// Puts together a prefix, modifier words, one odd character, up to eight number fields and a text,
// then may cut the result anywhere.
std::string
EventSession::_KeyStroke()
{
	static const char* const kPrefixes[] = { "KEY_", "key_", "Key_" };
	std::string stroke = kPrefixes[fSource.Byte() % CountOf(kPrefixes)];

	static const char* const kWords[] = { "SHIFT_", "OPTION_", "CONTROL_" };
	uint8 words = fSource.Byte();
	for (int32 i = 0; i < 3; i++) {
		// The low three bits choose the words, 0x08 reverses their order and 0x10 lowers their
		// case: 0x0b gives "OPTION_SHIFT_".
		int32 word = (words & 0x08) != 0 ? 2 - i : i;
		if ((words & (1 << word)) == 0)
			continue;
		std::string text = kWords[word];
		if ((words & 0x10) != 0) {
			for (char& c : text)
				c = (char)tolower((unsigned char)c);
		}
		stroke += text;
	}
	stroke += "_3x "[fSource.Byte() % 4];

	int32 fields = fSource.Byte() % 9;
	for (int32 i = 0; i < fields; i++) {
		switch (fSource.Byte() % 4) {
			case 0:
				stroke += std::to_string(fSource.Byte());
				break;
			case 1:
				stroke += _Number();
				break;
			case 2:
				stroke += std::to_string(fSource.Byte() % 6);
				break;
			case 3:
				stroke += std::to_string(_SpecialInt32());
				break;
		}
		// One time in eight the separator is left out, so that 12 and 5 run together as 125.
		if (fSource.Byte() % 8 != 0)
			stroke += "_";
	}

	switch (fSource.Byte() % 4) {
		case 1:
			stroke += "a";
			break;
		case 2:
			// One character of two bytes in UTF-8, which the cut below can split.
			stroke += "\xc3\xa9";
			break;
		case 3:
		{
			int32 length = fSource.Byte() % 8;
			for (int32 i = 0; i < length; i++)
				stroke += (char)(' ' + fSource.Byte() % 95);
			break;
		}
	}

	uint8 cut = fSource.Byte();
	// Keeps (cut - 128) / 128 of the text: 192 leaves 20 of 40 characters, 128 none. Values below
	// 128 leave it whole.
	if (cut >= 128)
		stroke.resize((cut - 128) * stroke.size() / 128);
	return stroke;
}


float
EventSession::_SpecialFloat()
{
	switch (fSource.Byte() % 16) {
		case 0:
			return 0;
		case 1:
			return 1;
		case 2:
			return -1;
		case 3:
			return 0.1f;
		case 4:
			return 10;
		case 5:
			return 1e30f;
		case 6:
			return -1e30f;
		case 7:
			return std::numeric_limits<float>::infinity();
		case 8:
			return -std::numeric_limits<float>::infinity();
		case 9:
			return std::numeric_limits<float>::quiet_NaN();
		case 10:
			return std::numeric_limits<float>::max();
		case 11:
			return std::numeric_limits<float>::denorm_min();
		case 12:
			return -0.0f;
		case 13:
			return fSource.Float();
		case 14:
			// Quarter steps from -32 to 31.75.
			return (float)(int8)fSource.Byte() / 4;
		default:
			return (float)(int16)fSource.Uint16();
	}
}


int32
EventSession::_SpecialInt32()
{
	uint8 kind = fSource.Byte() % 16;
	switch (kind) {
		case 8:
			return -1;
		case 9:
			return std::numeric_limits<int32>::min();
		case 10:
			return std::numeric_limits<int32>::max();
		case 11:
			return 250000;
		case 12:
			return B_OPTION_KEY;
		case 13:
			return 255;
		case 14:
			return (int32)fSource.Uint32();
		case 15:
			return -(int32)fSource.Byte();
		// Kinds 0 to 7 stand for themselves, so half of the draws are small counts.
		default:
			return kind;
	}
}


// A double-click window: the usual ones, none, negative and extreme.
int32
EventSession::_SpecialInterval()
{
	switch (fSource.Byte() % 8) {
		case 0:
			return 250000;
		case 1:
			return 0;
		case 2:
			return -1;
		case 3:
			return std::numeric_limits<int32>::max();
		case 4:
			return std::numeric_limits<int32>::min();
		case 5:
			return fSource.Byte() * 1000;
		case 6:
			return (int32)fSource.Uint32();
		default:
			return 500000;
	}
}


BPoint
EventSession::_Position()
{
	switch (fSource.Byte() % 8) {
		case 4:
			return BPoint(fWhere.x + (int16)fSource.Uint16(),
				fWhere.y + (int16)fSource.Uint16());
		case 5:
		{
			// Drawn in a statement of its own because function arguments have no fixed order of
			// evaluation, and the same bytes must give the same point.
			float x = _SpecialFloat();
			return BPoint(x, _SpecialFloat());
		}
		case 6:
			// Exactly where the last press or swap took place, for a movement that comes back to
			// its start.
			return fPressPoint;
		case 7:
		{
			// Moves away from the press point along one axis only, by -128 to 127.
			uint8 axis = fSource.Byte();
			float offset = (int8)fSource.Byte();
			if ((axis & 1) != 0)
				return BPoint(fPressPoint.x + offset, fPressPoint.y);
			return BPoint(fPressPoint.x, fPressPoint.y + offset);
		}
		default:
		{
			float x = fWhere.x + (int8)fSource.Byte();
			return BPoint(x, fWhere.y + (int8)fSource.Byte());
		}
	}
}


// A single button goes down, one of those that are up; now and then a
// fourth or fifth button.
bool
EventSession::_Press()
{
	uint8 choice = fSource.Byte();
	static const int32 kMain[] = { 1, 2, 4 };
	static const int32 kExtra[] = { 8, 16 };
	// One choice in eight, 0xe0 and above, goes to the extra buttons.
	const int32* list = choice >= 0xe0 ? kExtra : kMain;
	int32 listSize = choice >= 0xe0 ? 2 : 3;

	int32 up[3];
	int32 count = 0;
	for (int32 i = 0; i < listSize; i++) {
		if ((fPhysical & list[i]) == 0)
			up[count++] = list[i];
	}
	// Nothing is up in the chosen list, so no event is sent; true means only that no rule was
	// broken.
	if (count == 0)
		return true;

	// Changed before the event is built, since _MouseEvent() reports the mask after the press.
	// With 2 and 4 up, choice 5 takes index 5 % 2 = 1, which is button 4.
	fPhysical |= up[choice % count];
	fPressPoint = fWhere;
	BMessage event = _MouseEvent(B_MOUSE_DOWN);
	event.AddInt32("clicks", 1);
	return _Send(event);
}


// A single button goes up, one of those that are down.
bool
EventSession::_Release()
{
	uint8 choice = fSource.Byte();
	int32 down[32];
	int32 count = 0;
	// Stops at bit 30, as 1 << 31 does not fit an int32.
	for (int32 bit = 0; bit < 31; bit++) {
		if ((fPhysical & (1 << bit)) != 0)
			down[count++] = 1 << bit;
	}
	if (count == 0)
		return true;

	fPhysical &= ~down[choice % count];
	BMessage event = _MouseEvent(B_MOUSE_UP);
	return _Send(event);
}


// One of the buttons that are down goes up and one that is up goes down in
// the same report: the driver sends a single press with the new mask.
bool
EventSession::_Swap()
{
	uint8 choice = fSource.Byte();
	int32 down[3];
	int32 up[3];
	int32 downCount = 0;
	int32 upCount = 0;
	for (int32 button : { 1, 2, 4 }) {
		if ((fPhysical & button) != 0)
			down[downCount++] = button;
		else
			up[upCount++] = button;
	}
	if (downCount == 0 || upCount == 0)
		return true;

	// Both lists were made before the mask changes, so the button released here cannot be the one
	// pressed below. With only button 1 down, choice 0x10 releases 1 and presses up[1], and the
	// single press reports mask 4.
	fPhysical &= ~down[choice % downCount];
	fPhysical |= up[(choice >> 4) % upCount];
	fPressPoint = fWhere;
	fSwaps++;
	BMessage event = _MouseEvent(B_MOUSE_DOWN);
	event.AddInt32("clicks", 1);
	return _Send(event);
}


bool
EventSession::_Move(bool send)
{
	fWhere = _Position();
	// A warp moves the pointer without telling the filter; the next event that carries a position
	// shows the jump.
	if (!send)
		return true;
	BMessage event = _MouseEvent(B_MOUSE_MOVED);
	return _Send(event);
}


bool
EventSession::_Wheel()
{
	BMessage event(B_MOUSE_WHEEL_CHANGED);
	_AddWhen(event);
	event.AddFloat("be:wheel_delta_x", _SpecialFloat());
	event.AddFloat("be:wheel_delta_y", _SpecialFloat());
	return _Send(event);
}


bool
EventSession::_Modifiers(int32 modifiers)
{
	int32 old = fModifiers;
	// Stored before sending because _Send() decides from the new modifiers whether the session is
	// at rest.
	fModifiers = modifiers;
	BMessage event(B_MODIFIERS_CHANGED);
	_AddWhen(event);
	event.AddInt32("modifiers", modifiers);
	event.AddInt32("be:old_modifiers", old);
	return _Send(event);
}


// Time passes: within, exactly at and just past a double-click window, or
// far beyond.
void
EventSession::_Clock()
{
	uint8 kind = fSource.Byte() % 8;
	int64 step = 0;
	switch (kind) {
		case 0:
			step = sWideClock
				? (int64)(fSource.Uint64() % (uint64)kClockLimit)
				: (int64)fSource.Uint32();
			break;
		case 1:
			step = fSource.Byte() * 100;
			break;
		case 2:
		case 3:
		case 4:
			// Kinds 2, 3 and 4 add -1, 0 and 1: a window of 250000 gives 249999, 250000 and
			// 250001. The sum is made in 64 bits, so the largest int32 window cannot overflow.
			step = (int64)gSettings.double_click_speed[fSource.Byte()
				% kVirtualButtonCount] + (kind - 3);
			break;
		case 5:
			step = 2 * (int64)gSettings.double_click_speed[fSource.Byte()
				% kVirtualButtonCount];
			break;
		case 6:
			step = (int64)1 << 40;
			break;
		case 7:
			step = fSource.Byte() * 10000;
			break;
	}
	// Windows can be zero or negative, and such steps are dropped so that time never runs back. A
	// step that would reach the limit is dropped whole; subtracting on the right keeps the
	// comparison from overflowing.
	if (step > 0 && sClock < kClockLimit - step)
		sClock += step;
}


// An event built field by field: any code, each field missing, present,
// doubled or of the wrong type, with any value. Presses, releases and
// modifier changes built this way leave the physical state unknown.
bool
EventSession::_Explicit()
{
	static const uint32 kCodes[] = {
		B_MODIFIERS_CHANGED, B_MOUSE_WHEEL_CHANGED, B_MOUSE_DOWN,
		B_MOUSE_UP, B_MOUSE_MOVED, B_KEY_DOWN, B_KEY_UP, 0, 0, B_MOUSE_DOWN
	};
	uint8 choice = fSource.Byte() % CountOf(kCodes);
	uint32 what = choice == 8 ? fSource.Uint32() : kCodes[choice];

	// Tested on the final code, so a raw code that happens to be one of these counts too. Without
	// the malformed flag it is replaced: choice 3, a release, becomes a wheel event, and choice 2,
	// a press, a key down.
	bool unsettling = what == B_MOUSE_DOWN || what == B_MOUSE_UP
		|| what == B_MODIFIERS_CHANGED;
	if (unsettling) {
		if (fMalformedAllowed)
			fConsistent = false;
		else
			what = (choice & 1) != 0 ? B_MOUSE_WHEEL_CHANGED : B_KEY_DOWN;
	}

	BMessage event(what);
	for (int32 f = 0; f < kMouseEventFieldCount; f++) {
		const EventField& field = kEventFields[f];
		// 0 leaves the field out, 3 gives it another type, 4 two values; the other shapes add one
		// value of its own type.
		uint8 shape = fSource.Byte() % 6;
		if (shape == 0)
			continue;
		type_code type = field.type;
		if (shape == 3) {
			static const type_code kTypes[] = { B_INT8_TYPE, B_INT32_TYPE,
				B_INT64_TYPE, B_FLOAT_TYPE, B_POINT_TYPE, B_STRING_TYPE };
			type = kTypes[fSource.Byte() % CountOf(kTypes)];
			if (type == field.type)
				type = B_STRING_TYPE;
		}
		int32 values = shape == 4 ? 2 : 1;
		for (int32 i = 0; i < values; i++) {
			switch (type) {
				case B_INT8_TYPE:
					event.AddInt8(field.name, (int8)fSource.Byte());
					break;
				case B_INT32_TYPE:
					event.AddInt32(field.name, _SpecialInt32());
					break;
				case B_INT64_TYPE:
				{
					// Case 0 keeps the session's current time.
					int64 value = sClock;
					switch (fSource.Byte() % 4) {
						case 1:
							value = (int64)fSource.Uint64();
							break;
						case 2:
							value = -1;
							break;
						case 3:
							value = std::numeric_limits<int64>::max();
							break;
					}
					event.AddInt64(field.name, value);
					break;
				}
				case B_FLOAT_TYPE:
					event.AddFloat(field.name, _SpecialFloat());
					break;
				case B_POINT_TYPE:
				{
					float x = _SpecialFloat();
					event.AddPoint(field.name, BPoint(x, _SpecialFloat()));
					break;
				}
				default:
					event.AddString(field.name, "x");
					break;
			}
		}
	}
	return _Send(event);
}


// The user lets go of everything, so that the rest rule is checked at the
// end of every session whose physical state is known.
bool
EventSession::_LetGo()
{
	// With an unknown physical state the rest rule cannot be applied, so there is nothing to let
	// go.
	if (!fConsistent)
		return true;
	for (int32 bit = 0; bit < 31; bit++) {
		if ((fPhysical & (1 << bit)) == 0)
			continue;
		// One release for each button, lowest bit first, with the mask that remains: 5 sends 4,
		// then 0.
		fPhysical &= ~(1 << bit);
		BMessage event = _MouseEvent(B_MOUSE_UP);
		if (!_Send(event))
			return false;
	}
	// While Option is down the last release is not yet at rest; this change is then the event that
	// gets the rest check. Other modifiers stay as they are.
	if ((fModifiers & B_OPTION_KEY) != 0)
		return _Modifiers(fModifiers & ~B_OPTION_KEY);
	return true;
}


BMessage
EventSession::_MouseEvent(uint32 what) const
{
	BMessage event(what);
	_AddWhen(event);
	event.AddPoint("where", fWhere);
	event.AddInt32("modifiers", fModifiers);
	event.AddInt32("buttons", fPhysical);
	return event;
}


void
EventSession::_AddWhen(BMessage& event) const
{
	event.AddInt64("when", sClock);
}


bool
EventSession::_Send(BMessage& event)
{
	fEvents++;
	// Describes the state after this event, so callers update fPhysical and fModifiers before they
	// send.
	bool atRest = fConsistent && fPhysical == 0
		&& (fModifiers & B_OPTION_KEY) == 0;
#ifdef TANDEMIX_MESSAGE_ALLOCATION_HOOK
	// The limit holds for the checker's run only and is lifted before the log below is written.
	set_message_allocation_failure(fMemory);
	bool ok = fChecker.Run(fFilter, event, atRest);
	set_message_allocation_failure(-1);
#else
	bool ok = fChecker.Run(fFilter, event, atRest);
#endif

	// Logged before the failure is handled, so the failing event is in the log as well. The time
	// shown can be later than the event's "when", since each clock read during the run advances
	// it.
	if (fLogging) {
		fLog += "#" + std::to_string(fEvents) + " t=" + std::to_string(sClock)
			+ " " + EventChecker::Describe(event) + "\n  "
			+ fChecker.LastOutput() + "\n  physical " + HexText(fPhysical)
			+ (fConsistent ? "" : " (unknown)") + ", applications "
			+ HexText(fChecker.ApplicationButtons()) + ", virtual "
			+ HexText(gState.old_internal_buttons) + ", old_buttons "
			+ HexText(gState.old_buttons) + ", bypassed "
			+ HexText(gState.bypassed_buttons) + (gState.altdown ? ", Option" : "")
			+ "\n";
	}
	if (!ok) {
		// The number is the one after "#" in the log.
		fFailure = "event " + std::to_string(fEvents) + ": "
			+ fChecker.Failure();
	}
	return ok;
}
