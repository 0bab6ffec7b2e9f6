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
//   4  a line length (1 byte) and a whole trace, read as the replay
//      tool reads one: through the line reader, from memory and from a file,
//      which must give the same lines, and the trace reader, which must hand
//      on its entries in order and of the kind it chose, and stop at a line
//      too long; the entries are replayed as the tool replays them, a trace
//      of relative motion through the input server model
//   5  a size (1 byte) and a settings file, read from a file as the loader
//      reads one, which must give what reading the text gives; the size
//      byte may stretch the file to about the largest size read, or beyond,
//      or name a device or a folder in its place, which must be refused
//   6  (where tandemix-evconv is built) a piece size (1 byte) and raw event
//      records, which must read back the same through the evemu text
//      writer and reader; and the same bytes as evemu text, which must read
//      the same in pieces as whole
//   7  a memory byte, a failure byte and trace lines, whose events go one
//      by one through the input server model with the filter and a filter
//      that fails: every so many events it appends some and then throws, as
//      code that runs out of memory does; a memory byte of 0 to 0x7f says
//      how many messages the filter can allocate for each event (where the
//      stand-in BMessage lets them fail). A failure passes out of the
//      model and leaves nothing in the batch (nor anything leaked), the
//      model goes on with the next event, and what it hands on reads back
//      as the tool writes it
// Every message must name where it is about and stay short. A broken rule
// prints what broke and aborts, so libFuzzer keeps the input. At the end it
// reports how many events all the inputs fed the readers and the filter.


#include <Message.h>
#include <PlatformHooks.h>
#include <TypeConstants.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#ifdef TANDEMIX_FUZZ_EVEMU
#	include "EvemuText.h"
#endif
#include "EventBatch.h"
#include "EventJson.h"
#include "InputServerModel.h"
#include "Explain.h"
#include "LineReader.h"
#include "RecordingRunner.h"
#include "Replayer.h"
#include "SettingsFile.h"
#include "SettingsJson.h"
#include "StrictJson.h"
#include "Tandemix.h"
#include "Trace.h"


namespace {

// The longest message any reader may give: a short excerpt of the value
// and a list of what would have been right.
const size_t kLongestMessage = 512;

bigtime_t sNow = 0;
uint64_t sEventsFed = 0;
uint64_t sModelFailures = 0;


// libFuzzer counts inputs; one input is often many events.
void
ReportEventsFed()
{
	fprintf(stderr, "stat::events_fed:              %llu\n"
		"stat::model_failures:          %llu\n",
		(unsigned long long)sEventsFed, (unsigned long long)sModelFailures);
}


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


size_t SequenceLength(const unsigned char* text, size_t size);


// Messages go to a terminal or a log: they must be UTF-8 without control
// characters, whatever bytes the input holds.
bool
IsPrintable(const std::string& message)
{
	const unsigned char* bytes = (const unsigned char*)message.data();
	for (size_t i = 0; i < message.size();) {
		size_t length = SequenceLength(bytes + i, message.size() - i);
		if (length == 0 || bytes[i] < 0x20)
			return false;
		i += length;
	}
	return true;
}


void
CheckMessage(const std::string& message, const std::string& start,
	const std::string& input)
{
	if (!IsPrintable(message))
		Fail("a message with bytes that are no UTF-8 or control characters",
			message + "\n== input:\n" + input);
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
		sEventsFed++;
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
// not one that a JSON reader takes. Written here again rather than taken
// from StrictJson.cpp: it checks what TextExcerpt makes, and must not share
// a fault of the code it checks.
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
	sEventsFed++;
	CheckEventRoundTrip(event, "an event made from bytes");
}


// A file of its own in memory, holding text, whose path the readers open
// like any other; -1 when there is none.
int
MemoryFile(const std::string& text, off_t size, std::string* path)
{
	int descriptor = memfd_create("fuzz", MFD_CLOEXEC);
	if (descriptor < 0)
		return -1;
	if (write(descriptor, text.data(), text.size()) != (ssize_t)text.size()
		|| (size > (off_t)text.size() && ftruncate(descriptor, size) != 0)
		|| lseek(descriptor, 0, SEEK_SET) != 0) {
		close(descriptor);
		return -1;
	}
	*path = "/proc/self/fd/" + std::to_string(descriptor);
	return descriptor;
}


std::vector<std::string>
ReadLines(LineReader& reader)
{
	std::vector<std::string> lines;
	std::string line;
	while (reader.ReadLine(&line)) {
		if (line.size() > reader.MaxLength())
			Fail("a line longer than the longest", line);
		lines.push_back(line);
	}
	if (reader.ReadLine(&line) || !line.empty())
		Fail("a line after the end", line);
	return lines;
}


// What a replay makes of each entry must read back as the tool writes it.
class CheckingOutput : public ReplayOutput {
public:
	virtual void Comment(const TraceEntry&)
	{
	}

