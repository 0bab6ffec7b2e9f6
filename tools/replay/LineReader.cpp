/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "LineReader.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>


static const size_t kReadSize = 65536;


LineReader::LineReader(int descriptor, size_t maxLength)
	:
	fDescriptor(descriptor),
	fPosition(0),
	fMaxLength(maxLength),
	fError(0),
	fTooLong(false)
{
}


LineReader::LineReader(const std::string& text, size_t maxLength)
	:
	fDescriptor(-1),
	fBuffer(text),
	fPosition(0),
	fMaxLength(maxLength),
	fError(0),
	fTooLong(false)
{
}


bool
LineReader::ReadLine(std::string* line)
{
	line->clear();
	if (fTooLong)
		return false;
	while (true) {
		if (fPosition == fBuffer.size() && !_Fill())
			return fError == 0 && !line->empty();

		const char* start = fBuffer.data() + fPosition;
		size_t length = fBuffer.size() - fPosition;
		const char* end = static_cast<const char*>(memchr(start, '\n',
			length));
		size_t piece = end != NULL ? (size_t)(end - start) : length;
		if (piece > fMaxLength - line->size()) {
			line->clear();
			fTooLong = true;
			fBuffer.clear();
			fPosition = 0;
			fDescriptor = -1;
			return false;
		}
		line->append(start, piece);
		if (end != NULL) {
			fPosition += piece + 1;
			return true;
		}
		fPosition = fBuffer.size();
	}
}


/*!	Reads the next piece of the input into the buffer, which has been used
	up. False at the end of the input or when the read fails.
*/
bool
LineReader::_Fill()
{
	if (fDescriptor < 0)
		return false;

	fBuffer.resize(kReadSize);
	fPosition = 0;
	while (true) {
		ssize_t bytes = read(fDescriptor, &fBuffer[0], kReadSize);
		if (bytes < 0 && errno == EINTR)
			continue;
		if (bytes > 0) {
			fBuffer.resize((size_t)bytes);
			return true;
		}
		// Nothing more is read after the end or a failure.
		if (bytes < 0)
			fError = errno;
		fBuffer.clear();
		fDescriptor = -1;
		return false;
	}
}
