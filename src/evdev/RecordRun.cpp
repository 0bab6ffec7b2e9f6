/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "RecordRun.h"

#include <stdlib.h>

#include <new>


// Keeps records in one malloc() block bounded by three pointers, all NULL while there is none.
// When an append runs out of room, _Grow() picks the capacity and reserve() reallocates; moves and
// swap() pass only the pointers.
RecordRun::RecordRun(RecordRun&& other) noexcept
	:
	fBegin(other.fBegin),
	fEnd(other.fEnd),
	fLimit(other.fLimit)
{
	other.fBegin = other.fEnd = other.fLimit = NULL;
}


RecordRun::~RecordRun()
{
	free(fBegin);
}


RecordRun&
RecordRun::operator=(RecordRun&& other) noexcept
{
	if (this != &other) {
		free(fBegin);
		fBegin = other.fBegin;
		fEnd = other.fEnd;
		fLimit = other.fLimit;
		other.fBegin = other.fEnd = other.fLimit = NULL;
	}
	return *this;
}


void
RecordRun::reserve(size_t capacity)
{
	if (capacity <= (size_t)(fLimit - fBegin))
		return;
	// Taken first, since realloc() may move the block and fEnd would then point into the old one.
	size_t count = size();
	InputRecord* records = (InputRecord*)realloc(fBegin,
		capacity * sizeof(InputRecord));
	if (records == NULL)
		throw std::bad_alloc();
	fBegin = records;
	fEnd = records + count;
	fLimit = records + capacity;
}


void
RecordRun::swap(RecordRun& other) noexcept
{
	InputRecord* begin = fBegin;
	InputRecord* end = fEnd;
	InputRecord* limit = fLimit;
	fBegin = other.fBegin;
	fEnd = other.fEnd;
	fLimit = other.fLimit;
	other.fBegin = begin;
	other.fEnd = end;
	other.fLimit = limit;
}


void
RecordRun::erase_front(size_t count)
{
	size_t left = size();
	if (count >= left) {
		fEnd = fBegin;
		return;
	}
	// The ranges may overlap: erasing 3 of 10 moves 7 records down by 3.
	memmove(fBegin, fBegin + count, (left - count) * sizeof(InputRecord));
	fEnd -= count;
}


void
RecordRun::_Grow(size_t needed)
{
	// A full block of 64 needing 65 gets 128; needing 200, it gets 200.
	size_t capacity = 2 * (size_t)(fLimit - fBegin);
	if (capacity < needed)
		capacity = needed;
	if (capacity < 64)
		capacity = 64;
	reserve(capacity);
}
