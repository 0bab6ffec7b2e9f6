/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _INPUT_RECORDS_H
#define _INPUT_RECORDS_H


#include <SupportDefs.h>

#include <linux/input.h>
#include <stdint.h>


// The records of an evdev stream, as interception-tools pass them on.
typedef struct input_event InputRecord;


// \a value within -INT32_MAX to INT32_MAX: sums of a stream's values are
// formed in 64 bits (a made-up stream may send any int32) and kept so.
inline int32
ClampToInt32(int64 value)
{
	return value > INT32_MAX ? INT32_MAX : value < -INT32_MAX ? -INT32_MAX
		: (int32)value;
}


// The three buttons the filter knows, and their bits in a Haiku button mask.
struct MouseButton {
	uint16		code;
	int32		bit;
};

static const MouseButton kMouseButtons[] = {
	{ BTN_LEFT, 1 },
	{ BTN_RIGHT, 2 },
	{ BTN_MIDDLE, 4 },
};
static const int32 kMouseButtonCount = 3;

static const int32 kWheelStep = 120;
	// hi-res wheel units of one notch


static const bigtime_t kLatestRecordTime = INT64_MAX / 4;
	// about 73,000 years: stamps beyond are taken as this, so that sums and
	// differences of times never overflow


inline bigtime_t
RecordTime(const InputRecord& record)
{
	// A stream may hold any seconds and microseconds at all.
	bigtime_t micros;
	if (__builtin_mul_overflow((bigtime_t)record.input_event_sec,
			(bigtime_t)1000000, &micros)
		|| __builtin_add_overflow(micros,
			(bigtime_t)record.input_event_usec, &micros))
		return record.input_event_sec < 0 ? -kLatestRecordTime
			: kLatestRecordTime;
	if (micros > kLatestRecordTime)
		return kLatestRecordTime;
	if (micros < -kLatestRecordTime)
		return -kLatestRecordTime;
	return micros;
}


inline InputRecord
MakeRecord(bigtime_t time, uint16 type, uint16 code, int32 value)
{
	bigtime_t seconds = time / 1000000;
	bigtime_t micros = time % 1000000;
	if (micros < 0) {
		seconds--;
		micros += 1000000;
	}
	InputRecord record;
	record.input_event_sec = seconds;
	record.input_event_usec = micros;
	record.type = type;
	record.code = code;
	record.value = value;
	return record;
}


#endif	// _INPUT_RECORDS_H
