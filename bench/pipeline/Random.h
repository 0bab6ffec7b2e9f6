/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RANDOM_H
#define _RANDOM_H


#include <stdint.h>


/*!	A small random number generator (splitmix64) whose sequence is the same
	on every platform and library, so that a seed always makes the same
	workload.
*/
class Random {
public:
								Random(uint64_t seed) : fState(seed) {}

			uint64_t			Next()
								{
									uint64_t z = (fState += 0x9e3779b97f4a7c15ULL);
									z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
									z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
									return z ^ (z >> 31);
								}

			// In [0, 1).
			double				Unit()
								{ return (double)(Next() >> 11) * 0x1.0p-53; }

			// In [low, high], both included.
			int64_t				Between(int64_t low, int64_t high)
								{ return low + (int64_t)(Next()
									% (uint64_t)(high - low + 1)); }

			double				BetweenReal(double low, double high)
								{ return low + (high - low) * Unit(); }

			bool				Chance(double probability)
								{ return Unit() < probability; }

			int32_t				Sign()
								{ return (Next() & 1) != 0 ? 1 : -1; }

private:
			uint64_t			fState;
};


#endif	// _RANDOM_H
