/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The program's loop in this process, on a fake clock: its input a regular
 * file, so that every read fills the reader, its output a regular file or a
 * large pipe read as slowly or as fast as a case wants.
 */


#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "MessageLog.h"
#include "OutputQueue.h"
#include "Pipeline.h"
#include "PipelineFixture.h"
#include "ShellSupport.h"
#include "StreamText.h"


namespace {


bigtime_t sNow;


bigtime_t
FakeClock()
{
	return sNow;
}


int64
RealMilliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// What goes out, whatever the loop does: the stream through a pipeline
// alone, everything taken at once.
std::vector<InputRecord>
PipelineOutput(const std::vector<InputRecord>& input,
	const TranslatorOptions& options)
{
	FilterState state = gState;
	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetOptions(options);
	pipeline.SetClock(&FakeClock);
	for (const InputRecord& record : input)
		pipeline.Process(record);
	pipeline.Finish();
	std::vector<size_t> gaps;
	std::vector<InputRecord> records = DrainQueue(&queue, &gaps);
	gState = state;
	return records;
}


/*!	The test's reader of a slow output pipe, on the test's thread between
	the loop's steps, in the loop's handling (CatchingUpReader) and, where
	the pipe has been full a while, on a thread of its own: a loop that
	waits for room in its output, as it must, then does not wait long,
	whatever the sizes of its reads and of the pipe. What they read is in
	the order read.
*/
class OutputReader {
public:
	OutputReader(int readEnd, int writeEnd)
		: fReadEnd(readEnd), fWriteEnd(writeEnd)
	{
		fThread = std::thread([this]() { _ReadWhenFull(); });
	}

	~OutputReader()
	{
		Stop();
	}

	void Stop()
	{
		fStop = true;
		if (fThread.joinable())
			fThread.join();
	}

	void ReadSome()
	{
		std::lock_guard<std::mutex> lock(fLock);
		_Read(16384);
	}

	void ReadAll()
	{
		std::lock_guard<std::mutex> lock(fLock);
		while (_Read(65536))
			;
	}

	std::string Taken()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fRead;
	}

private:
	bool _Read(size_t most)
	{
		char buffer[65536];
		ssize_t bytes = read(fReadEnd, buffer, most);
		if (bytes <= 0)
			return false;
		fRead.append(buffer, (size_t)bytes);
		return true;
	}

	void _ReadWhenFull()
	{
		int full = 0;
		while (!fStop) {
			usleep(1000);
			struct pollfd room = { fWriteEnd, POLLOUT, 0 };
			if (poll(&room, 1, 0) == 1) {
				full = 0;
				continue;
			}
			if (++full >= 5) {
				ReadSome();
				full = 0;
			}
		}
	}

	int					fReadEnd;
	int					fWriteEnd;
	std::mutex			fLock;
	std::string			fRead;
	std::atomic<bool>	fStop{false};
	std::thread			fThread;
};


// A reader of the output that now and then reads everything there is in
// the middle of the loop's handling, as a reader on another processor does:
// when the loop fills its queue again after a write that took a little,
// with no read of the input since it filled it last. (Where a read of the
// input filled it, the loop stops handling and writes; there it does not.)
class CatchingUpReader : public PipelineObserver {
public:
	CatchingUpReader(OutputQueue* queue, int input, OutputReader* reader)
		: fQueue(queue), fInput(input), fReader(reader) {}

	void FrameHandled(const InputRecord*, size_t, const InputRecord*,
		size_t) override
	{
		if (fQueue->CountRecords() < EventLoop::kMaxQueued)
			return;
		off_t read = lseek(fInput, 0, SEEK_CUR);
		bool again = read == fReadAtFull;
		fReadAtFull = read;
		if (!again)
			return;
		fReader->ReadAll();
		fCaughtUp++;
	}

	int					fCaughtUp = 0;

private:
	OutputQueue*		fQueue;
	int					fInput;
	OutputReader*		fReader;
	off_t				fReadAtFull = -1;
};


class EventLoopTest : public PipelineTest {
protected:
	enum Output { kFile, kSlowPipe };

