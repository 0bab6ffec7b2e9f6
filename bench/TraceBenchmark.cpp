/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The cost per event over long traces of what a user does: pointer motion,
 * clicks, drag scrolling, chords, wheel turns with and without modifiers, key
 * presses and presses while Option is held. The traces are generated from a
 * fixed seed, so every run sees the same events; their per-event cost must
 * not grow with their length.
 */


#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "BenchTable.h"
#include "CountingAllocator.h"
#include "Tandemix.h"


namespace {

struct TraceEvent {
	uint32		what;
	int32		buttons;
	int32		modifiers;
	float		x;
	float		y;
};


// A small linear congruential generator: the same trace on every machine.
class TraceRandom {
public:
								TraceRandom(uint32 seed) : fState(seed) {}

			uint32				Next()
									{
										fState = fState * 1664525u
											+ 1013904223u;
										return fState >> 8;
									}
			int32				Between(int32 low, int32 high)
									{ return low + (int32)(Next()
										% (uint32)(high - low + 1)); }

private:
			uint32				fState;
};


class TraceBuilder {
public:
								TraceBuilder(uint32 seed)
									: fRandom(seed), fX(400), fY(300) {}

			std::vector<TraceEvent> Build(size_t length);

private:
			void				_Add(uint32 what, int32 buttons,
									int32 modifiers = 0)
									{ fEvents.push_back(TraceEvent{ what,
										buttons, modifiers, fX, fY }); }
			void				_Move(int32 buttons, int32 count,
									int32 step);
			void				_Click(int32 button);
			void				_Chord(int32 first, int32 second);
			void				_Wheel();
			void				_Keys();
			void				_BypassedClick();

			TraceRandom			fRandom;
			float				fX;
			float				fY;
			std::vector<TraceEvent> fEvents;
};


const int32 kButtons[] = {
	B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON
};


/*!	Whole gestures until the trace holds at least \a length events, so it
	ends with every button and modifier up and can run again as it is.
*/
std::vector<TraceEvent>
TraceBuilder::Build(size_t length)
{
	fEvents.clear();
	while (fEvents.size() < length) {
		int32 gesture = fRandom.Between(0, 99);
		if (gesture < 30)
			_Move(0, fRandom.Between(3, 20), 4);
		else if (gesture < 45)
			_Click(B_PRIMARY_MOUSE_BUTTON);
		else if (gesture < 50)
			_Click(B_SECONDARY_MOUSE_BUTTON);
		else if (gesture < 65) {
			// drag scrolling with the tertiary button
			_Add(B_MOUSE_DOWN, B_TERTIARY_MOUSE_BUTTON);
			_Move(B_TERTIARY_MOUSE_BUTTON, fRandom.Between(5, 30), 12);
			_Add(B_MOUSE_UP, 0);
		} else if (gesture < 75) {
			int32 first = kButtons[fRandom.Between(0, 2)];
			int32 second = kButtons[fRandom.Between(0, 2)];
			if (first != second)
				_Chord(first, second);
		} else if (gesture < 87)
			_Wheel();
		else if (gesture < 95)
			_Keys();
		else
			_BypassedClick();
	}
	return fEvents;
}


void
TraceBuilder::_Move(int32 buttons, int32 count, int32 step)
{
	for (int32 i = 0; i < count; i++) {
		fX += (float)fRandom.Between(-step, step);
		fY += (float)fRandom.Between(-step, step);
		_Add(B_MOUSE_MOVED, buttons);
	}
}


void
TraceBuilder::_Click(int32 button)
{
	_Add(B_MOUSE_DOWN, button);
	_Move(button, fRandom.Between(0, 3), 1);
	_Add(B_MOUSE_UP, 0);
}


void
TraceBuilder::_Chord(int32 first, int32 second)
{
	_Add(B_MOUSE_DOWN, first);
	_Move(first, fRandom.Between(0, 2), 1);
	_Add(B_MOUSE_DOWN, first | second);
	if (fRandom.Between(0, 1) == 0)
		_Add(B_MOUSE_UP, first);
	else
		_Add(B_MOUSE_UP, second);
	_Add(B_MOUSE_UP, 0);
}


void
TraceBuilder::_Wheel()
{
	int32 modifiers = 0;
	int32 choice = fRandom.Between(0, 3);
	if (choice == 1)
		modifiers = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	else if (choice == 2)
		modifiers = B_CONTROL_KEY | B_LEFT_CONTROL_KEY;

	if (modifiers != 0)
		_Add(B_MODIFIERS_CHANGED, 0, modifiers);
	int32 count = fRandom.Between(1, 8);
	for (int32 i = 0; i < count; i++) {
		fX = 0;
		fY = (float)fRandom.Between(-2, 2);
		_Add(B_MOUSE_WHEEL_CHANGED, 0, modifiers);
	}
	if (modifiers != 0)
		_Add(B_MODIFIERS_CHANGED, 0, 0);
	fX = 400;
	fY = 300;
}


void
TraceBuilder::_Keys()
{
	int32 count = fRandom.Between(1, 6);
	for (int32 i = 0; i < count; i++) {
		_Add(B_KEY_DOWN, 0);
		_Add(B_KEY_UP, 0);
	}
}


void
TraceBuilder::_BypassedClick()
{
	int32 option = B_OPTION_KEY | B_LEFT_OPTION_KEY;
	_Add(B_MODIFIERS_CHANGED, 0, option);
	_Add(B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, option);
	_Add(B_MOUSE_UP, 0, option);
	_Add(B_MODIFIERS_CHANGED, 0, 0);
}


// Reusable incoming events: each trace event fills in the fields of the one
// of its kind, without allocating, as a fresh event would carry them.
class TracePlayer {
public:
								TracePlayer();

