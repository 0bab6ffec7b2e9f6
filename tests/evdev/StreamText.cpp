/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "StreamText.h"

#include <libevdev/libevdev.h>

#include <stdexcept>
#include <stdlib.h>
#include <algorithm>
#include <sstream>


// Turns short text into evdev records and back, so that tests can state streams as strings.
// StreamRecords cuts the text into frames and items with Split and looks codes up by name through
// libevdev; StreamText writes records out in the same form. DrainQueue empties an OutputQueue and
// notes where it waited, in the form StreamText takes as its gaps.
static std::string
Trim(const std::string& text)
{
	size_t start = text.find_first_not_of(' ');
	size_t end = text.find_last_not_of(' ');
	return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}


// Empty parts between separators are kept, so "a||b" gives three, but nothing follows a trailing
// separator and an empty text gives no parts.
static std::vector<std::string>
Split(const std::string& text, char separator)
{
	std::vector<std::string> parts;
	std::string part;
	std::istringstream stream(text);
	while (std::getline(stream, part, separator))
		parts.push_back(Trim(part));
	return parts;
}


std::vector<InputRecord>
StreamRecords(const std::string& text)
{
	std::vector<InputRecord> records;
	bigtime_t time = 1000000;
	for (const std::string& frame : Split(text, '|')) {
		if (frame == "SYN_DROPPED") {
			records.push_back(MakeRecord(time, EV_SYN, SYN_DROPPED, 0));
			// Time does not advance here: in "REL_X 1 | SYN_DROPPED | REL_X 2" the last two frames
			// both come at 1010000.
			continue;
		}
		for (const std::string& item : Split(frame, ',')) {
			if (item.empty())
				continue;
			size_t space = item.find(' ');
			std::string name = item.substr(0, space);
			int type = libevdev_event_type_from_code_name(name.c_str());
			int code = libevdev_event_code_from_code_name(name.c_str());
			if (type < 0 || code < 0)
				throw std::invalid_argument("no such code: " + name);
			// A name without a value counts as 0.
			int32 value = space == std::string::npos ? 0
				: atoi(item.c_str() + space + 1);
			records.push_back(MakeRecord(time, (uint16)type, (uint16)code,
				value));
		}
		records.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
		time += 10000;
	}
	return records;
}


std::string
StreamText(const std::vector<InputRecord>& records,
	const std::vector<size_t>& gaps)
{
	std::string text;
	std::string frame;
	size_t frameStart = 0;
	for (size_t i = 0; i < records.size(); i++) {
		const InputRecord& record = records[i];
		// True only for the first record of a frame, and not at the start of the text.
		if (frame.empty() && i == frameStart && !text.empty()) {
			bool waited = std::find(gaps.begin(), gaps.end(), i)
				!= gaps.end();
			text += waited ? " ~ " : " | ";
		}
		if (record.type == EV_SYN && record.code == SYN_REPORT) {
			text += frame.empty() ? "SYN_REPORT" : frame;
			frame.clear();
			frameStart = i + 1;
			continue;
		}
		const char* name = libevdev_event_code_get_name(record.type,
			record.code);
		frame += (frame.empty() ? "" : ", ") + std::string(name != NULL
			? name : "?") + " " + std::to_string(record.value);
	}
	if (!frame.empty())
		text += frame + " ...";
	return text;
}


std::vector<InputRecord>
DrainQueue(OutputQueue* queue, std::vector<size_t>* gaps)
{
	std::vector<InputRecord> records;
	while (true) {
		size_t count;
		const InputRecord* ready = queue->Ready(&count);
		records.insert(records.end(), ready, ready + count);
		queue->TakeReady();
		if (!queue->IsWaiting())
			break;
		// The count so far is also the index of the first record after the wait, which StreamText
		// looks up.
		gaps->push_back(records.size());
		queue->Release();
	}
	return records;
}