	// Runs \a input from a regular file through the loop to its end. Each
	// step may wait at most kPatience ms: none has to wait long, since
	// the input is always ready and the output soon has room.
	void RunLoop(const std::vector<InputRecord>& input,
		const TranslatorOptions& options, Output output)
	{
		std::vector<InputRecord> expected = PipelineOutput(input, options);

		std::string inputPath = fFolder.File("input");
		int fd = open(inputPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
		ASSERT_GE(fd, 0);
		ASSERT_EQ(write(fd, input.data(), input.size() * sizeof(InputRecord)),
			(ssize_t)(input.size() * sizeof(InputRecord)));
		close(fd);
		int in = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
		ASSERT_GE(in, 0);

		int outPipe[2] = { -1, -1 };
		int out;
		std::string outputPath = fFolder.File("output");
		if (output == kFile)
			out = open(outputPath.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
		else {
			ASSERT_EQ(pipe2(outPipe, O_CLOEXEC | O_NONBLOCK), 0);
			// Room for a full queue and more, so that a reader that catches
			// up makes room for all of it at once.
			if (fcntl(outPipe[1], F_SETPIPE_SZ, 1 << 20) < (1 << 19)) {
				close(in);
				close(outPipe[0]);
				close(outPipe[1]);
				GTEST_SKIP() << "a pipe cannot hold 512 KiB here";
			}
			out = outPipe[1];
		}
		ASSERT_GE(out, 0);
		int signals[2];
		ASSERT_EQ(pipe2(signals, O_CLOEXEC | O_NONBLOCK), 0);
		int errors[2];
		ASSERT_EQ(pipe2(errors, O_CLOEXEC | O_NONBLOCK), 0);

		sNow = 1000000;
		OutputQueue queue;
		Pipeline pipeline(&queue);
		pipeline.SetOptions(options);
		pipeline.SetClock(&FakeClock);
		MessageLog log("tandemix-evdev");
		log.Open(errors[1]);
		EventLoop loop(&pipeline, &queue, &log);
		loop.SetClock(&FakeClock);
		loop.SetInput(in);
		loop.SetSignals(signals[0]);
		ASSERT_TRUE(loop.SetOutput(out));
		std::string written;
		std::unique_ptr<OutputReader> outputReader;
		if (output == kSlowPipe)
			outputReader.reset(new OutputReader(outPipe[0], outPipe[1]));
		CatchingUpReader reader(&queue, in, outputReader.get());
		if (output == kSlowPipe)
			pipeline.SetObserver(&reader);

		char buffer[16384];
		bool going = true;
		for (int step = 0; going && step < 1000000; step++) {
			if (output == kSlowPipe)
				outputReader->ReadSome();
			while (read(errors[0], buffer, sizeof(buffer)) > 0)
				;
			int64 start = RealMilliseconds();
			going = loop.Step(kPatience);
			ASSERT_LT(RealMilliseconds() - start, kPatience) << "step "
				<< step << " slept with work to do";
			sNow += 1000;
		}
		EXPECT_FALSE(going) << "the loop did not end";
		EXPECT_EQ(loop.Status(), 0);
		if (output == kSlowPipe) {
			EXPECT_GT(reader.fCaughtUp, 0) << "the queue was never full";
			outputReader->Stop();
			outputReader->ReadAll();
			written = outputReader->Taken();
			close(outPipe[0]);
		} else {
			lseek(out, 0, SEEK_SET);
			ssize_t bytes;
			while ((bytes = read(out, buffer, sizeof(buffer))) > 0)
				written.append(buffer, (size_t)bytes);
		}
		close(out);
		close(in);
		for (int end : { signals[0], signals[1], errors[0], errors[1] })
			close(end);

		ASSERT_EQ(written.size(), expected.size() * sizeof(InputRecord));
		EXPECT_EQ(memcmp(written.data(), expected.data(), written.size()), 0);
	}

	static constexpr int	kPatience = 2000;
	TempFolder				fFolder;
};


// A full queue that one write takes whole while the reader still holds
// records: the loop must go on handling them, not wait for input it does
// not read or output it has none of.
TEST_F(EventLoopTest, NeverSleepsWithRecordsItCouldHandle)
{
	// Each right click under the held left button clicks the middle one
	// sixteen times, with no gaps: far more records than came, so that one
	// reader's worth fills the queue while most of it waits, and the output,
	// a file, takes all at once.
	SetCommand(1, "TERTIARY_MOUSE_BUTTON 16");
	gSettings.swallowclick[1] = false;
	std::string clicks = "BTN_LEFT 1";
	for (int i = 0; i < 3000; i++)
		clicks += " | BTN_RIGHT 1 | BTN_RIGHT 0";
	clicks += " | BTN_LEFT 0";
	TranslatorOptions noGaps;
	noGaps.gap = 0;
	RunLoop(StreamRecords(clicks), noGaps, kFile);
	gSettings = kBuiltinSettings;

	// Motion, as a mouse sends it, into a pipe whose reader is slow until
	// the queue is full and then takes everything there is.
	std::vector<InputRecord> motion;
	for (int i = 0; i < 60000; i++) {
		bigtime_t time = 1000000 + (bigtime_t)i * 8;
		motion.push_back(MakeRecord(time, EV_REL, REL_X, 1));
		motion.push_back(MakeRecord(time, EV_REL, REL_Y, -1));
		motion.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
	}
	RunLoop(motion, TranslatorOptions(), kSlowPipe);
}



// The wheel that went ahead is taken back after a rest of the input, not of
// the output: while the output takes nothing for a second, with records
// read and not yet handled, nothing is taken back in front of them.
TEST_F(EventLoopTest, TakesTheWheelBackOnlyOnceEverythingReadIsHandled)
{
	// A tenth of a notch (half a notch goes out), then motion enough to
	// fill the queue, all in a third of a second of the input's time.
	std::vector<InputRecord> input = {
		MakeRecord(1000000, EV_REL, REL_WHEEL, 1),
		MakeRecord(1000000, EV_SYN, SYN_REPORT, 0),
	};
	for (int i = 1; i <= 40000; i++) {
		bigtime_t time = 1000000 + (bigtime_t)i * 8;
		input.push_back(MakeRecord(time, EV_REL, REL_X, 1));
		input.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
	}
	sNow = 1000000;
	std::vector<InputRecord> expected = PipelineOutput(input,
		TranslatorOptions());

	std::string inputPath = fFolder.File("input");
	int fd = open(inputPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, input.data(), input.size() * sizeof(InputRecord)),
		(ssize_t)(input.size() * sizeof(InputRecord)));
	close(fd);
	int in = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(in, 0);
	int out[2];
	ASSERT_EQ(pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
	int signals[2];
	ASSERT_EQ(pipe2(signals, O_CLOEXEC | O_NONBLOCK), 0);
	int errors[2];
	ASSERT_EQ(pipe2(errors, O_CLOEXEC | O_NONBLOCK), 0);

	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetClock(&FakeClock);
	MessageLog log("tandemix-evdev");
	log.Open(errors[1]);
	EventLoop loop(&pipeline, &queue, &log);
	loop.SetClock(&FakeClock);
	loop.SetInput(in);
	loop.SetSignals(signals[0]);
	ASSERT_TRUE(loop.SetOutput(out[1]));

	// The output is not read until the queue is full; then a second goes
	// by with the output still full.
	int step = 0;
	for (; step < 100 && queue.CountRecords() < EventLoop::kMaxQueued;
			step++)
		ASSERT_TRUE(loop.Step(0));
	ASSERT_GE(queue.CountRecords(), (size_t)EventLoop::kMaxQueued)
		<< "the queue never filled";
	sNow += 1000000;
	for (int i = 0; i < 10; i++)
		ASSERT_TRUE(loop.Step(0));

	std::string written;
	char buffer[65536];
	bool going = true;
	for (step = 0; going && step < 100000; step++) {
		ssize_t bytes;
		while ((bytes = read(out[0], buffer, sizeof(buffer))) > 0)
			written.append(buffer, (size_t)bytes);
		while (read(errors[0], buffer, sizeof(buffer)) > 0)
			;
		going = loop.Step(0);
	}
	EXPECT_FALSE(going) << "the loop did not end";
	ssize_t bytes;
	while ((bytes = read(out[0], buffer, sizeof(buffer))) > 0)
		written.append(buffer, (size_t)bytes);
	close(in);
	for (int end : { out[0], out[1], signals[0], signals[1], errors[0],
			errors[1] })
		close(end);

	std::vector<InputRecord> records(written.size() / sizeof(InputRecord));
	memcpy(records.data(), written.data(), records.size()
		* sizeof(InputRecord));
	ASSERT_EQ(records.size(), expected.size());
	EXPECT_EQ(StreamText(records), StreamText(expected));
}

}	// namespace
