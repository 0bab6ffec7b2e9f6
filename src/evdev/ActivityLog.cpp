/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ActivityLog.h"

#include <stdint.h>
#include <stdio.h>

#include <new>

#include "CodeNames.h"


ActivityLog::ActivityLog(MessageLog* log)
	:
	fLog(log),
	fSummary(true),
	fDetail(false),
	fHasOrigin(false),
	fOriginSeconds(0),
	fOriginMicroseconds(0),
	fLastSummary(0),
	fFrames(0),
	fRecordsIn(0),
	fRecordsOut(0)
{
}


void
ActivityLog::NoteInput(const InputRecord& first)
{
	if (fHasOrigin)
		return;
	fHasOrigin = true;
	fOriginSeconds = (int64)first.input_event_sec;
	fOriginMicroseconds = (int64)first.input_event_usec;
}


void
ActivityLog::FrameHandled(const InputRecord* in, size_t inCount,
	const InputRecord* out, size_t outCount)
{
	if (fDetail) {
		// A line that cannot be made for want of memory is left out.
		try {
			std::string line = "in ";
			line += inCount > 0 ? Describe(in, inCount, fOriginSeconds,
				fOriginMicroseconds) : "(end)";
			line += " -> out ";
			line += outCount > 0 ? Describe(out, outCount,
				fOriginSeconds, fOriginMicroseconds) : "nothing";
			fLog->Say(line);
		} catch (const std::bad_alloc&) {
		}
		return;
	}
	if (!fSummary)
		return;
	if (inCount > 0)
		fFrames++;
	fRecordsIn += inCount;
	fRecordsOut += outCount;
}


bigtime_t
ActivityLog::Tick(bigtime_t now, bool force)
{
	if (fFrames == 0 && fRecordsOut == 0)
		return -1;
	// The counts are kept for later: with the last summary at 5000000, a call at 5400000 returns
	// 6000000.
	if (!force && now - fLastSummary < kPeriod)
		return fLastSummary + kPeriod;

	char line[160];
	snprintf(line, sizeof(line), "%llu frames came in (%llu records), "
		"%llu records went out", (unsigned long long)fFrames,
		(unsigned long long)fRecordsIn, (unsigned long long)fRecordsOut);
	fLog->Say(line);
	fFrames = fRecordsIn = fRecordsOut = 0;
	fLastSummary = now;
	return -1;
}


std::string
ActivityLog::Describe(const InputRecord* records, size_t count,
	int64 originSeconds, int64 originMicroseconds)
{
	// The records' own clock may step back and hold any value: a time too
	// far from the origin to count from it is shown as it stands.
	int64 seconds = (int64)records[0].input_event_sec;
	int64 microseconds = (int64)records[0].input_event_usec;
	int64 time;
	if (__builtin_sub_overflow(seconds, originSeconds, &seconds)
		|| __builtin_sub_overflow(microseconds, originMicroseconds,
			&microseconds)
		|| __builtin_mul_overflow(seconds, (int64)1000000, &time)
		|| __builtin_add_overflow(time, microseconds, &time)
		|| time == INT64_MIN) {
		time = 0;
		seconds = (int64)records[0].input_event_sec;
		microseconds = (int64)records[0].input_event_usec;
	} else {
		seconds = time / 1000000;
		microseconds = time % 1000000;
	}
	char stamp[64];
	if (time < 0) {
		snprintf(stamp, sizeof(stamp), "-%lld.%06lld:", -(long long)seconds,
			-(long long)microseconds);
	} else {
		snprintf(stamp, sizeof(stamp), "%lld.%06lld:", (long long)seconds,
			(long long)microseconds);
	}
	std::string text = stamp;
	for (size_t i = 0; i < count; i++) {
		const InputRecord& record = records[i];
		const char* name = EventCodeName(record.type, record.code);
		char buffer[64];
		if (name == NULL) {
			snprintf(buffer, sizeof(buffer), "%u/%u", record.type,
				record.code);
			name = buffer;
		}
		text += " ";
		text += name;
		if (record.type != EV_SYN || record.value != 0)
			text += " " + std::to_string(record.value);
	}
	return text;
}
