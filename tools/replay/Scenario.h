/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SCENARIO_H
#define _SCENARIO_H


// A trace that shows each behaviour of the filter with the built-in
// settings, with comments telling the reader what happens. It is replayed
// when no trace is given.
extern const char* const kBuiltinScenario;


#endif	// _SCENARIO_H
