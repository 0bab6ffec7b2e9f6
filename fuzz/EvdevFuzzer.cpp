/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// libFuzzer entry point for the Linux frontend: each input is a flags byte
// and settings, as the filter's fuzzer makes them (see EventSession.h), then a
// stream of evdev records cut into reads of the sizes the input gives, fed
// through the frontend's reader, framing, input server model, filter and
// translation, while the output queue is drained now and then as the
// program's loop drains it. After the end of the stream it checks what came
// out:
//   - only whole frames: every record belongs to a frame that ends in
//     SYN_REPORT;
//   - no key or button left down once the frontend has let go at the end
//     (any value but 0 and 2 is a press, as the kernel takes it);
//   - what the observer of -v was told went out is exactly what went out;
//   - in a session with Option held from the start (a flag of the input),
//     whose stream is made a hi-res mouse's that keeps Option down, the
//     stream comes out exactly as it went in, less MSC_SCAN, key repeats
//     (and the frames of nothing else), key values as the kernel takes
//     them and, with hi-res off, the hi-res counts;
//   - the input server model keeping the layout of motion between frames
//     does exactly what preparing every event afresh does, at every step
//     (see ModelPaths.h).
// A broken rule prints it with the stream and aborts, so libFuzzer keeps the
// input. The recording shell runner is linked: no command line runs.
//
// Layout after the settings: a flags byte (bit 0: Option held), a byte that
// seeds the read sizes and the drains, then records of 8 bytes each: type
// selector, code selector, value (4 bytes), time step (2 bytes). The type
// selector's two high bits choose what the step is: microseconds forward,
// milliseconds forward, microseconds back, or a time anywhere in the range
// of int64 (the step in the top bits).


#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <bitset>
#include <string>
#include <vector>

#include "ActivityLog.h"
#include "EventSession.h"
#include "FrontendOutput.h"
#include "ModelPaths.h"
#include "OutputQueue.h"
#include "Pipeline.h"
#include "RawEventReader.h"
#include "RecordingRunner.h"


