/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * How long Filter() takes to return for a chord whose command is a shell
 * command that keeps running, through the real detached runner. The number
 * of commands started is fixed and small, so they do not pile up.
 */


#include <View.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchSupport.h"
#include "BenchTable.h"
#include "CountingAllocator.h"
#include "Tandemix.h"


namespace {

const int kShellIterations = 16;
const bigtime_t kCommandTime = 50000;
	// how long the command runs, in microseconds


void
BM_ShellChord(benchmark::State& state)
{
	SettingsScope scope;
	SetCommand(0, "sleep 0.05");
	BMessage input = MouseEvent(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON,
		BPoint(100, 100));
	BInputServerFilter* filter = instantiate_input_filter();

	BList outList;
	uint64 built = 0;
	double slowest = 0;
	uint64 allocations = AllocationCount();
	for (auto _ : state) {
		gState.old_buttons = 0;
		gState.old_internal_buttons = 0;
		auto start = std::chrono::steady_clock::now();
		filter_result result = filter->Filter(&input, &outList);
		auto end = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(result);
		built += DrainList(outList);
		slowest = std::max(slowest,
			std::chrono::duration<double, std::nano>(end - start).count());
	}
	allocations = AllocationCount() - allocations;

	state.counters[kAllocationsCounter] = benchmark::Counter(
		(double)allocations, benchmark::Counter::kAvgIterations);
	state.counters[kBuiltCounter] = benchmark::Counter((double)built,
		benchmark::Counter::kAvgIterations);
	state.counters["max_ns"] = slowest;

	delete filter;

	// Let the commands end before anything else is measured; the clock of
	// the benchmark stopped with the loop.
	snooze(2 * kCommandTime);
}

}	// namespace


void
RegisterShellBenchmarks(std::vector<TableRow>& rows)
{
	benchmark::RegisterBenchmark("Shell/sleep", &BM_ShellChord)
		->Iterations(kShellIterations)->Repetitions(3)->UseRealTime();
	rows.push_back(TableRow{ "shell chord (sleep 0.05)", "Shell/sleep",
		"Path/chord_click", kShellChord, "the click chord" });
}
