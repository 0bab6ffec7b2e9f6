/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _ROUND_TO_WHOLE_H
#define _ROUND_TO_WHOLE_H


#include <SupportDefs.h>


/*!	roundf() without the call into libm: the nearest whole number, halves
	away from zero, the sign of a zero kept, and anything 2^23 or more away
	from zero (all whole already), infinities and not-a-number as they are.
*/
static inline float
RoundToWhole(float value)
{
	if (!(__builtin_fabsf(value) < 8388608.0f))
		return value;
	float whole = (float)(int32)value;
		// towards zero, exactly
	float rest = value - whole;
		// exact too: both lie in the same binade or below
	if (rest >= 0.5f)
		whole += 1.0f;
	else if (rest <= -0.5f)
		whole -= 1.0f;
	return __builtin_copysignf(whole, value);
}


#endif	// _ROUND_TO_WHOLE_H
