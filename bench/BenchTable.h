/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _BENCH_TABLE_H
#define _BENCH_TABLE_H


#include <string>
#include <vector>


// What a row's target is.
enum RowKind {
	kBuildsNothing,		// within 5 ns of a virtual call making the field
						// lookups the path needs, no allocation
	kBuildsEvents,		// within 1.3 times its floor, one allocation per event
	kShellChord,		// returns well under a millisecond
	kTraceGrowth,		// per-event cost within 1.3 times the shortest trace's
	kFrontendFrame		// an evdev frame through the Linux frontend, beside
						// the filter alone: no allocation for a frame that
						// goes on, at most one per event built
};


// One row of the closing table: the benchmark measuring the path and the one
// measuring its floor, by their registered names.
struct TableRow {
	std::string		label;
	std::string		cost;
	std::string		floor;
	RowKind			kind;
	std::string		floorContents;
		// what the floor does, in a few words
};


// Counter names the benchmarks report and the table reads.
#define kAllocationsCounter	"allocs"
	// allocations per iteration
#define kBuiltCounter		"built"
	// events built per iteration
#define kEventsCounter		"events"
	// incoming events per iteration, where that is not one


void RegisterPathBenchmarks(std::vector<TableRow>& rows);
void RegisterTraceBenchmarks(std::vector<TableRow>& rows);
void RegisterShellBenchmarks(std::vector<TableRow>& rows);
void RegisterFrameBenchmarks(std::vector<TableRow>& rows);


#endif	// _BENCH_TABLE_H
