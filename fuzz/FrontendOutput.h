/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FRONTEND_OUTPUT_H
#define _FRONTEND_OUTPUT_H


#include <string.h>

#include <bitset>
#include <string>
#include <vector>

#include "InputRecords.h"


// What the frontend's fuzzers check of every output that was read to the
// end, whatever went in.


// The records in the bytes written; false when the last one is only part of
// a record.
inline bool
WrittenRecords(const std::string& written, std::vector<InputRecord>* records)
{
	records->resize(written.size() / sizeof(InputRecord));
	if (!records->empty())
		memcpy(records->data(), written.data(),
			records->size() * sizeof(InputRecord));
	return written.size() % sizeof(InputRecord) == 0;
}


// The rule an output broke at its end, or NULL: it must end with the end of
// a frame, with no key or button left down (any value but 0 and 2 is a
// press, as the kernel takes it).
inline const char*
BrokenEndRule(const std::vector<InputRecord>& out)
{
	if (!out.empty() && !(out.back().type == EV_SYN
			&& out.back().code == SYN_REPORT))
		return "the output ends in the middle of a frame";
	std::bitset<KEY_CNT> down;
	for (const InputRecord& record : out) {
		if (record.type == EV_KEY && record.code < KEY_CNT
			&& record.value != 2)
			down[record.code] = record.value != 0;
	}
	if (down.any())
		return "a key or button is left down at the end";
	return NULL;
}


#endif	// _FRONTEND_OUTPUT_H
