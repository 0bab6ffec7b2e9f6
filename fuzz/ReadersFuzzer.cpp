/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// libFuzzer entry point for the readers and writers around the filter. The
// first byte of an input picks what the rest is:
//   0  trace lines: each is read as the replay tool reads one; each event
//      read, and each event the filter makes of it, must come back the same
//      through the jsonl writer and the reader
//   1  a settings file: read as the loader reads one; settings read must come
//      back the same through the settings writer and the loader
//   2  bytes a settings block is made of, for the same round trip
//   3  bytes an event is made of, any code and any fields of the types a
//      trace can hold, for the round trip through the jsonl writer
// Every message must name where it is about and stay short. A broken rule
// prints what broke and aborts, so libFuzzer keeps the input.


#include <Message.h>
#include <PlatformHooks.h>
#include <TypeConstants.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "EventJson.h"
#include "Explain.h"
#include "RecordingRunner.h"
#include "SettingsJson.h"
#include "StrictJson.h"
#include "Tandemix.h"
#include "Trace.h"


namespace {

// The longest message any reader may give: a short excerpt of the value
// and a list of what would have been right.
const size_t kLongestMessage = 512;

bigtime_t sNow = 0;


bigtime_t
Clock()
{
	return sNow;
}


void
Fail(const std::string& what, const std::string& detail)
{
	fprintf(stderr, "== broken rule: %s\n%s\n", what.c_str(),
		TextExcerpt(detail, 4000).c_str());
	abort();
}


void
CheckMessage(const std::string& message, const std::string& start,
	const std::string& input)
{
	if (message.size() > kLongestMessage)
		Fail("a message of " + std::to_string(message.size()) + " bytes",
			message + "\n== input:\n" + input);
	if (message.compare(0, start.size(), start) != 0)
		Fail("a message that does not start with \"" + start + "\"",
			message + "\n== input:\n" + input);
}


// What the replay tool writes for an event, read back as a trace line.
void
CheckEventRoundTrip(const BMessage& event, const char* source)
{
	std::string line = EventToJson(event).dump(-1, ' ', false,
		Json::error_handler_t::replace);
	TraceEntry entry;
	std::string error;
	if (!ParseTraceEvent(line, 0, &entry, &error)) {
		Fail(std::string("the reader rejects what the writer wrote for ")
			+ source, error + "\n== line:\n" + line);
	}
	if (!SameEvents(entry.event, event)) {
		Fail(std::string("an event read back differs from ") + source,
			line + "\n== read back as:\n" + EventToJson(entry.event).dump());
	}
	DescribeFields(event, true);
}


void
CheckTraceLines(const std::string& text)
{
	gSettings = kBuiltinSettings;
	gState = FilterState();
	WheelEnhanceFilter filter;
	bigtime_t previousTime = 0;

	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		start = end + 1;
		if (line.find_first_not_of(" \t\r") == std::string::npos
			|| line[line.find_first_not_of(" \t")] == '#')
			continue;

		TraceEntry entry;
		std::string error;
		if (!ParseTraceEvent(line, previousTime, &entry, &error)) {
			CheckMessage(error, "", line);
			continue;
		}
		previousTime = entry.time;
		CheckEventRoundTrip(entry.event, "an event of the trace");

		sNow = entry.time;
		BMessage incoming(entry.event);
		BList out;
		filter.Filter(&incoming, &out);
		for (int32 i = 0; i < out.CountItems(); i++) {
			BMessage* made = (BMessage*)out.ItemAt(i);
			CheckEventRoundTrip(*made, "an event the filter made");
			delete made;
		}
	}
}


bool
SameSettings(const FilterSettings& a, const FilterSettings& b)
{
	if (memcmp(a.factorX, b.factorX, sizeof(a.factorX)) != 0
		|| memcmp(a.factorY, b.factorY, sizeof(a.factorY)) != 0
		|| a.minscroll != b.minscroll
		|| memcmp(a.double_click_speed, b.double_click_speed,
			sizeof(a.double_click_speed)) != 0
		|| a.factorsforwheel != b.factorsforwheel
		|| memcmp(a.scrollmousedown, b.scrollmousedown,
			sizeof(a.scrollmousedown)) != 0
		|| memcmp(a.swallowclick, b.swallowclick, sizeof(a.swallowclick))
			!= 0)
		return false;
	for (int32 i = 0; i < kChordCount; i++) {
		if (strncmp(a.cmd[i], b.cmd[i], kCommandSize) != 0)
			return false;
	}
	return true;
}


