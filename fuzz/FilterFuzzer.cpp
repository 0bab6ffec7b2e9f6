/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// libFuzzer entry point: each input is a session of settings and events (see
// EventSession.h) run through the filter under the invariant checker, on a
// clock that may start anywhere in int64 and with memory that may run short
// for every event; at the end it reports how many events all the sessions
// fed the filter. A
// broken rule prints the rule, the decoded session up to it and aborts, so
// libFuzzer keeps the input as a crash file. Set TANDEMIX_FUZZ_LOG=1 to print
// the decoded session of every input run, for example of a crash file.


#include <stdio.h>
#include <stdlib.h>

#include "EventSession.h"


static uint64_t sEventsFed = 0;


// libFuzzer counts inputs; a session of one input is many events.
static void
ReportEventsFed()
{
	fprintf(stderr, "stat::events_fed:              %llu\n",
		(unsigned long long)sEventsFed);
}


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	atexit(&ReportEventsFed);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool sLogAll = getenv("TANDEMIX_FUZZ_LOG") != NULL;

	EventSession session(data, size, sLogAll);
	bool ok = session.Run();
	sEventsFed += session.Events();
	if (sLogAll)
		fprintf(stderr, "%s", session.Log().c_str());
	if (ok)
		return 0;

	EventSession again(data, size, true);
	again.Run();
	fprintf(stderr, "== broken invariant: %s\n== session:\n%s",
		session.Failure().c_str(), again.Log().c_str());
	abort();
}