			BMessage*			Fill(const TraceEvent& event);

private:
			BMessage			fPress;
			BMessage			fMouse;
			BMessage			fWheel;
			BMessage			fModifiers;
			BMessage			fKey;
};


TracePlayer::TracePlayer()
	:
	fPress(MouseEvent(B_MOUSE_DOWN, 0, BPoint(0, 0))),
	fMouse(MouseEvent(B_MOUSE_MOVED, 0, BPoint(0, 0))),
	fWheel(WheelEvent(0, 0)),
	fModifiers(ModifiersEvent(0)),
	fKey(KeyEvent(B_KEY_DOWN, 38, "a"))
{
}


BMessage*
TracePlayer::Fill(const TraceEvent& event)
{
	BMessage* message;
	switch (event.what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			message = event.what == B_MOUSE_DOWN ? &fPress : &fMouse;
			message->what = event.what;
			message->ReplacePoint("where", BPoint(event.x, event.y));
			message->ReplaceInt32("modifiers", event.modifiers);
			message->ReplaceInt32("buttons", event.buttons);
			break;
		case B_MOUSE_WHEEL_CHANGED:
			message = &fWheel;
			message->ReplaceFloat("be:wheel_delta_x", event.x);
			message->ReplaceFloat("be:wheel_delta_y", event.y);
			break;
		case B_MODIFIERS_CHANGED:
			message = &fModifiers;
			message->ReplaceInt32("modifiers", event.modifiers);
			break;
		default:
			message = &fKey;
			message->what = event.what;
			break;
	}
	message->ReplaceInt64("when", system_time());
	return message;
}


void
BM_Trace(benchmark::State& state)
{
	SettingsScope scope;
	// Keyword commands only: no shell commands in a trace.
	SetCommand(1, "SECONDARY_MOUSE_BUTTON");
	SetCommand(2, "TERTIARY_MOUSE_BUTTON_DOUBLE");
	SetCommand(4, "SYSMSG_PASTE");
	SetCommand(5, "KEY_CONTROL__38_99_1_99_c");
	gSettings.swallowclick[4] = false;
	gSettings.swallowclick[5] = false;

	std::vector<TraceEvent> trace
		= TraceBuilder(20260101).Build((size_t)state.range(0));
	TracePlayer player;
	BInputServerFilter* filter = instantiate_input_filter();
	benchmark::DoNotOptimize(filter);

	BList outList;
	uint64 built = 0;
	uint64 allocations = AllocationCount();
	for (auto _ : state) {
		gState = FilterState();
		for (const TraceEvent& event : trace) {
			filter_result result = filter->Filter(player.Fill(event),
				&outList);
			benchmark::DoNotOptimize(result);
			built += DrainList(outList);
		}
	}
	allocations = AllocationCount() - allocations;

	state.counters[kAllocationsCounter] = benchmark::Counter(
		(double)allocations, benchmark::Counter::kAvgIterations);
	state.counters[kBuiltCounter] = benchmark::Counter((double)built,
		benchmark::Counter::kAvgIterations);
	state.counters[kEventsCounter] = (double)trace.size();

	delete filter;
}

}	// namespace


void
RegisterTraceBenchmarks(std::vector<TableRow>& rows)
{
	const int kLengths[] = { 1000, 10000, 100000 };
	std::string shortest;
	for (int length : kLengths) {
		std::string name = "Trace/" + std::to_string(length);
		benchmark::RegisterBenchmark(name.c_str(), &BM_Trace)->Arg(length);
		if (shortest.empty())
			shortest = name + "/" + std::to_string(length);
		rows.push_back(TableRow{
			"trace of " + std::to_string(length / 1000) + "k events",
			name + "/" + std::to_string(length), shortest, kTraceGrowth,
			"the 1k trace, per event" });
	}
}
