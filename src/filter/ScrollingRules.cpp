/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ScrollingRules.h"


const ScrollingRules kHaikuScrollingRules = { 3, true };
const ScrollingRules kExactScrollingRules = { 0, false };

ScrollingRules gScrollingRules = kHaikuScrollingRules;
