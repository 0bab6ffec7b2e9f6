/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// The settings block a program is built with. BuiltinSettings.h is found on
// the include path of the block's library: the defaults beside this file, or
// a header tandemix-settings-gen wrote from a settings file. Each program
// links exactly one such block.


#include "Settings.h"

#include "BuiltinSettings.h"


// A constant expression, so that both blocks below hold their values before
// any code runs.
static constexpr FilterSettings kBlock = {
	TANDEMIX_FACTOR_X,
	TANDEMIX_FACTOR_Y,
	TANDEMIX_MINSCROLL,
	TANDEMIX_DOUBLE_CLICK_SPEED,
	TANDEMIX_CMD,
	TANDEMIX_FACTORS_FOR_WHEEL,
	TANDEMIX_SCROLL_MOUSE_DOWN,
	TANDEMIX_SWALLOW_CLICK,
};


const FilterSettings kBuiltinSettings = kBlock;
FilterSettings gSettings = kBlock;
