/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "RecordReader.h"
#include "StreamText.h"


namespace {


// Writes \a bytes into a pipe in two writes, cut at \a cut, and reads them
// back with a reader whose buffer holds only a few records, so that reads
// end in the middle of records wherever the cut and the buffer fall.
std::vector<InputRecord>
ReadThroughPipe(const std::vector<char>& bytes, size_t cut,
	size_t* partial)
{
	int pipeFDs[2];
	EXPECT_EQ(pipe(pipeFDs), 0);
	RecordReader reader(pipeFDs[0], 3 * sizeof(InputRecord) + 5);

	std::vector<InputRecord> records;
	auto drain = [&]() {
		while (true) {
			ssize_t count = reader.Read();
			if (count <= 0)
				return count;
			records.insert(records.end(), reader.Records(),
				reader.Records() + count);
			// Stop once the pipe is empty; reading on would block.
			int pending = 0;
			if (ioctl(pipeFDs[0], FIONREAD, &pending) != 0 || pending == 0)
				return (ssize_t)1;
		}
	};

	EXPECT_EQ(write(pipeFDs[1], bytes.data(), cut), (ssize_t)cut);
	if (cut > 0)
		drain();
	EXPECT_EQ(write(pipeFDs[1], bytes.data() + cut, bytes.size() - cut),
		(ssize_t)(bytes.size() - cut));
	close(pipeFDs[1]);
	while (drain() > 0)
		;
	close(pipeFDs[0]);
	*partial = reader.PartialBytes();
	return records;
}


TEST(RecordReader, RecordsCutAnywhereComeOutWhole)
{
	std::vector<InputRecord> stream = StreamRecords(
		"BTN_LEFT 1, REL_X 5 | REL_Y -3 | REL_WHEEL 1, REL_WHEEL_HI_RES 120");
	std::vector<char> bytes((const char*)stream.data(),
		(const char*)(stream.data() + stream.size()));

	for (size_t cut = 0; cut <= bytes.size(); cut++) {
		size_t partial;
		std::vector<InputRecord> records = ReadThroughPipe(bytes, cut,
			&partial);
		EXPECT_EQ(StreamText(records), StreamText(stream)) << "cut " << cut;
		EXPECT_EQ(partial, 0u) << "cut " << cut;
	}
}


TEST(RecordReader, BytesOfARecordCutShortAtTheEndAreLeftOver)
{
	std::vector<InputRecord> stream = StreamRecords("REL_X 1 | REL_X 2");
	std::vector<char> bytes((const char*)stream.data(),
		(const char*)(stream.data() + stream.size()));
	bytes.resize(bytes.size() - 7);

	size_t partial;
	std::vector<InputRecord> records = ReadThroughPipe(bytes, 30, &partial);
	EXPECT_EQ(records.size(), stream.size() - 1);
	EXPECT_EQ(partial, sizeof(InputRecord) - 7);
}


}	// namespace
