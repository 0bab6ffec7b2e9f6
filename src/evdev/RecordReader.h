/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RECORD_READER_H
#define _RECORD_READER_H


#include <sys/types.h>

#include <vector>

#include "InputRecords.h"


/*!	Reads records from a file descriptor in large reads. A pipe may end a
	read anywhere: a record cut short stays for the next read. Interrupted
	reads are retried.
*/
class RecordReader {
public:
								RecordReader(int fd,
									size_t bufferSize = 64 * 1024);

			// Reads what is there, waiting for it if the descriptor blocks.
			// Returns the number of whole records read, 0 at the end of the
			// input, or -1 with errno set.
			ssize_t				Read();

			const InputRecord*	Records() const;
			size_t				CountRecords() const { return fCount; }

			// Bytes of a record cut short; at the end of the input they are
			// left over.
			size_t				PartialBytes() const { return fPartial; }

private:
			int					fFD;
			std::vector<char>	fBuffer;
			size_t				fPartial;
				// bytes of a cut record at the start of the buffer
			size_t				fCount;
};


#endif	// _RECORD_READER_H