namespace {

const uint16 kTypes[] = { EV_SYN, EV_KEY, EV_REL, EV_MSC, EV_ABS, EV_LED };

// Codes worth hitting for each of the types above; any code at all now and
// then.
const uint16 kSynCodes[] = { SYN_REPORT, SYN_REPORT, SYN_REPORT, SYN_DROPPED,
	SYN_CONFIG };
const uint16 kKeyCodes[] = { BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE,
	BTN_EXTRA, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL,
	KEY_LEFTALT, KEY_RIGHTALT, KEY_LEFTMETA, KEY_RIGHTMETA, KEY_A, KEY_V };
const uint16 kRelCodes[] = { REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES,
	REL_HWHEEL, REL_HWHEEL_HI_RES, REL_DIAL };


uint16
PickCode(uint16 type, uint8 selector)
{
	if (selector >= 0xf0)
		return (uint16)(selector * 7);
	switch (type) {
		case EV_SYN:
			return kSynCodes[selector % 5];
		case EV_KEY:
			return kKeyCodes[selector % 15];
		case EV_REL:
			return kRelCodes[selector % 7];
		case EV_MSC:
			return MSC_SCAN;
	}
	return selector;
}


int32
PickValue(uint16 type, const uint8* bytes)
{
	int32 value;
	memcpy(&value, bytes, sizeof(value));
	if (type == EV_KEY && (bytes[3] & 0x80) == 0)
		return value & 3;
	if (type == EV_REL && (bytes[3] & 0xc0) == 0)
		return (int8)bytes[0];
	return value;
}


std::vector<InputRecord>
MakeStream(const uint8* data, size_t size)
{
	std::vector<InputRecord> records;
	bigtime_t time = 1000000;
	for (size_t i = 0; i + 8 <= size; i += 8) {
		uint16 type = kTypes[(data[i] & 0x3f) % 6];
		uint16 code = PickCode(type, data[i + 1]);
		int32 value = PickValue(type, data + i + 2);
		uint16 step;
		memcpy(&step, data + i + 6, sizeof(step));
		// Wrapping around, from one end of the range to the other.
		uint64 next = (uint64)time;
		switch (data[i] >> 6) {
			case 0:
				next += step;
				break;
			case 1:
				next += (uint64)step * 1000;
				break;
			case 2:
				next -= step;
				break;
			case 3:
				next = ((uint64)step << 48) + step;
				break;
		}
		time = (bigtime_t)next;
		records.push_back(MakeRecord(time, type, code, value));
	}
	return records;
}


/*!	Makes a stream one of a hi-res mouse whose user holds Option throughout:
	Option goes down first, no modifier key changes after that, every
	low-resolution wheel record has its hi-res companion, no frame changes a
	button twice or runs long, no key goes up that is not down, and the
	kernel loses nothing.
*/
std::vector<InputRecord>
OptionHeldStream(const std::vector<InputRecord>& stream)
{
	std::vector<InputRecord> records;
	records.push_back(MakeRecord(1000000, EV_KEY, KEY_LEFTMETA, 1));
	records.push_back(MakeRecord(1000000, EV_SYN, SYN_REPORT, 0));

	std::bitset<KEY_CNT> changed;
	std::bitset<KEY_CNT> down;
	size_t frameLength = 0;
	for (const InputRecord& record : stream) {
		if (record.type == EV_SYN && record.code == SYN_DROPPED)
			continue;
		if (record.type == EV_KEY && ModifierKeys::IsModifierKey(record.code))
			continue;
		if (record.type == EV_KEY && record.code < KEY_CNT
			&& record.value != 2) {
			if (changed[record.code]
				|| (record.value == 0 && !down[record.code]))
				continue;
			changed[record.code] = true;
			down[record.code] = record.value != 0;
		}
		bool end = record.type == EV_SYN && record.code == SYN_REPORT;
		if (!end && frameLength + 4 >= kMaxFrameRecords)
			continue;

		records.push_back(record);
		frameLength++;
		if (record.type == EV_REL && record.code == REL_WHEEL) {
			InputRecord companion = record;
			companion.code = REL_WHEEL_HI_RES;
			companion.value = (int32)((int64)record.value * kWheelStep);
			if ((int64)record.value * kWheelStep == companion.value) {
				records.push_back(companion);
				frameLength++;
			} else
				records.pop_back();
		} else if (record.type == EV_REL
			&& (record.code == REL_WHEEL_HI_RES
				|| record.code == REL_HWHEEL_HI_RES || record.code == REL_HWHEEL))
			records.pop_back();
		if (end) {
			changed.reset();
			frameLength = 0;
		}
	}
	records.push_back(MakeRecord(RecordTime(records.back()), EV_SYN,
		SYN_REPORT, 0));
	return records;
}


// What the -v observer is told: the records that went out, in order.
class Observer : public PipelineObserver {
public:
	virtual void FrameHandled(const InputRecord* in, size_t inCount,
		const InputRecord* out, size_t outCount)
	{
		// The line a frame of -vv, made and dropped.
		if (inCount > 0)
			fLength += ActivityLog::Describe(in, inCount).size();
		if (outCount > 0)
			fLength += ActivityLog::Describe(out, outCount).size();
		fSent.insert(fSent.end(), out, out + outCount);
	}

	std::vector<InputRecord> fSent;
	size_t fLength = 0;
};


uint64 sRecordsFed;

// libFuzzer counts inputs; an input is many records.
void
ReportRecordsFed()
{
	fprintf(stderr, "stat::records_fed:             %llu\n",
		(unsigned long long)sRecordsFed);
}


// The program's steady clock, a millisecond a frame, whatever the input's
// times do.
bigtime_t sClock;

bigtime_t
SteadyClock()
{
	sClock += 1000;
	return sClock;
}


bool
IsPress(const InputRecord& record)
{
	return record.value != 0 && record.value != 2;
}


std::string
Describe(const std::vector<InputRecord>& records, size_t limit = 400)
{
	std::string text;
	char line[96];
	for (size_t i = 0; i < records.size() && i < limit; i++) {
		const InputRecord& record = records[i];
		snprintf(line, sizeof(line), "  %zu: %ld.%06ld %u %u %d\n", i,
			(long)record.input_event_sec, (long)record.input_event_usec,
			record.type, record.code, record.value);
		text += line;
	}
	return text;
}


void
Fail(const char* rule, const std::vector<InputRecord>& in,
	const std::vector<InputRecord>& out)
{
	fprintf(stderr, "== broken rule: %s\n== in:\n%s== out:\n%s", rule,
		Describe(in).c_str(), Describe(out).c_str());
	abort();
}


// The same stream through the model both ways, compared at every step.
void
CheckPreparationPaths(const std::vector<InputRecord>& stream,
	const TranslatorOptions& options)
{
	PathComparison comparison = ComparePreparationPaths(stream,
		std::vector<SettingsChange>(), options,
		[last = RecordedCommands::Count()]() mutable {
			int32 count = RecordedCommands::Count();
			if (count == last)
				return std::string();
			std::string handed = std::to_string(count - last) + " "
				+ RecordedCommands::Last();
			last = count;
			return handed;
		});
	if (!comparison.difference.empty()) {
		fprintf(stderr, "== %s\n", comparison.difference.c_str());
		Fail("keeping the layout of motion changes what happens", stream,
			std::vector<InputRecord>());
	}
}

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	atexit(&ReportRecordsFed);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	size_t used = EventSession(data, size).ReadSettingsOnly();
	data += used;
	size -= used;
	uint8 flags = size > 0 ? data[0] : 0;
	uint8 readSeed = size > 1 ? data[1] : 0;
	size_t skip = size < 2 ? size : 2;
	std::vector<InputRecord> stream = MakeStream(data + skip, size - skip);
	bool optionHeld = (flags & 1) != 0;
	if (optionHeld)
		stream = OptionHeldStream(stream);
	sRecordsFed += stream.size();