void
CheckSettingsRoundTrip(const FilterSettings& settings)
{
	std::string written = SettingsToJson(settings);
	FilterSettings back = kBuiltinSettings;
	std::string error;
	if (!ParseSettingsJson(written, "written.json", &back, &error))
		Fail("the loader rejects what the settings writer wrote",
			error + "\n== written:\n" + written);
	if (!SameSettings(back, settings))
		Fail("settings read back differ", written + "\n== read back as:\n"
			+ SettingsToJson(back));
	ExplainSettings(settings);
}


void
CheckSettingsText(const std::string& text)
{
	FilterSettings settings = kBuiltinSettings;
	std::string error;
	std::vector<std::string> warnings;
	if (!ParseSettingsJson(text, "fuzz.json", &settings, &error, &warnings)) {
		CheckMessage(error, "fuzz.json:", text);
		return;
	}
	for (const std::string& warning : warnings)
		CheckMessage(warning, "fuzz.json:", text);
	CheckSettingsRoundTrip(settings);
}


// Reads values from the front of the input; once it is used up every read
// gives 0.
class Bytes {
public:
								Bytes(const uint8_t* data, size_t size)
									: fData(data), fSize(size) {}

			uint8_t				Byte()
									{
										if (fSize == 0)
											return 0;
										fSize--;
										return *fData++;
									}
			uint32_t			Uint32()
									{
										uint32_t value = 0;
										for (int i = 0; i < 4; i++)
											value |= (uint32_t)Byte() << (8 * i);
										return value;
									}
			uint64_t			Uint64()
									{
										uint64_t low = Uint32();
										return low | (uint64_t)Uint32() << 32;
									}
			float				Float()
									{
										uint32_t bits = Uint32();
										float value;
										memcpy(&value, &bits, sizeof(value));
										return value;
									}
			double				Double()
									{
										uint64_t bits = Uint64();
										double value;
										memcpy(&value, &bits, sizeof(value));
										return value;
									}

	// Up to maxLength bytes of text without NUL, made valid UTF-8 by
	// turning every byte that does not fit into '?', which keeps its
	// length.
			std::string			Text(size_t maxLength);

private:
			const uint8_t*		fData;
			size_t				fSize;
};


// The length of the UTF-8 sequence at the start of text, or 0 when it is
// not one that a JSON reader takes.
size_t
SequenceLength(const unsigned char* text, size_t size)
{
	unsigned char lead = text[0];
	if (lead < 0x80)
		return 1;
	size_t length;
	unsigned char low = 0x80;
	unsigned char high = 0xbf;
	if (lead >= 0xc2 && lead <= 0xdf)
		length = 2;
	else if (lead >= 0xe0 && lead <= 0xef) {
		length = 3;
		if (lead == 0xe0)
			low = 0xa0;
		else if (lead == 0xed)
			high = 0x9f;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		length = 4;
		if (lead == 0xf0)
			low = 0x90;
		else if (lead == 0xf4)
			high = 0x8f;
	} else
		return 0;
	if (size < length || text[1] < low || text[1] > high)
		return 0;
	for (size_t i = 2; i < length; i++) {
		if (text[i] < 0x80 || text[i] > 0xbf)
			return 0;
	}
	return length;
}


std::string
Bytes::Text(size_t maxLength)
{
	size_t length = Byte() % (maxLength + 1);
	std::string raw;
	for (size_t i = 0; i < length; i++) {
		char c = (char)Byte();
		if (c == '\0')
			break;
		raw += c;
	}

	std::string text;
	const unsigned char* data = (const unsigned char*)raw.data();
	for (size_t i = 0; i < raw.size();) {
		size_t sequence = SequenceLength(data + i, raw.size() - i);
		if (sequence == 0) {
			text += '?';
			i++;
		} else {
			text.append(raw, i, sequence);
			i += sequence;
		}
	}
	return text;
}


