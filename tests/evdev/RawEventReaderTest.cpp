/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EventsEqual.h"
#include "RawEventReader.h"
#include "WriteAll.h"


namespace {

// Checks that RawEventReader gives back whole input_event records however their bytes are cut,
// whether handed over by Feed or read from a descriptor. Tests push the bytes of kEvents or
// similar records, append what each call yields to a vector through Collect before making the next
// call, and compare it with what went in. PendingBytes is checked alongside for the incomplete
// record at the end. The pipe tests also pin the status that Read returns, and that a signal does
// not end a waiting Read.
const input_event kEvents[] = {
	MakeEvent(10, 5, EV_MSC, MSC_SCAN, 589825),
	MakeEvent(10, 5, EV_KEY, BTN_MIDDLE, 1),
	MakeEvent(10, 5, EV_SYN, SYN_REPORT, 0),
	MakeEvent(10, 8000, EV_REL, REL_WHEEL, -1),
	MakeEvent(10, 8000, EV_REL, REL_WHEEL_HI_RES, -120),
	MakeEvent(10, 8000, EV_SYN, SYN_REPORT, 0),
};
const size_t kEventCount = std::size(kEvents);
const char* const kBytes = reinterpret_cast<const char*>(kEvents);
const size_t kByteCount = sizeof(kEvents);


class Pipe {
public:
	Pipe()
	{
		// ASSERT_EQ returns from the function on failure, which a constructor does not allow,
		// hence EXPECT_EQ.
		EXPECT_EQ(0, pipe(fFds));
	}

	~Pipe()
	{
		CloseWriteEnd();
		close(fFds[0]);
	}

	int ReadEnd() const { return fFds[0]; }
	int WriteEnd() const { return fFds[1]; }

	void Write(const char* bytes, size_t size)
	{
		// A failure here leaves only this method; the calling test goes on.
		ASSERT_TRUE(WriteAll(fFds[1], bytes, size)) << strerror(errno);
	}