	virtual void Step(const ReplayStep& step)
	{
		for (const std::unique_ptr<BMessage>& event : step.events)
			CheckEventRoundTrip(*event, "an event of a replay");
	}
};


// Collects what the trace reader hands on, checks it as it comes, and
// replays it as the tool does, through the input server model for a trace
// of relative motion.
class TraceChecker : public TraceHandler {
public:
	TraceChecker(const std::string& text)
		:
		fReplayer(&fOutput),
		fText(text),
		fLastLine(0),
		fKindKnown(false),
		fKind(kFilterEventTrace),
		fErrors(0),
		fFirstFaultLine(0)
	{
	}

	virtual void HandleEntry(const TraceEntry& entry, TraceKind kind)
	{
		if (fErrors > 0 && entry.line >= fFirstFaultLine)
			Fail("an entry of a line after a fault handed on", fText);
		if (entry.line < fLastLine)
			Fail("entries out of order", "line " + std::to_string(entry.line)
				+ " after " + std::to_string(fLastLine) + "\n" + fText);
		if (fKindKnown && kind != fKind)
			Fail("entries of two kinds", fText);
		fLastLine = entry.line;
		fKindKnown = true;
		fKind = kind;
		if (!entry.isComment) {
			sEventsFed++;
			CheckEventRoundTrip(entry.event, "an event of a trace read whole");
		}
		fReplayer.Replay(entry, kind);
	}

	virtual void HandleError(const std::string& message)
	{
		CheckMessage(message, "t:", fText);
		if (fErrors++ == 0)
			fFirstFaultLine = atoi(message.c_str() + 2);
	}

