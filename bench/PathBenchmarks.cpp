/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The cost of one Filter() call on each event path, and that path's floor:
 * the work the behaviour itself demands, building and appending exactly the
 * events the path builds through the same message and list classes and
 * reading the clock as often as the behaviour must (every event's "when",
 * and a click's window), through a virtual call as the input server makes
 * one; it looks up the fields the path must read before it can build or let
 * the event go on (none for some), and a chord's floor matches the keyword
 * of its command. One iteration is one incoming event; a path that
 * changes the filter's state resets the few fields it touched before each
 * event, and its floor makes the same stores.
 */


#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <benchmark/benchmark.h>

#include <string.h>

#include "BenchSupport.h"
#include "BenchTable.h"
#include "CountingAllocator.h"
#include "Tandemix.h"


namespace {

const BPoint kPressPoint(100, 100);


void
FloorMouseEvent(BList* list, uint32 what, BPoint where, int32 modifiers,
	int32 buttons)
{
	BMessage* event = AppendFloorEvent(list, what);
	event->AddPoint("where", where);
	event->AddInt32("modifiers", modifiers);
	event->AddInt32("buttons", buttons);
}


void
FloorPress(BList* list, int32 buttons, int32 clicks)
{
	BMessage* event = AppendFloorEvent(list, B_MOUSE_DOWN);
	event->AddPoint("where", kPressPoint);
	event->AddInt32("modifiers", 0);
	event->AddInt32("buttons", buttons);
	event->AddInt32("clicks", clicks);
}


void
FloorWheel(BList* list, float deltaX, float deltaY)
{
	BMessage* event = AppendFloorEvent(list, B_MOUSE_WHEEL_CHANGED);
	event->AddFloat("be:wheel_delta_x", deltaX);
	event->AddFloat("be:wheel_delta_y", deltaY);
}


// Reads the clock as often as a click sequence must besides the "when" of
// its events: the window's "now", then the start of the new sequence.
void
FloorClickClock()
{
	benchmark::DoNotOptimize(system_time());
	benchmark::DoNotOptimize(system_time());
}


void
PressFromNothing()
{
	gState.old_buttons = 0;
	gState.old_internal_buttons = 0;
}


// The field lookups a path that builds nothing must make before it can let
// the event go on: its floor makes them too, through a virtual call.
inline void
LookUpInt32(const BMessage& event, const char* name)
{
	int32 value;
	event.FindInt32(name, &value);
	benchmark::DoNotOptimize(value);
}


inline void
LookUpPoint(const BMessage& event, const char* name)
{
	BPoint value;
	event.FindPoint(name, &value);
	benchmark::DoNotOptimize(value);
}


inline void
LookUpFloat(const BMessage& event, const char* name)
{
	float value;
	event.FindFloat(name, &value);
	benchmark::DoNotOptimize(value);
}


// What a press needs to be a chord with a command: its point, its buttons
// and, for the command's events, its modifiers.
inline void
LookUpPress(const BMessage& event, bool modifiers)
{
	LookUpPoint(event, "where");
	LookUpInt32(event, "buttons");
	if (modifiers)
		LookUpInt32(event, "modifiers");
}


// The match of a chord's command against its keyword, as a prefix.
inline void
MatchKeyword(const char* command, const char* keyword)
{
	benchmark::DoNotOptimize(strncmp(command, keyword, strlen(keyword)));
}


// A path's floor as a filter, called as the input server calls one: the
// lookups the path needs, and the events it builds.
template<class Path>
class FloorFilter : public BInputServerFilter {
public:
	virtual	filter_result		Filter(BMessage* message, BList* outList)
	{
		Path::Lookups(*message);
		if (Path::kBuilds)
			Path::Floor(outList);
		return B_DISPATCH_MESSAGE;
	}
};


// #pragma mark - paths


struct KeyPress {
	static const bool kBuilds = false;
	static void Lookups(const BMessage&) {}
	static void Setup() {}
	static BMessage Input() { return KeyEvent(B_KEY_DOWN, 38, "a"); }
	static void Prepare() {}
	static void Floor(BList*) {}
};


struct ModifierChange {
	static const bool kBuilds = false;
	static void Lookups(const BMessage& event) { LookUpInt32(event, "modifiers"); }
	static void Setup() {}
	static BMessage Input()
		{ return ModifiersEvent(B_SHIFT_KEY | B_LEFT_SHIFT_KEY); }
	static void Prepare() {}
	static void Floor(BList*) {}
};


struct WheelRescaled {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpFloat(event, "be:wheel_delta_x");
		LookUpFloat(event, "be:wheel_delta_y");
	}
	static void Setup() {}
	static BMessage Input() { return WheelEvent(0, 3); }
	static void Prepare() {}
	static void Floor(BList* list) { FloorWheel(list, 0, 0.3f); }
};


struct WheelUnchanged {
	static const bool kBuilds = false;
	static void Lookups(const BMessage&) {}
	static void Setup() { gSettings.factorsforwheel = false; }
	static BMessage Input() { return WheelEvent(0, 3); }
	static void Prepare() {}
	static void Floor(BList*) {}
};


struct MotionPlain {
	static const bool kBuilds = false;
	static void Lookups(const BMessage& event) { LookUpInt32(event, "buttons"); }
	static void Setup() {}
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_MOVED, 0, BPoint(150, 120)); }
	static void Prepare() {}
	static void Floor(BList*) {}
};


