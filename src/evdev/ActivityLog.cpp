/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ActivityLog.h"

#include <libevdev/libevdev.h>

#include <stdio.h>

#include <new>


ActivityLog::ActivityLog(MessageLog* log)
	:
	fLog(log),
	fDetail(false),
	fLastSummary(0),
	fFrames(0),
	fRecordsIn(0),
	fRecordsOut(0)
{
}


void
ActivityLog::FrameHandled(const InputRecord* in, size_t inCount,
	const InputRecord* out, size_t outCount)
{
	if (fDetail) {
		// A line that cannot be made for want of memory is left out.
		try {
			std::string line = "in ";
			line += inCount > 0 ? Describe(in, inCount) : "(end)";
			line += " -> out ";
			line += outCount > 0 ? Describe(out, outCount) : "nothing";
			fLog->Say(line);
		} catch (const std::bad_alloc&) {
		}
		return;
	}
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
ActivityLog::Describe(const InputRecord* records, size_t count)
{
	char time[48];
	snprintf(time, sizeof(time), "%lld.%06lld:",
		(long long)records[0].input_event_sec,
		(long long)records[0].input_event_usec);
	std::string text = time;
	for (size_t i = 0; i < count; i++) {
		const InputRecord& record = records[i];
		const char* name = libevdev_event_code_get_name(record.type,
			record.code);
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