	TranslatorOptions options;
	options.hiRes = (flags & 2) == 0;
	options.clipboardKeys = (flags & 4) != 0;
	options.gap = (flags & 8) != 0 ? 0 : 30000;
	CheckPreparationPaths(stream, options);

	OutputQueue queue;
	std::vector<InputRecord> out;
	Observer observer;
	{
		Pipeline pipeline(&queue);
		pipeline.SetObserver(&observer);
		sClock = 0;
		pipeline.SetClock(&SteadyClock);
		pipeline.SetOptions(options);
		pipeline.SetWarningHandler([](const std::string&) {});

		// Through the reader in reads of varying sizes, as a pipe cuts them.
		// Now and then a write takes part of what may go out, and a gap
		// passes, as the loop drains the queue while input goes on.
		std::string written;
		uint32 drains = readSeed * 2246822519u + 7;
		auto drain = [&](bool all) {
			while (true) {
				drains = drains * 1103515245u + 12345u;
				size_t size;
				const void* ready = queue.ReadyBytes(&size);
				if (size > 0) {
					size_t step = all ? size : (drains >> 12) % (size + 1);
					written.append((const char*)ready, step);
					queue.TakeBytes(step);
					if (step < size)
						return;
				}
				if (!queue.IsWaiting() || (!all && (drains >> 20) % 2 == 0))
					return;
				queue.Release();
			}
		};

		RawEventReader reader(3);
		const uint8* bytes = (const uint8*)stream.data();
		size_t left = stream.size() * sizeof(InputRecord);
		uint32 sizes = readSeed * 2654435761u + 1;
		while (left > 0) {
			sizes = sizes * 1103515245u + 12345u;
			size_t chunk = 1 + (sizes >> 16) % 61;
			if (chunk > left)
				chunk = left;
			size_t taken = reader.Feed(bytes, chunk);
			bytes += taken;
			left -= taken;
			for (size_t i = 0; i < reader.CountEvents(); i++)
				pipeline.Process(reader.Events()[i]);
			if ((sizes >> 8) % 4 == 0)
				drain(false);
		}
		pipeline.Finish();
		drain(true);
		if (!WrittenRecords(written, &out) || !queue.IsEmpty())
			Fail("the queue does not drain", stream, out);
	}

	if (out.size() != observer.fSent.size() || (!out.empty()
			&& memcmp(out.data(), observer.fSent.data(),
				out.size() * sizeof(InputRecord)) != 0))
		Fail("the observer was told of other records than went out", stream,
			out);

	if (const char* rule = BrokenEndRule(out))
		Fail(rule, stream, out);

	if (optionHeld) {
		std::vector<InputRecord> expected;
		bool repeats = false;
		bool others = false;
			// since the last SYN_REPORT: a repeat, anything but repeats
			// and MSC_SCAN
		for (InputRecord record : stream) {
			if (record.type == EV_SYN && record.code == SYN_REPORT) {
				bool repeatsAlone = repeats && !others;
				repeats = others = false;
				if (repeatsAlone)
					continue;
			} else if (record.type == EV_KEY && record.value == 2) {
				repeats = true;
				continue;
			} else if (!(record.type == EV_MSC && record.code == MSC_SCAN))
				others = true;
			if (record.type == EV_MSC && record.code == MSC_SCAN)
				continue;
			if ((flags & 2) != 0 && record.type == EV_REL
				&& (record.code == REL_WHEEL_HI_RES
					|| record.code == REL_HWHEEL_HI_RES))
				continue;
			if (record.type == EV_KEY && IsPress(record))
				record.value = 1;
			expected.push_back(record);
		}
		// The last frame lets go of what is down.
		if (out.size() < expected.size()
			|| memcmp(out.data(), expected.data(),
				expected.size() * sizeof(InputRecord)) != 0)
			Fail("with Option held the stream does not come out as it went in",
				stream, out);
	}
	return 0;
}
