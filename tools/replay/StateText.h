/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _STATE_TEXT_H
#define _STATE_TEXT_H


#include <string>

#include "FilterState.h"
#include "Settings.h"
#include "StrictJson.h"


// Every field of the filter state, in the record's order.
Json StateToJson(const FilterState& state);

// The same on one line for a terminal.
std::string DescribeState(const FilterState& state);


#endif	// _STATE_TEXT_H
