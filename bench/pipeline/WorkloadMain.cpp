/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// pipeline_workload: writes the made-up input streams the pipeline
// benchmark sends through cat, caps2esc and tandemix-evdev, as raw records,
// and describes what went into each.


#include <CLI/CLI.hpp>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyboardSession.h"
#include "Marker.h"
#include "MouseSession.h"
#include "WriteAll.h"


static const char* const kProgram = "pipeline_workload";

static const char* const kDescription =
	"Writes a workload of the pipeline benchmark as raw input_event "
	"records: motion (a 1000 Hz mouse moving all the time, REL_X, REL_Y and "
	"SYN_REPORT in every frame), session (a 1000 Hz mouse in a day's use: "
	"mostly motion, some wheel, clicks, drags and chords), wheel (a notched "
	"hi-res wheel turned all the time, a notch a frame), drag (the middle "
	"button held for long movements: drag scrolling), plain (motion, "
	"wheel and single clicks only), keyboard (typing with Control and "
	"Shift), or marker (the frame that ends a run through mux). The same "
	"options always write the same records. Prints what it wrote, a "
	"key=value line each.";


// Main handles "marker" before calling this, and its option check rejects unknown kinds, so the
// fall-through at the end is reached with "keyboard" alone. A kind added to that check needs a
// branch here too, or it silently yields typing. The caller owns the stream.
static std::unique_ptr<EventStream>
MakeStream(const std::string& kind, uint64_t seed)
{
	// 1000 is the microseconds between frames. Motion, wheel and drag pass true, for a frame every
	// interval even at rest; session and plain pass false and have idle time, so the same number
	// of records spans more seconds.
	if (kind == "motion") {
		return std::unique_ptr<EventStream>(new MouseSession(
			MouseSession::kMotionOnly, 1000, true, seed));
	}
	if (kind == "session") {
		return std::unique_ptr<EventStream>(new MouseSession(
			MouseSession::kSession, 1000, false, seed));
	}
	if (kind == "wheel") {
		return std::unique_ptr<EventStream>(new MouseSession(
			MouseSession::kWheelOnly, 1000, true, seed));
	}
	if (kind == "drag") {
		return std::unique_ptr<EventStream>(new MouseSession(
			MouseSession::kDragOnly, 1000, true, seed));
	}
	if (kind == "plain") {
		return std::unique_ptr<EventStream>(new MouseSession(
			MouseSession::kPlain, 1000, false, seed));
	}
	return std::unique_ptr<EventStream>(new KeyboardSession(seed));
}


int
main(int argc, char** argv)
{
	CLI::App app(kDescription, kProgram);
	std::string kind;
	std::string path;
	// For motion, with three records a frame and a frame a millisecond, the default makes a
	// million frames, about 1000 seconds of stamps.
	uint64_t records = 3000000;
	uint64_t seed = 13;
	app.add_option("kind", kind, "motion, session, wheel, drag, plain, "
		"keyboard or marker")
		->required()
		->check(CLI::IsMember({ "motion", "session", "wheel", "drag", "plain",
			"keyboard", "marker" }));
	app.add_option("-o,--output", path, "The file to write")->required();
	app.add_option("-n,--records", records, "At least this many records; "
		"the stream ends at the first frame after them with nothing held "
		"down");
	double seconds = 0;
	app.add_option("--seconds", seconds, "At least this many seconds of "
		"time stamps too (a keyboard that types as long as a mouse moves)")
		->check(CLI::NonNegativeNumber);
	app.add_option("--seed", seed, "Another seed makes another stream of "
		"the same kind");
	// Returns from main on a bad option or --help, before the output file is opened and truncated.
	CLI11_PARSE(app, argc, argv);

	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
		0644);
	if (fd < 0) {
		fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(),
			strerror(errno));
		return 1;
	}

	std::vector<input_event> buffer;
	bool written = true;
	// The marker takes no account of --records, --seconds or --seed. Its stamp lies 1,000,000
	// seconds, about 11.6 days, after kStreamStart.
	if (kind == "marker") {
		// Later than anything the other streams hold.
		buffer = MarkerFrame(kStreamStart + 1000000LL * 1000000);
		written = WriteAll(fd, buffer.data(),
			buffer.size() * sizeof(input_event));
		printf("records=%zu\n", buffer.size());
	} else {
		std::unique_ptr<EventStream> stream = MakeStream(kind, seed);
		// -1 means no frame has been made yet; the first frame's stamp replaces it.
		int64_t first = -1;
		int64_t last = 0;
		const int64_t span = (int64_t)(seconds * 1e6);
		// Goes on while any one goal is unmet: records, time span, or nothing held down. Without
		// --seconds the span is 0 and that test never holds the loop. A failed write ends it at
		// once.
		while (written && (stream->Counts().records < records
				|| last - first < span || !stream->AtRest())) {
			const std::vector<input_event>& frame = stream->NextFrame();
			// The frame's closing record gives its time in microseconds: 12 s and 345 us make
			// 12000345.
			last = (int64_t)frame.back().input_event_sec * 1000000
				+ frame.back().input_event_usec;
			if (first < 0)
				first = last;
			buffer.insert(buffer.end(), frame.begin(), frame.end());
			// Written in batches of whole frames. The size is tested after a frame is appended, so
			// a batch can run slightly past 65536 records.
			if (buffer.size() >= 65536) {
				written = WriteAll(fd, buffer.data(),
					buffer.size() * sizeof(input_event));
				buffer.clear();
			}
		}
		// The last, partial batch; skipped after a failed write.
		if (written && !buffer.empty()) {
			written = WriteAll(fd, buffer.data(),
				buffer.size() * sizeof(input_event));
		}

		const StreamCounts& counts = stream->Counts();
		printf("records=%llu\nframes=%llu\nscans=%llu\n"
			"motion_frames=%llu\nwheel_frames=%llu\nbutton_frames=%llu\n"
			"key_frames=%llu\nseconds=%.1f\n",
			(unsigned long long)counts.records,
			(unsigned long long)counts.frames,
			(unsigned long long)counts.scans,
			(unsigned long long)counts.motionFrames,
			(unsigned long long)counts.wheelFrames,
			(unsigned long long)counts.buttonFrames,
			(unsigned long long)counts.keyFrames,
			(double)(last - first) / 1e6);
		// Activity names can hold spaces, as in "double click", so a line's key ends at the equals
		// sign, not at a blank.
		for (const auto& activity : stream->Activities()) {
			printf("activity.%s=%llu\n", activity.first.c_str(),
				(unsigned long long)activity.second);
		}
	}

	// Some file systems report a write error only at close, so its result counts too. The counts
	// are already printed by now: only the exit status tells whether the file is complete.
	if (!written || close(fd) != 0) {
		fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(),
			strerror(errno));
		return 1;
	}
	return 0;
}