struct MotionBelowThreshold {
	static const bool kBuilds = false;
	static void Lookups(const BMessage& event)
	{
		LookUpInt32(event, "buttons");
		LookUpPoint(event, "where");
	}
	static void Setup()
	{
		gSettings.minscroll = 100;
		gState.mousedown = kPressPoint;
	}
	static BMessage Input()
	{
		return MouseEvent(B_MOUSE_MOVED, B_TERTIARY_MOUSE_BUTTON,
			BPoint(150, 120));
	}
	static void Prepare() {}
	static void Floor(BList*) {}
};


struct DragScroll {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpInt32(event, "buttons");
		LookUpPoint(event, "where");
	}
	static void Setup() { gState.mousedown = kPressPoint; }
	static BMessage Input()
	{
		return MouseEvent(B_MOUSE_MOVED, B_TERTIARY_MOUSE_BUTTON,
			BPoint(140, 120));
	}
	static void Prepare() {}
	static void Floor(BList* list) { FloorWheel(list, 4, 2); }
};


struct ChordClick {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpPress(event, true);
		MatchKeyword(gSettings.cmd[0], "PRIMARY_MOUSE_BUTTON");
	}
	static void Setup() {}
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, kPressPoint); }
	static void Prepare() { PressFromNothing(); }
	static void Floor(BList* list)
	{
		FloorClickClock();
		FloorPress(list, 1, 1);
	}
};


struct ChordDoubleClick {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpPress(event, true);
		MatchKeyword(gSettings.cmd[0], "PRIMARY_MOUSE_BUTTON_DOUBLE");
	}
	static void Setup() { SetCommand(0, "PRIMARY_MOUSE_BUTTON_DOUBLE"); }
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, kPressPoint); }
	static void Prepare() { PressFromNothing(); }
	static void Floor(BList* list)
	{
		FloorClickClock();
		FloorPress(list, 1, 1);
		FloorMouseEvent(list, B_MOUSE_UP, kPressPoint, 0, 0);
		FloorPress(list, 1, 2);
	}
};


struct SwallowedPress {
	static const bool kBuilds = false;
	static void Lookups(const BMessage& event)
	{
		LookUpPoint(event, "where");
		LookUpInt32(event, "buttons");
	}
	static void Setup() {}
	static BMessage Input()
	{
		return MouseEvent(B_MOUSE_DOWN, B_TERTIARY_MOUSE_BUTTON,
			kPressPoint);
	}
	static void Prepare() { PressFromNothing(); }
	static void Floor(BList*) {}
};


