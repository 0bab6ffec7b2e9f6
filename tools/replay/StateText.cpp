/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "StateText.h"

#include "JsonValues.h"


// Turns a filter state into a JSON object, and that object into a line of "name=value" pairs, so a
// field added to the object shows up in both forms.
Json
StateToJson(const FilterState& state)
{
	Json object = Json::object();
	object["shiftdown"] = state.shiftdown;
	object["altdown"] = state.altdown;
	object["controldown"] = state.controldown;
	object["mousedown"] = Json::array({ FloatToJson(state.mousedown.x),
		FloatToJson(state.mousedown.y) });
	// Both start as empty arrays and grow in step, so an index stands for the same virtual button
	// in either.
	object["last_click_time"] = Json::array();
	object["click_count"] = Json::array();
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		object["last_click_time"].push_back(state.last_click_time[i]);
		object["click_count"].push_back(state.click_count[i]);
	}
	object["old_internal_buttons"] = state.old_internal_buttons;
	object["old_buttons"] = state.old_buttons;
	object["bypassed_buttons"] = state.bypassed_buttons;
	return object;
}


std::string
DescribeState(const FilterState& state)
{
	std::string text;
	Json fields = StateToJson(state);
	for (const auto& item : fields.items()) {
		if (!text.empty())
			text += " ";
		text += item.key() + "=" + item.value().dump();
	}
	return text;
}
