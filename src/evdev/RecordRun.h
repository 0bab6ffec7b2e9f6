/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RECORD_RUN_H
#define _RECORD_RUN_H


#include <stddef.h>
#include <string.h>

#include "InputRecords.h"


/*!	Records in their order in one block, which grows as they come (it at
	least doubles) and is kept when they go: the vector of the output
	queue, which takes a frame of a few records at a time and so copies
	them one by one, where a general vector's insert costs more than the
	copy. Growing throws std::bad_alloc, with the records as they were.
*/
class RecordRun {
public:
								RecordRun()
									: fBegin(NULL), fEnd(NULL), fLimit(NULL)
									{}
								RecordRun(RecordRun&& other) noexcept;
								~RecordRun();

			RecordRun&			operator=(RecordRun&& other) noexcept;

			size_t				size() const { return fEnd - fBegin; }
			bool				empty() const { return fEnd == fBegin; }
			const InputRecord*	data() const { return fBegin; }

			void				reserve(size_t capacity);
			void				clear() { fEnd = fBegin; }
			void				swap(RecordRun& other) noexcept;

	inline	void				push_back(const InputRecord& record);
	inline	void				append(const InputRecord* records,
									size_t count);
			// The first \a count records go.
			void				erase_front(size_t count);

private:
								RecordRun(const RecordRun&);
			RecordRun&			operator=(const RecordRun&);

			// Off the way of every record, which it rarely takes.
	__attribute__((noinline))
			void				_Grow(size_t needed);

			InputRecord*		fBegin;
			InputRecord*		fEnd;
			InputRecord*		fLimit;
				// the end of the block
};


inline void
RecordRun::push_back(const InputRecord& record)
{
	if (fEnd == fLimit)
		_Grow(size() + 1);
	*fEnd++ = record;
}


inline void
RecordRun::append(const InputRecord* records, size_t count)
{
	if ((size_t)(fLimit - fEnd) < count)
		_Grow(size() + count);
	if (count <= 4) {
		for (size_t i = 0; i < count; i++)
			fEnd[i] = records[i];
	} else
		memcpy(fEnd, records, count * sizeof(InputRecord));
	fEnd += count;
}


#endif	// _RECORD_RUN_H
