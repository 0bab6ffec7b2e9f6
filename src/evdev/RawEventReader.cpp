/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "RawEventReader.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>


static const size_t kRecordSize = sizeof(input_event);


RawEventReader::RawEventReader(size_t capacity)
	:
	fCapacity(capacity < 2 ? 2 : capacity),
	fBytes(0),
	fEventCount(0),
	fError(0)
{
	// Left as it comes (new[] of a plain struct does not clear it), so that
	// the pages of a large buffer are not all touched at start.
	fBuffer.reset(new input_event[fCapacity]);
}


RawEventReader::Status
RawEventReader::Read(int fd)
{
	size_t size;
	char* space = _Free(&size);
	for (;;) {
		ssize_t bytesRead = read(fd, space, size);
		if (bytesRead > 0) {
			_Filled((size_t)bytesRead);
			return kData;
		}
		if (bytesRead == 0)
			return kEndOfFile;
		if (errno == EINTR)
			continue;
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			return kWouldBlock;
		fError = errno;
		return kError;
	}
}


size_t
RawEventReader::Feed(const void* bytes, size_t size)
{
	size_t space;
	char* free = _Free(&space);
	if (size > space)
		size = space;
	memcpy(free, bytes, size);
	_Filled(size);
	return size;
}


size_t
RawEventReader::PendingBytes() const
{
	return fBytes - fEventCount * kRecordSize;
}


// Drops the records handed out by the previous call, moves the partial one
// to the front, and returns the space after it.
char*
RawEventReader::_Free(size_t* size)
{
	char* start = reinterpret_cast<char*>(fBuffer.get());
	size_t pending = PendingBytes();
	if (fEventCount > 0 && pending > 0)
		memmove(start, start + fEventCount * kRecordSize, pending);
	fBytes = pending;
	fEventCount = 0;
	*size = fCapacity * kRecordSize - fBytes;
	return start + fBytes;
}


void
RawEventReader::_Filled(size_t size)
{
	fBytes += size;
	fEventCount = fBytes / kRecordSize;
}
