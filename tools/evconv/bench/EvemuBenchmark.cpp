/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


// The cost per event of each conversion unit, on a stream shaped like a
// mouse's: motion frames with a wheel notch and a click now and then.


#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

#include "EvemuText.h"
#include "RawEventReader.h"


static std::vector<input_event>
MouseStream(size_t frames)
{
	std::vector<input_event> events;
	for (size_t i = 0; i < frames; i++) {
		input_event event = {};
		event.input_event_sec = 1000 + (long)(i / 125);
		event.input_event_usec = (long)(i % 125) * 8000;
		event.type = EV_REL;
		event.code = REL_X;
		event.value = (int)(i % 7) - 3;
		events.push_back(event);
		event.code = REL_Y;
		event.value = -(int)(i % 11);
		events.push_back(event);
		if (i % 20 == 0) {
			event.code = REL_WHEEL_HI_RES;
			event.value = -120;
			events.push_back(event);
			event.code = REL_WHEEL;
			event.value = -1;
			events.push_back(event);
		}
		if (i % 50 == 0) {
			event.type = EV_KEY;
			event.code = BTN_LEFT;
			event.value = (int)(i / 50) % 2;
			events.push_back(event);
		}
		event.type = EV_SYN;
		event.code = SYN_REPORT;
		event.value = 0;
		events.push_back(event);
	}
	return events;
}


static const std::vector<input_event> gStream = MouseStream(10000);


static void
BM_FormatEvemuText(benchmark::State& state)
{
	for (auto _ : state) {
		std::string text = FormatEvemuText(gStream.data(), gStream.size());
		benchmark::DoNotOptimize(text.data());
	}
	state.SetItemsProcessed((int64_t)(state.iterations() * gStream.size()));
}
BENCHMARK(BM_FormatEvemuText);


static void
BM_ParseEvemuText(benchmark::State& state)
{
	const std::string text = FormatEvemuText(gStream.data(), gStream.size());
	std::vector<input_event> events;
	std::vector<std::string> errors;
	for (auto _ : state) {
		events.clear();
		ParseEvemuText(text, "bench", &events, &errors);
		benchmark::DoNotOptimize(events.data());
	}
	state.SetItemsProcessed((int64_t)(state.iterations() * gStream.size()));
	state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseEvemuText);


// Raw records handed over in pieces of the given size, as a pipe may.
static void
BM_RawEventReaderFeed(benchmark::State& state)
{
	const char* bytes = reinterpret_cast<const char*>(gStream.data());
	const size_t size = gStream.size() * sizeof(input_event);
	const size_t piece = (size_t)state.range(0);
	for (auto _ : state) {
		RawEventReader reader;
		size_t count = 0;
		for (size_t offset = 0; offset < size;) {
			size_t length = size - offset < piece ? size - offset : piece;
			offset += reader.Feed(bytes + offset, length);
			count += reader.CountEvents();
		}
		benchmark::DoNotOptimize(count);
	}
	state.SetItemsProcessed((int64_t)(state.iterations() * gStream.size()));
}
BENCHMARK(BM_RawEventReaderFeed)->Arg(24)->Arg(100)->Arg(65536);


BENCHMARK_MAIN();
