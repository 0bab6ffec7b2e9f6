/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Runs every benchmark, then prints one table: each path's cost per event,
 * its floor, their ratio, allocations and events built per event, and
 * whether the path meets its target.
 */


#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "BenchTable.h"


namespace {

// Registration fills the rows, each naming a cost and a floor benchmark; the reporter then files
// one Result per benchmark name while the library runs them, and PrintTable joins rows to results
// through those names. A row's names must therefore equal the name that ReportRuns rebuilds, or
// the row prints as not run. The exit status is 0 when all targets are met, 1 after a benchmark
// error, 2 for unrecognized arguments, and 3 for a missed target or a row without results.
struct Result {
	double							nanoseconds = 0;
		// per iteration
	std::map<std::string, double>	counters;
	bool							median = false;
};


// The factor that turns a time in the given unit into nanoseconds: 2.5 reported in microseconds
// becomes 2500.
double
NanosecondsPer(benchmark::TimeUnit unit)
{
	switch (unit) {
		case benchmark::kNanosecond:
			return 1;
		case benchmark::kMicrosecond:
			return 1e3;
		case benchmark::kMillisecond:
			return 1e6;
		case benchmark::kSecond:
			return 1e9;
	}
	return 1;
}


// Keeps the median of each benchmark's repetitions (or its only run) and
// says on the error stream what it is doing.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
	// Returning true lets the run go on; false would make the library run no benchmarks.
	virtual	bool				ReportContext(const Context&)
									{ return true; }
	virtual	void				ReportRuns(const std::vector<Run>& runs);

			const Result*		Find(const std::string& name) const;
			bool				Failed() const { return fFailed; }

private:
			std::map<std::string, Result> fResults;
			bool				fFailed = false;
};


void
CollectingReporter::ReportRuns(const std::vector<Run>& runs)
{
	for (const Run& run : runs) {
		// Without the options that the name carries, such as a fixed
		// iteration count.
		std::string name = run.run_name.function_name;
		// Arguments are part of the name a row looks up: function "F" with arguments "1000" is
		// filed as "F/1000".
		if (!run.run_name.args.empty())
			name += "/" + run.run_name.args;
		// A run that ended in an error, as when CheckFloor skips a benchmark, stores no result,
		// and it makes main() return 1.
		if (run.error_occurred) {
			fprintf(stderr, "%s: %s\n", name.c_str(),
				run.error_message.c_str());
			fFailed = true;
			continue;
		}

		bool median = run.run_type == Run::RT_Aggregate
			&& run.aggregate_name == "median";
		// Mean, deviation and other aggregates are ignored.
		if (run.run_type == Run::RT_Aggregate && !median)
			continue;

		Result& result = fResults[name];
		// A stored median is final against plain runs; without one, each later repetition replaces
		// the one before.
		if (result.median && !median)
			continue;
		result.median = median;
		// The library gives the time per iteration in the run's own unit, so it is scaled back to
		// nanoseconds here.
		result.nanoseconds = run.GetAdjustedRealTime()
			* NanosecondsPer(run.time_unit);
		// The entry may hold an earlier repetition's counters, which must not mix with this run's.
		result.counters.clear();
		for (const auto& counter : run.counters)
			result.counters[counter.first] = counter.second.value;
		if (median || run.repetitions <= 1)
			fprintf(stderr, "%-28s %12.1f ns\n", name.c_str(),
				result.nanoseconds);
	}
}


// The pointer leads into fResults, so it is valid only while the reporter lives. NULL means that
// no result was stored under the name.
const Result*
CollectingReporter::Find(const std::string& name) const
{
	auto found = fResults.find(name);
	return found == fResults.end() ? NULL : &found->second;
}


// A counter the benchmark did not report yields the fallback: 0 for amounts, but 1 where PerEvent
// divides by it.
double
Counter(const Result& result, const char* name, double fallback = 0)
{
	auto found = result.counters.find(name);
	return found == result.counters.end() ? fallback : found->second;
}


// Per incoming event: a trace runs many events in one iteration.
double
PerEvent(const Result& result, double value)
{
	return value / Counter(result, kEventsCounter, 1);
}


