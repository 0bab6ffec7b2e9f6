/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// pipeline_sink: the end of a measured pipeline, in place of cat > /dev/null:
// reads everything in large reads, as cat does, and tells how many bytes
// came and how long they took from the first to the last.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "Marker.h"
#include "RawEventReader.h"


static const char* const kProgram = "pipeline_sink";

// As many records as fill cat's 128 KiB buffer.
static const size_t kReadRecords = 128 * 1024 / sizeof(input_event);


static double
Now()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}


int
main(int argc, char** argv)
{
	CLI::App app("Reads raw input_event records from standard input to its "
		"end (or to the marker frame with --until-marker) and writes one "
		"line: bytes=N marker=0|1 seconds=S, S being the time from the "
		"first read that brought bytes to the last one.", kProgram);
	bool untilMarker = false;
	std::string resultPath;
	app.add_flag("--until-marker", untilMarker, "Stop after the marker "
		"frame (its SYN_REPORT included), for mux -i, which never ends");
	app.add_option("-o,--result", resultPath, "Write the line to this file "
		"instead of standard output");
	CLI11_PARSE(app, argc, argv);

	RawEventReader reader(kReadRecords);
	unsigned long long bytes = 0;
	double first = 0;
	double last = 0;
	bool markerSeen = false;
	bool done = false;
	int status = 0;

	while (!done) {
		RawEventReader::Status result = reader.Read(STDIN_FILENO);
		if (result == RawEventReader::kEndOfFile)
			break;
		if (result != RawEventReader::kData) {
			fprintf(stderr, "%s: cannot read: %s\n", kProgram,
				strerror(reader.Error()));
			status = 1;
			break;
		}
		last = Now();
		if (first == 0)
			first = last;

		size_t count = reader.CountEvents();
		if (!untilMarker) {
			bytes += count * sizeof(input_event);
			continue;
		}
		const input_event* records = reader.Events();
		for (size_t i = 0; i < count; i++) {
			bytes += sizeof(input_event);
			if (markerSeen && records[i].type == EV_SYN
				&& records[i].code == SYN_REPORT) {
				done = true;
				break;
			}
			if (IsMarker(records[i]))
				markerSeen = true;
		}
	}
	bytes += reader.PendingBytes();

	FILE* result = stdout;
	if (!resultPath.empty()) {
		result = fopen(resultPath.c_str(), "w");
		if (result == NULL) {
			fprintf(stderr, "%s: %s: %s\n", kProgram, resultPath.c_str(),
				strerror(errno));
			return 1;
		}
	}
	fprintf(result, "bytes=%llu marker=%d seconds=%.6f\n", bytes,
		markerSeen ? 1 : 0, last - first);
	if (result != stdout)
		fclose(result);
	return status;
}
