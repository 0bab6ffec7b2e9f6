/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// Seeded random sessions: random settings of every kind and long random
// event sequences, each event checked against the invariants. The same
// generator and checker run under the fuzzer; a session that fails here
// prints its seed and the whole event log.


#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EventSession.h"
#include "RecordingRunner.h"


namespace {


std::vector<uint8>
RandomBytes(uint32 seed, size_t size, uint8 flags)
{
	std::mt19937 random(seed);
	std::vector<uint8> bytes(size);
	for (uint8& byte : bytes)
		byte = (uint8)random();
	bytes[0] = flags;
	return bytes;
}


std::string
Replay(const std::vector<uint8>& bytes)
{
	EventSession session(bytes.data(), bytes.size(), true);
	session.Run();
	return session.Failure() + "\n" + session.Log();
}


TEST(RandomSequenceTest, SeededSessionsKeepEveryRule)
{
	int32 consistent = 0;
	int32 withCommands = 0;
	int32 swaps = 0;
	for (uint32 seed = 1; seed <= 600; seed++) {
		// Every other seed sends malformed events too; all draw settings.
		uint8 flags = kFlagSettings | (seed % 2 == 0 ? kFlagMalformed : 0)
			| (uint8)((seed / 2 % 4) << 2);
		std::vector<uint8> bytes = RandomBytes(seed, 4000, flags);
		EventSession session(bytes.data(), bytes.size());
		bool ok = session.Run();
		ASSERT_TRUE(ok) << "seed " << seed << ": " << Replay(bytes);
		if (session.StayedConsistent())
			consistent++;
		if (RecordedCommands::Count() > 0)
			withCommands++;
		swaps += session.Swaps();
	}
	// The generator must keep producing sessions the rest rule applies to,
	// chords that reach the shell runner, or the test proves little,
	EXPECT_GT(consistent, 250);
	EXPECT_GT(withCommands, 100);
	// and presses that release another button in the same report.
	EXPECT_GT(swaps, 1000);
}


// Times anywhere in the range of int64, and memory that runs out for the
// events the filter builds: every event goes on as it came, and every rule
// still holds.
TEST(RandomSequenceTest, WideClocksAndShortMemoryKeepEveryRule)
{
	for (uint32 seed = 1; seed <= 300; seed++) {
		uint8 flags = kFlagSettings | (seed % 2 == 0 ? kFlagMalformed : 0)
			| (seed % 3 != 0 ? kFlagWideClock : 0)
			| (seed % 3 != 1 ? kFlagShortMemory : 0);
		std::vector<uint8> bytes = RandomBytes(seed + 200000, 4000, flags);
		EventSession session(bytes.data(), bytes.size());
		ASSERT_TRUE(session.Run()) << "seed " << seed << ": "
			<< Replay(bytes);
	}
}


TEST(RandomSequenceTest, DefaultSettingsKeepEveryRule)
{
	for (uint32 seed = 1; seed <= 200; seed++) {
		std::vector<uint8> bytes = RandomBytes(seed + 100000, 3000, 0);
		EventSession session(bytes.data(), bytes.size());
		ASSERT_TRUE(session.Run()) << "seed " << seed << ": "
			<< Replay(bytes);
		ASSERT_TRUE(session.StayedConsistent());
	}
}


}	// namespace
