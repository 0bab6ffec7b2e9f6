/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _STREAM_TEXT_H
#define _STREAM_TEXT_H


#include <string>
#include <vector>

#include "InputRecords.h"
#include "OutputQueue.h"


// Streams written short for tables of cases: frames separated by "|", each a
// list of "CODE VALUE" separated by ",", with the code's evdev name
// ("BTN_LEFT 1, REL_X -3 | REL_WHEEL 1"). Each frame ends in a SYN_REPORT
// of its own and comes 10 ms after the one before, from 1 s on. A frame
// "SYN_DROPPED" gives just that record, without a SYN_REPORT.
std::vector<InputRecord> StreamRecords(const std::string& text);

// Records in the same form; "~" in place of "|" where the output waited
// before the next frame. Records after the last SYN_REPORT end the text
// with "...".
std::string StreamText(const std::vector<InputRecord>& records,
	const std::vector<size_t>& gaps = std::vector<size_t>());

// Everything in the queue, and where it waited: the record counts before
// each gap.
std::vector<InputRecord> DrainQueue(OutputQueue* queue,
	std::vector<size_t>* gaps);


#endif	// _STREAM_TEXT_H
