/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MODEL_PATHS_H
#define _MODEL_PATHS_H


#include <functional>
#include <string>
#include <vector>

#include "EventTranslator.h"
#include "InputRecords.h"
#include "Settings.h"


// Settings the filter takes up before the record at \a index, as when the
// frontend reads its settings file again between two records.
struct SettingsChange {
	size_t				index;
	FilterSettings		settings;
};


// What ComparePreparationPaths() found.
struct PathComparison {
	std::string			difference;
		// empty when both runs did the same, else the first step at which
		// they did not, with both sides
	int64				preparedAgain = 0;
		// the events the model prepared again in the run that keeps layouts
	size_t				steps = 0;
		// the steps compared
};


/*!	Sends \a records through the frontend's pipeline twice, from the settings
	and filter state as they are, once with the input server model keeping
	the prepared layout of motion between frames, the device keeping its
	wheel event's fields, and the stand-in BMessage taking its quicker
	ways, and once with none of them, preparing and building every event
	afresh and building every message the general way, and compares, step
	by step: every message the filter is about to see and what it made of
	it, and every message it added, field by field, by place and by name,
	with every value's bytes (MessageFields()); every event handed on; the
	pointer, the modifiers and the key states after each record; the records sent for
	each record and the gaps between them; and, given \a handedOver, which
	says what shell commands the program's runner was handed since it was
	asked last (nothing: an empty string), those.
	The settings and filter state are as they were before, afterwards.
*/
PathComparison ComparePreparationPaths(const std::vector<InputRecord>& records,
	const std::vector<SettingsChange>& changes = std::vector<SettingsChange>(),
	const TranslatorOptions& options = TranslatorOptions(),
	const std::function<std::string()>& handedOver
		= std::function<std::string()>());

#endif	// _MODEL_PATHS_H