// Returns true only if every row has both results and meets its target.
bool
PrintTable(const std::vector<TableRow>& rows,
	const CollectingReporter& reporter)
{
	static const double kRatioTarget = 1.3;
	// A difference in nanoseconds, not a ratio: 6 ns against a floor of 2 ns is three times as
	// much, yet within the margin.
	static const double kNothingMargin = 5;
	static const double kShellTarget = 100000;
	static const double kShellSlowestTarget = 500000;
		// "well under a millisecond": a tenth of one typically, half of one
		// for the slowest call even on a loaded machine

	printf("%-34s %12s %10s %7s %12s %7s  %-10s  %s\n", "path", "cost ns",
		"floor ns", "ratio", "allocs/event", "built", "target met",
		"the floor is");

	bool allMet = true;
	for (const TableRow& row : rows) {
		const Result* cost = reporter.Find(row.cost);
		const Result* floor = reporter.Find(row.floor);
		// Also happens when the command line selects only some benchmarks; such a row counts as a
		// missed target.
		if (cost == NULL || floor == NULL) {
			printf("%-34s %12s\n", row.label.c_str(), "not run");
			allMet = false;
			continue;
		}

		double costTime = PerEvent(*cost, cost->nanoseconds);
		double floorTime = PerEvent(*floor, floor->nanoseconds);
		double ratio = costTime / floorTime;
		double allocations = PerEvent(*cost,
			Counter(*cost, kAllocationsCounter));
		double built = PerEvent(*cost, Counter(*cost, kBuiltCounter));

		bool met = false;
		std::string label = row.label;
		switch (row.kind) {
			case kBuildsNothing:
				met = costTime - floorTime <= kNothingMargin
					&& allocations == 0;
				break;
			case kBuildsEvents:
				// Allocating less than once per event built is fine: 3 events built allow up to 3
				// allocations.
				met = ratio <= kRatioTarget && allocations <= built;
				break;
			case kShellChord:
			{
				// The slowest call is compared as reported, not divided by the event count.
				double slowest = Counter(*cost, "max_ns");
				met = costTime < kShellTarget && slowest < kShellSlowestTarget;
				char text[64];
				snprintf(text, sizeof(text), ", max %.0f us",
					slowest / 1000);
				label += text;
				break;
			}
			case kTraceGrowth:
				met = ratio <= kRatioTarget && allocations <= built;
				break;
			// The ratio is shown but not judged, since the floor here is the filter alone, without
			// the frontend's work.
			case kFrontendFrame:
				met = allocations <= built;
				break;
		}
		allMet = allMet && met;

		printf("%-34s %12.1f %10.1f %7.2f %12.2f %7.2f  %-10s  %s\n",
			label.c_str(), costTime, floorTime, ratio, allocations, built,
			met ? "yes" : "no", row.floorContents.c_str());
	}

	printf("\nfloor: what the path's behaviour itself demands, as the last"
		" column says,\nin a virtual call as the input server makes one: the"
		" same events built and\nappended through the same layer, with every"
		" clock read the behaviour needs,\nthe field lookups it needs before it"
		" can build or let the event go on, and for\na chord the match of its"
		" command's keyword. Shell chord: against the click\nchord; trace:"
		" against the 1k trace; frame: an evdev frame through the whole\nLinux"
		" frontend, against the filter alone on its event.\nTargets: ratio <= %.1f; nothing built: within %.0f ns of the"
		" floor and no\nallocation; allocations <= events built; shell chord"
		" under %.0f us, its slowest\ncall under %.0f us.\n", kRatioTarget,
		kNothingMargin, kShellTarget / 1000, kShellSlowestTarget / 1000);
	return allMet;
}

}	// namespace


int
main(int argc, char** argv)
{
	std::vector<TableRow> rows;
	RegisterPathBenchmarks(rows);
	RegisterTraceBenchmarks(rows);
	RegisterShellBenchmarks(rows);
	RegisterFrameBenchmarks(rows);

	// Takes the options it knows out of argv, so that whatever remains can be reported as
	// unrecognized.
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 2;

	CollectingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();

	bool met = PrintTable(rows, reporter);
	return reporter.Failed() ? 1 : (met ? 0 : 3);
}
