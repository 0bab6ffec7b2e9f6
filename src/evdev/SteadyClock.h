/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _STEADY_CLOCK_H
#define _STEADY_CLOCK_H


#include <SupportDefs.h>


// Microseconds on the monotonic clock, which setting the time of day does not
// move: what the program's gaps, deadlines and timeouts are measured in.
bigtime_t SteadyClock();


#endif	// _STEADY_CLOCK_H
