/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// pipeline_latency_reader: the end of the latency pipeline: takes the time
// each record arrives and tells how long after its time stamp (written by
// pipeline_paced_writer) that was.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RawEventReader.h"


// Measures how late records reach standard input and writes one summary line once the input ends.
// Each read that brings data gets a single arrival time, shared by all its records. A record is
// then counted as foreign, skipped as warm-up, or has its latency kept; the kept ones are sorted
// at the end for the percentiles. Stamps have to come from CLOCK_MONOTONIC, or the differences
// mean nothing.
static const char* const kProgram = "pipeline_latency_reader";

// A stamp this far in the past did not come from the writer.
static const int64_t kImplausible = 10LL * 1000000000;


static double
Percentile(const std::vector<int64_t>& sorted, double fraction)
{
	if (sorted.empty())
		return 0;
	// The nearest rank, rounded: of 1000 values, 0.99 gives 989.51, so index 989. The values are
	// nanoseconds, the result microseconds.
	size_t index = (size_t)(fraction * (double)(sorted.size() - 1) + 0.5);
	return (double)sorted[index] / 1000.0;
}


int
main(int argc, char** argv)
{
	CLI::App app("Reads raw input_event records from standard input to its "
		"end, as uinput would, and writes one line: records=, frames= "
		"(SYN_REPORTs), skipped= (records of the warm-up), p50_us=, p99_us=, "
		"p999_us=, max_us= (arrival time less time stamp, of the records "
		"after the warm-up), foreign= (records whose stamp is in the future "
		"or more than 10 s old: not the writer's).", kProgram);
	int warmUp = 100;
	std::string resultPath;
	app.add_option("--warm-up", warmUp, "Milliseconds of stamps, from the "
		"first, left out of the figures: the pipeline's first frames meet "
		"cold caches and page faults")
		->check(CLI::NonNegativeNumber);
	app.add_option("-o,--result", resultPath, "The file for the line")
		->required();
	CLI11_PARSE(app, argc, argv);

	RawEventReader reader;
	std::vector<int64_t> latencies;
	// Room for 1048576 latencies, so that up to there no reallocation delays the reads being
	// timed.
	latencies.reserve(1 << 20);
	long long records = 0;
	long long frames = 0;
	long long skipped = 0;
	long long foreign = 0;
	int64_t firstStamp = -1;

	for (;;) {
		RawEventReader::Status status = reader.Read(STDIN_FILENO);
		if (status == RawEventReader::kEndOfFile)
			break;
		if (status != RawEventReader::kData) {
			fprintf(stderr, "%s: cannot read: %s\n", kProgram,
				strerror(reader.Error()));
			return 1;
		}
		// Taken before the loop, so the work on the records does not count as latency.
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		int64_t arrival = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;

		const input_event* events = reader.Events();
		for (size_t i = 0; i < reader.CountEvents(); i++) {
			const input_event& record = events[i];
			records++;
			if (record.type == EV_SYN && record.code == SYN_REPORT)
				frames++;
			int64_t stamp = (int64_t)record.input_event_sec * 1000000000
				+ (int64_t)record.input_event_usec * 1000;
			int64_t latency = arrival - stamp;
			// Tested before firstStamp is set: a foreign record must not decide where the warm-up
			// begins.
			if (latency < 0 || latency > kImplausible) {
				foreign++;
				continue;
			}
			if (firstStamp < 0)
				firstStamp = stamp;
			// By stamp, not arrival: with 100 ms, a record stamped 99 ms after the first is
			// skipped, one at 100 ms is kept.
			if (stamp - firstStamp < (int64_t)warmUp * 1000000) {
				skipped++;
				continue;
			}
			latencies.push_back(latency);
		}
	}

	// Percentile() and the maximum, taken from back(), both need ascending order.
	std::sort(latencies.begin(), latencies.end());
	FILE* result = fopen(resultPath.c_str(), "w");
	if (result == NULL) {
		fprintf(stderr, "%s: %s: %s\n", kProgram, resultPath.c_str(),
			strerror(errno));
		return 1;
	}
	fprintf(result, "records=%lld frames=%lld skipped=%lld p50_us=%.1f "
		"p99_us=%.1f p999_us=%.1f max_us=%.1f foreign=%lld\n", records,
		frames, skipped, Percentile(latencies, 0.50),
		Percentile(latencies, 0.99), Percentile(latencies, 0.999),
		latencies.empty() ? 0.0 : (double)latencies.back() / 1000.0,
		foreign);
	fclose(result);
	return 0;
}