	void CloseWriteEnd()
	{
		// Tests close this end early to bring about end of file, and the destructor calls this
		// again; the -1 keeps the descriptor from being closed twice.
		if (fFds[1] >= 0)
			close(fFds[1]);
		fFds[1] = -1;
	}

private:
	int		fFds[2];
};


void
Collect(const RawEventReader& reader, std::vector<input_event>* events)
{
	events->insert(events->end(), reader.Events(),
		reader.Events() + reader.CountEvents());
}


// Hands bytes to the reader through Feed, taking the records after each call
// as a caller must before the next one.
void
FeedAll(RawEventReader* reader, const char* bytes, size_t size,
	std::vector<input_event>* events)
{
	// Feed may take fewer bytes than it is offered, so the rest is offered again. With size 0 it
	// is not called at all.
	while (size > 0) {
		size_t taken = reader->Feed(bytes, size);
		// Taking nothing would make this loop run forever.
		ASSERT_GT(taken, 0u);
		Collect(*reader, events);
		bytes += taken;
		size -= taken;
	}
}


TEST(RawEventReaderTest, CarriesARecordSplitAtAnyByte)
{
	const std::vector<input_event> expected(kEvents, kEvents + kEventCount);
	// With room for 2 or 3 records, the six cannot pass in one call.
	for (size_t capacity : { (size_t)2, (size_t)3, RawEventReader::kDefaultCapacity }) {
		for (size_t split = 0; split <= kByteCount; split++) {
			SCOPED_TRACE("capacity " + std::to_string(capacity) + ", split at "
				+ std::to_string(split));
			RawEventReader reader(capacity);
			std::vector<input_event> events;
			FeedAll(&reader, kBytes, split, &events);
			// With records of 24 bytes, a split at 50 gives two events and leaves 50 % 24 = 2
			// bytes pending.
			EXPECT_EQ(split % sizeof(input_event), reader.PendingBytes());
			FeedAll(&reader, kBytes + split, kByteCount - split, &events);
			EXPECT_EQ(expected, events);
			EXPECT_EQ(0u, reader.PendingBytes());
		}
	}
}


TEST(RawEventReaderTest, TakesOneByteAtATime)
{
	RawEventReader reader;
	std::vector<input_event> events;
	// Collect runs after every byte, so a record still counted on the following call would show up
	// twice in events.
	for (size_t i = 0; i < kByteCount; i++)
		FeedAll(&reader, kBytes + i, 1, &events);
	EXPECT_EQ(std::vector<input_event>(kEvents, kEvents + kEventCount), events);
	EXPECT_EQ(0u, reader.PendingBytes());
}


TEST(RawEventReaderTest, ReadsAPipeSplitAtAnyByte)
{
	const std::vector<input_event> expected(kEvents, kEvents + kEventCount);
	for (size_t split = 0; split <= kByteCount; split++) {
		SCOPED_TRACE("split at " + std::to_string(split));
		Pipe pipe;
		RawEventReader reader;
		std::vector<input_event> events;
		// With nothing written and the write end open, Read would block.
		if (split > 0) {
			pipe.Write(kBytes, split);
			ASSERT_EQ(RawEventReader::kData, reader.Read(pipe.ReadEnd()));
			// A split inside the first record still gives kData, with no events: the status tells
			// that bytes came, not that a record is complete.
			EXPECT_EQ(split / sizeof(input_event), reader.CountEvents());
			EXPECT_EQ(split % sizeof(input_event), reader.PendingBytes());
			Collect(reader, &events);
		}
		pipe.Write(kBytes + split, kByteCount - split);
		// Without this the loop below would block on the empty pipe instead of reaching end of
		// file.
		pipe.CloseWriteEnd();
		RawEventReader::Status status;
		while ((status = reader.Read(pipe.ReadEnd())) == RawEventReader::kData)
			Collect(reader, &events);
		EXPECT_EQ(RawEventReader::kEndOfFile, status);
		EXPECT_EQ(0u, reader.CountEvents());
		EXPECT_EQ(expected, events);
		EXPECT_EQ(0u, reader.PendingBytes());
	}
}


// More records than fit in one read come in several, none lost.
TEST(RawEventReaderTest, ReadsAtMostItsCapacityAtATime)
{
	Pipe pipe;
	std::vector<input_event> stream;
	// The index goes into each record, so a lost, doubled or swapped one breaks the comparison.
	for (int i = 0; i < 10; i++)
		stream.push_back(MakeEvent(1, i, EV_REL, REL_X, i));
	pipe.Write(reinterpret_cast<const char*>(stream.data()),
		stream.size() * sizeof(input_event));
	pipe.CloseWriteEnd();

	RawEventReader reader(4);
	std::vector<size_t> counts;
	std::vector<input_event> events;
	while (reader.Read(pipe.ReadEnd()) == RawEventReader::kData) {
		counts.push_back(reader.CountEvents());
		Collect(reader, &events);
	}
	EXPECT_EQ(std::vector<size_t>({ 4, 4, 2 }), counts);
	EXPECT_EQ(stream, events);
}


TEST(RawEventReaderTest, KeepsTheBytesLeftOverAtTheEnd)
{
	Pipe pipe;
	pipe.Write(kBytes, kByteCount);
	pipe.Write(kBytes, 10);
	pipe.CloseWriteEnd();

	RawEventReader reader;
	std::vector<input_event> events;
	while (reader.Read(pipe.ReadEnd()) == RawEventReader::kData)
		Collect(reader, &events);
	EXPECT_EQ(std::vector<input_event>(kEvents, kEvents + kEventCount), events);
	// End of file does not discard the incomplete record, and reading once more changes nothing.
	EXPECT_EQ(10u, reader.PendingBytes());
	EXPECT_EQ(RawEventReader::kEndOfFile, reader.Read(pipe.ReadEnd()));
	EXPECT_EQ(10u, reader.PendingBytes());
}


TEST(RawEventReaderTest, ReportsAFailedRead)
{
	RawEventReader reader;
	EXPECT_EQ(RawEventReader::kError, reader.Read(-1));
	EXPECT_EQ(EBADF, reader.Error());
	EXPECT_EQ(0u, reader.CountEvents());
}


TEST(RawEventReaderTest, SaysWhenANonBlockingDescriptorHasNothing)
{
	Pipe pipe;
	// The write end stays open, so an empty pipe means "nothing yet" rather than end of file.
	ASSERT_EQ(0, fcntl(pipe.ReadEnd(), F_SETFL, O_NONBLOCK));
	RawEventReader reader;
	EXPECT_EQ(RawEventReader::kWouldBlock, reader.Read(pipe.ReadEnd()));
	pipe.Write(kBytes, sizeof(input_event) + 3);
	EXPECT_EQ(RawEventReader::kData, reader.Read(pipe.ReadEnd()));
	EXPECT_EQ(1u, reader.CountEvents());
	// Finding nothing must leave the 3 bytes of the second record in place.
	EXPECT_EQ(RawEventReader::kWouldBlock, reader.Read(pipe.ReadEnd()));
	EXPECT_EQ(3u, reader.PendingBytes());
}


// Changed by the handler on the reader's thread and read by the test on its own.
std::atomic<int> gSignalsCaught;


void
CountSignal(int)
{
	gSignalsCaught++;
}


// A signal arriving while the reader waits, with a handler installed
// without SA_RESTART, interrupts read(2); the reader goes on waiting.
TEST(RawEventReaderTest, GoesOnReadingAfterASignal)
{
	struct sigaction action = {};
	action.sa_handler = CountSignal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = 0;
	struct sigaction previous;
	ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));
	gSignalsCaught = 0;

	Pipe pipe;
	RawEventReader reader;
	std::atomic<bool> reading(true);
	RawEventReader::Status status = RawEventReader::kError;
	pthread_t readerThread = 0;
	std::atomic<bool> started(false);
	std::thread thread([&]() {
		// Stored before started is set, so the thread's ID is there once the loop below ends.
		readerThread = pthread_self();
		started = true;
		status = reader.Read(pipe.ReadEnd());
		reading = false;
	});
	while (!started)
		std::this_thread::yield();
	// The first signal may come before the thread has reached read(2), so up to five are sent, 20
	// ms apart. pthread_kill aims them at the reader's thread, where they can interrupt its wait.
	for (int i = 0; i < 5 && reading; i++) {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		pthread_kill(readerThread, SIGUSR1);
	}
	// Gives a Read that wrongly ends on the last signal time to clear the flag.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_TRUE(reading);
	// Ends the wait; without it join would hang.
	pipe.Write(kBytes, sizeof(input_event));
	thread.join();
	sigaction(SIGUSR1, &previous, NULL);

	// If no signal was caught, the test has shown nothing.
	EXPECT_GT(gSignalsCaught, 0);
	EXPECT_EQ(RawEventReader::kData, status);
	ASSERT_EQ(1u, reader.CountEvents());
	EXPECT_EQ(kEvents[0], reader.Events()[0]);
}

}	// namespace
