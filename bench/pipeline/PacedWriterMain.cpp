/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// pipeline_paced_writer: a mouse at a steady report rate for the latency
// measurement: one frame a period, each written with one write(2), each
// record stamped with CLOCK_MONOTONIC at the moment its frame is written.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MouseSession.h"
#include "WriteAll.h"


// Plays a plain mouse stream in real time: main fixes a schedule from one clock reading, then for
// each frame sleeps until it is due, replaces its stamps, writes it and counts. Records go to
// standard output and the totals to the result file, which is opened after the last frame, so a
// failed write leaves that file untouched.
static const char* const kProgram = "pipeline_paced_writer";


static int64_t
Nanoseconds(const struct timespec& time)
{
	return (int64_t)time.tv_sec * 1000000000 + time.tv_nsec;
}


int
main(int argc, char** argv)
{
	CLI::App app("Writes frames of a mouse in use (motion, wheel and single "
		"clicks, nothing a filter answers with gaps of its own) to standard "
		"output at a fixed rate, each record's time the CLOCK_MONOTONIC time "
		"of the write, and one line to the result: frames=, records=, "
		"scans= (MSC_SCAN records among them), late= (frames written more "
		"than a period after their time).", kProgram);
	int rate = 1000;
	double seconds = 5;
	int leadIn = 300;
	std::string resultPath;
	app.add_option("--rate", rate, "Frames per second")
		->check(CLI::Range(1, 100000));
	app.add_option("--seconds", seconds, "How long to write")
		->check(CLI::PositiveNumber);
	app.add_option("--lead-in", leadIn, "Milliseconds to wait before the "
		"first frame, while the pipeline starts")
		->check(CLI::NonNegativeNumber);
	app.add_option("-o,--result", resultPath, "The file for the line")
		->required();
	CLI11_PARSE(app, argc, argv);

	// With the signal ignored, a reader that goes away makes the write fail with EPIPE, so the
	// program ends with a message and status 1.
	signal(SIGPIPE, SIG_IGN);
	// Wake up when asked, not up to 50 µs later.
	prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);

	const int64_t period = 1000000000LL / rate;
	// The session takes microseconds: at 8000 frames a second the period is 125000 ns and the
	// interval 125.
	MouseSession mouse(MouseSession::kPlain, period / 1000, true);
	int64_t frames = (int64_t)(seconds * rate);

	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	int64_t first = Nanoseconds(start) + (int64_t)leadIn * 1000000;
	long long records = 0;
	long long scans = 0;
	long long late = 0;
	std::vector<input_event> frame;

	// Goes on past the requested count until nothing is held down, so the stream does not stop
	// inside a click.
	for (int64_t i = 0; i < frames || !mouse.AtRest(); i++) {
		frame = mouse.NextFrame();
		// Counted from the first frame, not from the last write, so delays do not add up: after a
		// stall the overdue frames go out without sleeping.
		int64_t due = first + i * period;
		struct timespec wake = { (time_t)(due / 1000000000),
			(long)(due % 1000000000) };
		// Returns the error rather than setting errno; the absolute time lets a retry after a
		// signal still wake at the due time.
		while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, NULL)
				== EINTR) {
		}

		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		if (Nanoseconds(now) - due > period)
			late++;
		for (input_event& record : frame) {
			record.input_event_sec = now.tv_sec;
			record.input_event_usec = now.tv_nsec / 1000;
			if (record.type == EV_MSC && record.code == MSC_SCAN)
				scans++;
		}
		if (!WriteAll(STDOUT_FILENO, frame.data(),
				frame.size() * sizeof(input_event))) {
			fprintf(stderr, "%s: cannot write: %s\n", kProgram,
				strerror(errno));
			return 1;
		}
		records += (long long)frame.size();
	}

	FILE* result = fopen(resultPath.c_str(), "w");
	if (result == NULL) {
		fprintf(stderr, "%s: %s: %s\n", kProgram, resultPath.c_str(),
			strerror(errno));
		return 1;
	}
	fprintf(result, "frames=%lld records=%lld scans=%lld late=%lld\n",
		(long long)mouse.Counts().frames, records, scans, late);
	fclose(result);
	return 0;
}