	int32 Errors() const { return fErrors; }

private:
	CheckingOutput		fOutput;
	Replayer			fReplayer;
	const std::string&	fText;
	int32				fLastLine;
	bool				fKindKnown;
	TraceKind			fKind;
	int32				fErrors;
	int32				fFirstFaultLine;
};


void
CheckTraceReading(const std::string& input)
{
	if (input.empty())
		return;
	// 0 to 0x7f: the longest line the tool reads; the others short ones,
	// up to 254 bytes, so that inputs of a few kilobytes reach the limit.
	uint8_t lengthByte = (uint8_t)input[0];
	size_t maxLength = lengthByte < 0x80 ? kMaxLineLength
		: (size_t)(lengthByte - 0x80) * 2;
	std::string text = input.substr(1);

	LineReader memory(text, maxLength);
	std::vector<std::string> lines = ReadLines(memory);
	std::string path;
	int descriptor = MemoryFile(text, 0, &path);
	if (descriptor >= 0) {
		LineReader file(descriptor, maxLength);
		if (ReadLines(file) != lines || file.LineTooLong()
				!= memory.LineTooLong() || file.Error() != 0)
			Fail("lines from a file differ from the same lines in memory",
				text);
		close(descriptor);
	}
	// Every line but one too long is read, up to where reading stopped.
	size_t read = 0;
	for (const std::string& line : lines)
		read += line.size() + 1;
	if (!memory.LineTooLong() && read < text.size())
		Fail("text left unread", text);
	if (memory.LineTooLong()
		&& text.find('\n', read) - read <= maxLength)
		Fail("a line read as too long that is not", text);

	gSettings = kBuiltinSettings;
	gState = FilterState();
	LineReader again(text, maxLength);
	TraceChecker checker(text);
	bool good = ReadTrace(again, "t", &checker);
	if (good != (checker.Errors() == 0))
		Fail("a trace read as good with faults, or bad without", text);
}


void
CheckSettingsFile(const std::string& input)
{
	if (input.empty())
		return;
	// The size byte: 0 to 0x7b keep the file as it is, 0x80 and above
	// stretch it with zero bytes to about the largest size read, and 0x7c
	// to 0x7f name no regular file at all, which is never read.
	uint8_t sizeByte = (uint8_t)input[0];
	std::string text = input.substr(1);
	static const char* const kNoFiles[] = { "/dev/zero", "/", "/dev/null",
		"/nonexistent/settings.json" };
	if (sizeByte >= 0x7c && sizeByte < 0x80) {
		const char* path = kNoFiles[sizeByte - 0x7c];
		FilterSettings settings = kBuiltinSettings;
		std::string error;
		if (LoadSettingsFile(path, &settings, &error))
			Fail("a file read that is none", path);
		CheckMessage(error, std::string(path) + ": cannot be read: ", path);
		return;
	}
	off_t size = sizeByte < 0x80 ? 0
		: (off_t)kSettingsFileMaxSize - 0x40 + (sizeByte - 0x80);

	std::string path;
	int descriptor = MemoryFile(text, size, &path);
	if (descriptor < 0)
		return;
	FilterSettings fromFile = kBuiltinSettings;
	std::string fileError;
	std::vector<std::string> fileWarnings;
	bool loaded = LoadSettingsFile(path, &fromFile, &fileError,
		&fileWarnings);
	close(descriptor);

	std::string whole = text;
	if (size > (off_t)text.size())
		whole.resize((size_t)size, '\0');
	if (whole.size() > kSettingsFileMaxSize) {
		if (loaded || fileError != path + ": cannot be read: "
				+ std::to_string(whole.size()) + " bytes; a settings file "
				"holds at most " + std::to_string(kSettingsFileMaxSize)
				+ " bytes")
			Fail("a file too large read, or refused with another message",
				fileError);
		return;
	}

	FilterSettings fromText = kBuiltinSettings;
	std::string textError;
	std::vector<std::string> textWarnings;
	bool parsed = ParseSettingsJson(whole, path, &fromText, &textError,
		&textWarnings);
	if (loaded != parsed || fileError != textError
		|| fileWarnings != textWarnings
		|| (loaded && !SameSettings(fromFile, fromText)))
		Fail("a file reads otherwise than its text", fileError + "\n"
			+ textError + "\n== text:\n" + text);
	if (!loaded)
		CheckMessage(fileError, path + ":", text);
}

// A filter that fails every so many events, after appending some: what the
// model does when a filter runs out of memory.
class FailingFilter : public BInputServerFilter {
public:
	FailingFilter(uint8_t failure)
		:
		fEvery(1 + (failure & 0x0f)),
		fAppended((failure >> 4) & 0x3),
		fCalls(0)
	{
	}

