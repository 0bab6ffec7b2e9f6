/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "RecordReader.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>


RecordReader::RecordReader(int fd, size_t bufferSize)
	:
	fFD(fd),
	fBuffer(bufferSize < 2 * sizeof(InputRecord)
		? 2 * sizeof(InputRecord) : bufferSize),
	fPartial(0),
	fCount(0)
{
}


ssize_t
RecordReader::Read()
{
	// What was cut short last time moves to the front.
	if (fCount > 0) {
		memmove(fBuffer.data(), fBuffer.data() + fCount * sizeof(InputRecord),
			fPartial);
		fCount = 0;
	}

	ssize_t bytes;
	do {
		bytes = read(fFD, fBuffer.data() + fPartial,
			fBuffer.size() - fPartial);
	} while (bytes < 0 && errno == EINTR);
	if (bytes <= 0)
		return bytes;

	size_t total = fPartial + (size_t)bytes;
	fCount = total / sizeof(InputRecord);
	fPartial = total % sizeof(InputRecord);
	return (ssize_t)fCount;
}


const InputRecord*
RecordReader::Records() const
{
	return (const InputRecord*)fBuffer.data();
}
