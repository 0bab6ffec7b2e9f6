/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The cost of one evdev frame through the Linux frontend's whole pipeline:
 * framing, the mouse events Haiku's driver would send, the input server
 * model with the filter, and the translation back into records, which are
 * then taken off the output queue as the program writes them. Each row
 * stands beside the filter's own cost for the same event, so that the
 * table shows what the frontend adds.
 */


#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "BenchTable.h"
#include "CountingAllocator.h"
#include "Pipeline.h"


namespace {

const bigtime_t kFrameTime = 1000000;


std::vector<InputRecord>
Frame(std::initializer_list<InputRecord> records)
{
	std::vector<InputRecord> frame(records);
	frame.push_back(MakeRecord(kFrameTime, EV_SYN, SYN_REPORT, 0));
	return frame;
}


InputRecord
Record(uint16 type, uint16 code, int32 value)
{
	return MakeRecord(kFrameTime, type, code, value);
}


struct MotionFrame {
	static const int32 kBuilt = 0;
	static std::vector<InputRecord> Before() { return {}; }
	static std::vector<std::vector<InputRecord> > Frames()
	{
		return { Frame({ Record(EV_REL, REL_X, 3), Record(EV_REL, REL_Y, -2) }) };
	}
};


struct DragScrollFrame {
	static const int32 kBuilt = 1;
	static std::vector<InputRecord> Before()
		{ return Frame({ Record(EV_KEY, BTN_MIDDLE, 1) }); }
	static std::vector<std::vector<InputRecord> > Frames()
	{
		return { Frame({ Record(EV_REL, REL_X, 4), Record(EV_REL, REL_Y, 2) }) };
	}
};


struct WheelFrame {
	static const int32 kBuilt = 1;
	static std::vector<InputRecord> Before() { return {}; }
	static std::vector<std::vector<InputRecord> > Frames()
	{
		return { Frame({ Record(EV_MSC, MSC_SCAN, 589825),
			Record(EV_REL, REL_WHEEL, 1), Record(EV_REL, REL_WHEEL_HI_RES,
				120) }) };
	}
};


// A press and its release, two frames, each replaced by the filter's own.
struct ClickFrames {
	static const int32 kBuilt = 1;
	static std::vector<InputRecord> Before() { return {}; }
	static std::vector<std::vector<InputRecord> > Frames()
	{
		return { Frame({ Record(EV_MSC, MSC_SCAN, 589825),
				Record(EV_KEY, BTN_LEFT, 1) }),
			Frame({ Record(EV_MSC, MSC_SCAN, 589825),
				Record(EV_KEY, BTN_LEFT, 0) }) };
	}
};


template<class Row>
void
BM_Frame(benchmark::State& state)
{
	SettingsScope scope;
	OutputQueue queue;
	Pipeline pipeline(&queue);
	for (const InputRecord& record : Row::Before())
		pipeline.Process(record);

	std::vector<std::vector<InputRecord> > frames = Row::Frames();
	size_t count;
	uint64 records = 0;
	uint64 allocations = 0;
	bool first = true;
	for (auto _ : state) {
		// Storage that grows to its size once, in the first round, is not
		// what a frame costs.
		uint64 before = AllocationCount();
		for (const std::vector<InputRecord>& frame : frames) {
			for (const InputRecord& record : frame)
				pipeline.Process(record);
		}
		const InputRecord* ready = queue.Ready(&count);
		benchmark::DoNotOptimize(ready);
		records += count;
		queue.TakeReady();
		if (!first)
			allocations += AllocationCount() - before;
		first = false;
	}

	int32 framesPerIteration = (int32)frames.size();
	uint64 iterations = state.iterations() > 1 ? state.iterations() - 1 : 1;
	state.counters[kAllocationsCounter] = benchmark::Counter(
		(double)allocations / iterations);
	state.counters[kBuiltCounter] = benchmark::Counter(
		(double)Row::kBuilt * framesPerIteration);
	state.counters[kEventsCounter] = benchmark::Counter(framesPerIteration);
	state.counters["records"] = benchmark::Counter((double)records,
		benchmark::Counter::kAvgIterations);
}


template<class Row>
void
Register(std::vector<TableRow>& rows, const char* key, const char* label,
	const char* filterAlone)
{
	std::string cost = std::string("Frame/") + key;
	benchmark::RegisterBenchmark(cost.c_str(), &BM_Frame<Row>);
	rows.push_back(TableRow{ label, cost, std::string("Path/") + filterAlone,
		kFrontendFrame, "the filter alone on its event" });
}

}	// namespace


void
RegisterFrameBenchmarks(std::vector<TableRow>& rows)
{
	Register<MotionFrame>(rows, "motion", "frame: motion goes on",
		"motion_plain");
	Register<DragScrollFrame>(rows, "drag_scroll", "frame: drag-scroll motion",
		"drag_scroll");
	Register<WheelFrame>(rows, "wheel", "frame: wheel, rescaled",
		"wheel_rescaled");
	Register<ClickFrames>(rows, "click", "frame: click, press or release",
		"chord_click");
}