void
CheckSettingsWriter(Bytes& bytes)
{
	FilterSettings settings = kBuiltinSettings;
	float* factors[] = { &settings.factorX[0], &settings.factorX[1],
		&settings.factorY[0], &settings.factorY[1] };
	for (float* factor : factors) {
		// The loader takes no factor that is not finite, and the writer
		// writes one as a word.
		*factor = bytes.Float();
		if (!isfinite(*factor))
			*factor = 1;
	}
	settings.minscroll = (int32)bytes.Uint32();
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		settings.double_click_speed[i] = (int32)bytes.Uint32();
	for (int32 i = 0; i < kChordCount; i++) {
		std::string command = bytes.Text(kCommandSize - 1);
		memset(settings.cmd[i], 0, kCommandSize);
		memcpy(settings.cmd[i], command.data(), command.size());
	}
	uint32_t flags = bytes.Uint32();
	settings.factorsforwheel = (flags & 1) != 0;
	for (int32 i = 0; i < kScrollMaskCount; i++)
		settings.scrollmousedown[i] = (flags & (2u << i)) != 0;
	for (int32 i = 0; i < kChordCount; i++)
		settings.swallowclick[i] = (flags & (0x200u << i)) != 0;

	CheckSettingsRoundTrip(settings);
}


void
CheckEventWriter(Bytes& bytes)
{
	static const char* const kNames[] = { "when", "where", "buttons",
		"modifiers", "clicks", "be:wheel_delta_x", "be:wheel_delta_y", "byte",
		"bytes", "key", "raw_char", "states", "be:old_modifiers" };
	static const type_code kTypes[] = { B_INT8_TYPE, B_INT16_TYPE,
		B_INT32_TYPE, B_INT64_TYPE, B_FLOAT_TYPE, B_DOUBLE_TYPE, B_BOOL_TYPE,
		B_STRING_TYPE, B_POINT_TYPE };

	BMessage event(bytes.Uint32());
	int32 fields = bytes.Byte() % 16;
	for (int32 i = 0; i < fields; i++) {
		uint8_t choice = bytes.Byte();
		std::string name = choice < 128
			? kNames[choice % (sizeof(kNames) / sizeof(kNames[0]))]
			: bytes.Text(12);
		// A trace line keeps these keys for itself.
		if (name == "what" || name == "t")
			continue;
		type_code type = kTypes[bytes.Byte() % 9];
		int32 count = 1 + bytes.Byte() % 4;
		for (int32 j = 0; j < count; j++) {
			switch (type) {
				case B_INT8_TYPE:
					event.AddInt8(name.c_str(), (int8)bytes.Byte());
					break;
				case B_INT16_TYPE:
					event.AddInt16(name.c_str(), (int16)bytes.Uint32());
					break;
				case B_INT32_TYPE:
					event.AddInt32(name.c_str(), (int32)bytes.Uint32());
					break;
				case B_INT64_TYPE:
					event.AddInt64(name.c_str(), (int64)bytes.Uint64());
					break;
				case B_FLOAT_TYPE:
					event.AddFloat(name.c_str(), bytes.Float());
					break;
				case B_DOUBLE_TYPE:
					event.AddDouble(name.c_str(), bytes.Double());
					break;
				case B_BOOL_TYPE:
					event.AddBool(name.c_str(), (bytes.Byte() & 1) != 0);
					break;
				case B_STRING_TYPE:
					event.AddString(name.c_str(), bytes.Text(40).c_str());
					break;
				case B_POINT_TYPE:
				{
					float x = bytes.Float();
					event.AddPoint(name.c_str(), BPoint(x, bytes.Float()));
					break;
				}
			}
		}
	}
	CheckEventRoundTrip(event, "an event made from bytes");
}

}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	set_system_time_hook(&Clock);
	RecordedCommands::Clear();

	std::string text((const char*)data + 1, size - 1);
	Bytes bytes(data + 1, size - 1);
	switch (data[0] % 4) {
		case 0:
			CheckTraceLines(text);
			break;
		case 1:
			CheckSettingsText(text);
			break;
		case 2:
			CheckSettingsWriter(bytes);
			break;
		case 3:
			CheckEventWriter(bytes);
			break;
	}

	set_system_time_hook(NULL);
	return 0;
}