	virtual filter_result Filter(BMessage* message, BList* outList)
	{
		if (++fCalls % fEvery != 0)
			return B_DISPATCH_MESSAGE;
		for (int32 i = 0; i < fAppended; i++) {
			BMessage* copy = new(std::nothrow) BMessage(*message);
			if (copy != NULL && !outList->AddItem(copy))
				delete copy;
		}
		throw std::bad_alloc();
	}

private:
	int32		fEvery;
	int32		fAppended;
	uint32		fCalls;
};


void
CheckModelFailures(const std::string& input)
{
	if (input.size() < 2)
		return;
	uint8_t memory = (uint8_t)input[0];
	uint8_t failure = (uint8_t)input[1];
	std::string text = input.substr(2);

	gSettings = kBuiltinSettings;
	gState = FilterState();
	WheelEnhanceFilter filter;
	FailingFilter failing(failure);
	InputServerModel model;
	// Bit 6 of the failure byte puts the failing filter first.
	if ((failure & 0x40) != 0)
		model.AddFilter(&failing);
	model.AddFilter(&filter);
	if ((failure & 0x40) == 0)
		model.AddFilter(&failing);

	bigtime_t previousTime = 0;
	LineReader reader(text);
	std::string line;
	EventBatch batch;
	while (reader.ReadLine(&line)) {
		TraceEntry entry;
		std::string error;
		if (line.find_first_not_of(" \t\r") == std::string::npos
			|| line[line.find_first_not_of(" \t")] == '#'
			|| !ParseTraceEvent(line, previousTime, &entry, &error))
			continue;
		previousTime = entry.time;
		sNow = entry.time;
		sEventsFed++;

		BMessage event(entry.event);
		batch.MakeEmpty();
		bool failed = false;
#ifdef TANDEMIX_FUZZ_ALLOCATION_FAILURE
		set_message_allocation_failure(memory < 0x80 ? memory % 8 : -1);
#else
		(void)memory;
#endif
		try {
			model.Dispatch(&event, &batch);
		} catch (const std::bad_alloc&) {
			failed = true;
		}
#ifdef TANDEMIX_FUZZ_ALLOCATION_FAILURE
		set_message_allocation_failure(-1);
#endif
		if (failed) {
			sModelFailures++;
			if (batch.CountEvents() != 0)
				Fail("a failed dispatch left events in the batch", line);
			continue;
		}
		for (int32 i = 0; i < batch.CountEvents(); i++) {
			if (batch.EventAt(i) != NULL)
				CheckEventRoundTrip(*batch.EventAt(i), "an event of the model");
		}
	}
	batch.MakeEmpty();
}


#ifdef TANDEMIX_FUZZ_EVEMU

bool
SameRecords(const std::vector<input_event>& a,
	const std::vector<input_event>& b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); i++) {
		if (a[i].input_event_sec != b[i].input_event_sec
			|| a[i].input_event_usec != b[i].input_event_usec
			|| a[i].type != b[i].type || a[i].code != b[i].code
			|| a[i].value != b[i].value)
			return false;
	}
	return true;
}


// Text read by a parser in pieces of the given size.
void
ParseInPieces(const std::string& text, size_t piece,
	std::vector<input_event>* events, std::vector<std::string>* errors)
{
	EvemuTextParser parser("t");
	for (size_t start = 0; start < text.size(); start += piece)
		parser.Feed(std::string_view(text).substr(start, piece), events);
	parser.Finish(events);
	*errors = parser.Errors();
}


void
CheckEvemuText(const std::string& input)
{
	if (input.empty())
		return;
	size_t piece = 1 + (uint8_t)input[0];
	std::string bytes = input.substr(1);

	std::vector<input_event> records(bytes.size() / sizeof(input_event));
	if (!records.empty())
		memcpy(records.data(), bytes.data(), records.size() * sizeof(input_event));
	sEventsFed += records.size();
	std::string text = FormatEvemuText(records.data(), records.size());
	std::vector<input_event> back;
	std::vector<std::string> errors;
	ParseInPieces(text, piece, &back, &errors);
	if (!errors.empty() || !SameRecords(records, back))
		Fail("raw records read back otherwise from evemu text", text
			+ (errors.empty() ? std::string() : "\n== " + errors[0]));

	std::vector<input_event> whole;
	std::vector<std::string> wholeErrors;
	ParseEvemuText(bytes, "t", &whole, &wholeErrors);
	std::vector<input_event> pieces;
	ParseInPieces(bytes, piece, &pieces, &errors);
	if (!SameRecords(whole, pieces) || errors != wholeErrors)
		Fail("evemu text reads otherwise in pieces", bytes);
	for (const std::string& error : errors)
		CheckMessage(error, "t:", bytes);
}

#endif	// TANDEMIX_FUZZ_EVEMU

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	atexit(&ReportEventsFed);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	set_system_time_hook(&Clock);
	RecordedCommands::Clear();

	std::string text((const char*)data + 1, size - 1);
	Bytes bytes(data + 1, size - 1);
	switch (data[0] % 8) {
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
		case 4:
			CheckTraceReading(text);
			break;
		case 5:
			CheckSettingsFile(text);
			break;
		case 6:
#ifdef TANDEMIX_FUZZ_EVEMU
			CheckEvemuText(text);
#endif
			break;
		case 7:
			CheckModelFailures(text);
			break;
	}

	set_system_time_hook(NULL);
	return 0;
}