struct KeyStrokeChord {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpPress(event, true);
		MatchKeyword(gSettings.cmd[0], "KEY_");
	}
	static void Setup() { SetCommand(0, "KEY_CONTROL__38_99_1_99_c"); }
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, kPressPoint); }
	static void Prepare() { PressFromNothing(); }
	static void Floor(BList* list)
	{
		BMessage* event = AppendFloorEvent(list, B_MODIFIERS_CHANGED);
		event->AddInt32("modifiers", B_CONTROL_KEY);
		event->AddInt32("be:old_modifiers", 0);

		const uint32 keyEvents[] = { B_KEY_DOWN, B_KEY_UP };
		for (uint32 what : keyEvents) {
			event = AppendFloorEvent(list, what);
			event->AddInt32("modifiers", B_CONTROL_KEY);
			event->AddInt32("key", 38);
			event->AddInt32("raw_char", 99);
			event->AddInt8("byte", 99);
			event->AddString("bytes", "c");
			event->AddInt8("states", 0);
		}

		event = AppendFloorEvent(list, B_MODIFIERS_CHANGED);
		event->AddInt32("modifiers", 0);
		event->AddInt32("be:old_modifiers", B_CONTROL_KEY);
	}
};


struct ClipboardChord {
	static const bool kBuilds = true;
	// A press is a chord by its "buttons", and remembered at its "where";
	// its command is one keyword.
	static void Lookups(const BMessage& event)
	{
		LookUpPress(event, false);
		MatchKeyword(gSettings.cmd[0], "SYSMSG_COPY");
	}
	static void Setup() { SetCommand(0, "SYSMSG_COPY"); }
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, kPressPoint); }
	static void Prepare() { PressFromNothing(); }
	static void Floor(BList* list)
		{ AppendFloorEvent(list, B_COPY, -5)->AddInt32("index", 1); }
};


struct VirtualRelease {
	static const bool kBuilds = true;
	static void Lookups(const BMessage& event)
	{
		LookUpInt32(event, "buttons");
		LookUpPoint(event, "where");
		LookUpInt32(event, "modifiers");
	}
	static void Setup() { gState.mousedown = kPressPoint; }
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_UP, 0, kPressPoint); }
	static void Prepare()
	{
		gState.old_buttons = B_PRIMARY_MOUSE_BUTTON;
		gState.old_internal_buttons = B_PRIMARY_MOUSE_BUTTON;
	}
	static void Floor(BList* list)
		{ FloorMouseEvent(list, B_MOUSE_UP, kPressPoint, 0, 0); }
};


struct DroppedRelease {
	static const bool kBuilds = false;
	static void Lookups(const BMessage& event) { LookUpInt32(event, "buttons"); }
	static void Setup() {}
	static BMessage Input()
		{ return MouseEvent(B_MOUSE_UP, 0, kPressPoint); }
	static void Prepare()
	{
		// The release of a swallowed tertiary press.
		gState.old_buttons = B_TERTIARY_MOUSE_BUTTON;
		gState.old_internal_buttons = 0;
	}
	static void Floor(BList*) {}
};


// #pragma mark - benchmarks


void
ReportCounters(benchmark::State& state, uint64 allocations, uint64 built)
{
	state.counters[kAllocationsCounter] = benchmark::Counter(
		(double)allocations, benchmark::Counter::kAvgIterations);
	state.counters[kBuiltCounter] = benchmark::Counter((double)built,
		benchmark::Counter::kAvgIterations);
}


/*!	The path and its floor must leave the same events behind, or the floor
	measures something else.
*/
template<class Path>
bool
CheckFloor(benchmark::State& state, BInputServerFilter* filter,
	BMessage* input)
{
	BList outList;
	Path::Prepare();
	filter->Filter(input, &outList);
	std::string path = DescribeShape(outList);
	DrainList(outList);

	Path::Prepare();
	Path::Floor(&outList);
	std::string floor = DescribeShape(outList);
	DrainList(outList);

	if (path != floor) {
		state.SkipWithError(("floor builds " + floor + "but the path builds "
			+ path).c_str());
		return false;
	}
	if (Path::kBuilds == path.empty()) {
		state.SkipWithError("the path does not build what it should");
		return false;
	}
	return true;
}


