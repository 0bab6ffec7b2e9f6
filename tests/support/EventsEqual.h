/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENTS_EQUAL_H
#define _EVENTS_EQUAL_H


#include <linux/input.h>

#include <ostream>
#include <tuple>


// Events compare by all of their fields, so that test failures show which.
inline std::tuple<long, long, int, int, int>
EventFields(const input_event& event)
{
	return std::make_tuple((long)event.input_event_sec,
		(long)event.input_event_usec, event.type, event.code, event.value);
}


inline bool
operator==(const input_event& a, const input_event& b)
{
	return EventFields(a) == EventFields(b);
}


inline std::ostream&
operator<<(std::ostream& stream, const input_event& event)
{
	return stream << event.input_event_sec << "." << event.input_event_usec
		<< " " << event.type << " " << event.code << " " << event.value;
}


inline input_event
MakeEvent(long seconds, long microseconds, int type, int code, int value)
{
	input_event event = {};
	event.input_event_sec = seconds;
	event.input_event_usec = microseconds;
	event.type = (__u16)type;
	event.code = (__u16)code;
	event.value = value;
	return event;
}


#endif	// _EVENTS_EQUAL_H
