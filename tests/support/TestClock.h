/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _TEST_CLOCK_H
#define _TEST_CLOCK_H


#include <OS.h>


// A test clock: every read returns the current time and advances it by one
// microsecond, as a real clock moves on between reads.
class TestClock {
public:
	static	bigtime_t			Now() { return sTime++; }
	static	void				Set(bigtime_t time) { sTime = time; }
	static	void				Advance(bigtime_t delta) { sTime += delta; }
	static	bigtime_t			Peek() { return sTime; }

private:
	static	inline bigtime_t	sTime = 1000000;
};


#endif	// _TEST_CLOCK_H