template<class Path>
void
BM_Path(benchmark::State& state)
{
	SettingsScope scope;
	Path::Setup();
	BMessage input = Path::Input();
	BInputServerFilter* filter = instantiate_input_filter();
	benchmark::DoNotOptimize(filter);

	if (CheckFloor<Path>(state, filter, &input)) {
		BList outList;
		uint64 built = 0;
		uint64 allocations = AllocationCount();
		for (auto _ : state) {
			Path::Prepare();
			filter_result result = filter->Filter(&input, &outList);
			benchmark::DoNotOptimize(result);
			built += DrainList(outList);
		}
		ReportCounters(state, AllocationCount() - allocations, built);
	}

	delete filter;
}


template<class Path>
void
BM_Floor(benchmark::State& state)
{
	SettingsScope scope;
	Path::Setup();
	BMessage input = Path::Input();
	BInputServerFilter* filter = new FloorFilter<Path>;
	benchmark::DoNotOptimize(filter);

	BList outList;
	uint64 built = 0;
	uint64 allocations = AllocationCount();
	for (auto _ : state) {
		Path::Prepare();
		filter_result result = filter->Filter(&input, &outList);
		benchmark::DoNotOptimize(result);
		built += DrainList(outList);
	}
	ReportCounters(state, AllocationCount() - allocations, built);

	delete filter;
}


const char* const kEmptyCall = "an empty virtual call";
const char* const kOneLookup = "a virtual call, 1 field lookup";
const char* const kTwoLookups = "a virtual call, 2 field lookups";


template<class Path>
void
Register(std::vector<TableRow>& rows, const char* key, const char* label,
	const char* floorContents)
{
	std::string cost = std::string("Path/") + key;
	std::string floor = std::string("Floor/") + key;
	benchmark::RegisterBenchmark(cost.c_str(), &BM_Path<Path>);
	benchmark::RegisterBenchmark(floor.c_str(), &BM_Floor<Path>);
	rows.push_back(TableRow{ label, cost, floor,
		Path::kBuilds ? kBuildsEvents : kBuildsNothing, floorContents });
}

}	// namespace


void
RegisterPathBenchmarks(std::vector<TableRow>& rows)
{
	Register<KeyPress>(rows, "key_press", "key press (passes on)", kEmptyCall);
	Register<ModifierChange>(rows, "modifiers", "modifier change", kOneLookup);
	Register<WheelRescaled>(rows, "wheel_rescaled", "wheel, rescaled",
		"1 event of 3 fields, 1 clock read, 2 field lookups");
	Register<WheelUnchanged>(rows, "wheel_unchanged", "wheel, passes on",
		kEmptyCall);
	Register<MotionPlain>(rows, "motion_plain", "motion, no button held",
		kOneLookup);
	Register<MotionBelowThreshold>(rows, "motion_below",
		"motion below threshold", kTwoLookups);
	Register<DragScroll>(rows, "drag_scroll", "drag-scroll motion",
		"1 event of 3 fields, 1 clock read, 2 field lookups");
	Register<ChordClick>(rows, "chord_click", "chord press, click",
		"1 event of 5 fields, 3 clock reads, 3 field lookups, 1 keyword");
	Register<ChordDoubleClick>(rows, "chord_double", "chord press, double",
		"3 events, 5 clock reads, 3 field lookups, 1 keyword");
	Register<SwallowedPress>(rows, "swallowed_press", "swallowed press",
		kTwoLookups);
	Register<KeyStrokeChord>(rows, "key_stroke", "key-stroke chord",
		"4 events, 4 clock reads, 3 field lookups, 1 keyword");
	Register<ClipboardChord>(rows, "clipboard", "clipboard chord",
		"1 event of 2 fields, 1 clock read, 2 field lookups, 1 keyword");
	Register<VirtualRelease>(rows, "virtual_release",
		"release of virtual button",
		"1 event of 4 fields, 1 clock read, 3 field lookups");
	Register<DroppedRelease>(rows, "dropped_release", "release, dropped",
		kOneLookup);
}
