/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The filter when memory runs out: the input server catches nothing around
 * Filter() or instantiate_input_filter(), so nothing may be thrown. For
 * every event that builds events, each allocation in turn fails: the event
 * then goes on unchanged, nothing is left in the out list, and applications
 * are owed nothing the filter forgets. Needs the stand-in BMessage, whose
 * allocations a test can make fail.
 */


#include "FilterFixture.h"

#include <PlatformHooks.h>

#include <atomic>
#include <functional>
#include <new>


namespace {

std::atomic<bool> sFailNothrowNew(false);

}	// namespace


// The program's std::nothrow operator new, so that a test can make it fail;
// otherwise it is the standard one.
void*
operator new(size_t size, const std::nothrow_t&) noexcept
{
	if (sFailNothrowNew.load())
		return NULL;
	try {
		return ::operator new(size);
	} catch (...) {
		return NULL;
	}
}


namespace {


class OutOfMemoryTest : public FilterTest {
public:
	using FilterTest::Run;

protected:
	void TearDown() override
	{
		set_message_allocation_failure(-1);
		FilterTest::TearDown();
	}

	// Runs \a event with only the first \a successes messages allocated.
	FilterOutput RunFailingAfter(const BMessage& event, int32 successes)
	{
		BMessage incoming(event);
		BList outList;
		FilterOutput output;
		set_message_allocation_failure(successes);
		output.result = fFilter.Filter(&incoming, &outList);
		set_message_allocation_failure(-1);
		for (int32 i = 0; i < outList.CountItems(); i++) {
			output.events.emplace_back(
				static_cast<BMessage*>(outList.ItemAt(i)));
		}
		EXPECT_EQ(Describe(incoming), Describe(event));
		return output;
	}
};


struct MemoryCase {
	const char*	name;
	std::function<void(OutOfMemoryTest*)> setUp;
		// settings and the events before
	BMessage	event;
	size_t		built;
		// the events it builds when memory is there
	std::function<void(const FilterState& before)> check;
		// the state after a failure
};


TEST_F(OutOfMemoryTest, EveryFailedAllocationLetsTheEventGoOnUnchanged)
{
	const BPoint point(100, 100);
	const MemoryCase cases[] = {
		{ "a press that clicks the secondary button",
			[](OutOfMemoryTest*) {},
			Down(B_SECONDARY_MOUSE_BUTTON, point), 1,
			[](const FilterState& before) {
				// Applications see the press: they are owed its release.
				EXPECT_EQ(gState.bypassed_buttons, B_SECONDARY_MOUSE_BUTTON);
				EXPECT_EQ(gState.old_internal_buttons,
					before.old_internal_buttons);
			} },
		{ "a triple click",
			[](OutOfMemoryTest*) {
				SetCommand(3, "SECONDARY_MOUSE_BUTTON3");
			},
			Down(B_SECONDARY_MOUSE_BUTTON, point), 5,
			[](const FilterState&) {
				EXPECT_EQ(gState.bypassed_buttons, B_SECONDARY_MOUSE_BUTTON);
				EXPECT_EQ(gState.old_internal_buttons, 0);
			} },
		{ "a key stroke",
			[](OutOfMemoryTest*) { SetCommand(3, "KEY_SHIFT__38_9_1_9_\t"); },
			Down(B_SECONDARY_MOUSE_BUTTON, point), 4,
			[](const FilterState&) {
				EXPECT_EQ(gState.bypassed_buttons, B_SECONDARY_MOUSE_BUTTON);
			} },
		{ "a clipboard command",
			[](OutOfMemoryTest*) { SetCommand(3, "SYSMSG_COPY"); },
			Down(B_SECONDARY_MOUSE_BUTTON, point), 1,
			[](const FilterState&) {
				EXPECT_EQ(gState.bypassed_buttons, B_SECONDARY_MOUSE_BUTTON);
			} },
		{ "the wheel rescaled", [](OutOfMemoryTest*) {}, Wheel(0, 1), 1,
			[](const FilterState& before) {
				EXPECT_TRUE(gState == before);
			} },
		{ "the first scroll, which lets go of a virtual button",
			[](OutOfMemoryTest* test) {
				test->Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(100, 100)));
			},
			Moved(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON,
				BPoint(150, 100)), 2,
			[](const FilterState&) {
				// The release did not go out: the button is still down.
				EXPECT_EQ(gState.old_internal_buttons,
					B_PRIMARY_MOUSE_BUTTON);
			} },
		{ "a release of a virtual button",
			[](OutOfMemoryTest* test) {
				test->Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(100, 100)));
			},
			Up(0, point), 1,
			[](const FilterState&) {
				// Applications take the release's buttons as the ones down.
				EXPECT_EQ(gState.old_internal_buttons, 0);
				EXPECT_EQ(gState.old_buttons, 0);
			} },
		{ "Option letting go of a virtual button",
			[](OutOfMemoryTest* test) {
				test->Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(100, 100)));
			},
			Modifiers(B_OPTION_KEY), 2,
			[](const FilterState&) {
				EXPECT_TRUE(gState.altdown);
				EXPECT_EQ(gState.old_internal_buttons,
					B_PRIMARY_MOUSE_BUTTON);
				EXPECT_EQ(gState.old_buttons, B_PRIMARY_MOUSE_BUTTON);
			} },
	};

	for (const MemoryCase& row : cases) {
		for (size_t successes = 0; successes <= row.built; successes++) {
			SCOPED_TRACE(testing::Message() << row.name << ", "
				<< successes << " of " << row.built << " built");
			gSettings = kBuiltinSettings;
			gState = FilterState();
			row.setUp(this);
			const FilterState before = gState;

			FilterOutput output = RunFailingAfter(row.event,
				(int32)successes);
			if (successes == row.built) {
				// Enough memory: the events are all there.
				EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
				EXPECT_EQ(output.Count(), row.built);
				continue;
			}
			EXPECT_TRUE(output.PassesUnchanged());
			row.check(before);
		}
	}
}


// A press whose click could not be built went on to applications; its
// physical release must reach them too, and then nothing is left down.
TEST_F(OutOfMemoryTest, APressThatWentOnGetsItsRelease)
{
	ASSERT_TRUE(RunFailingAfter(Down(B_SECONDARY_MOUSE_BUTTON), 0)
		.PassesUnchanged());
	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	EXPECT_EQ(gState.bypassed_buttons, 0);
	EXPECT_EQ(gState.old_internal_buttons, 0);

	// The next click is the filter's again.
	FilterOutput output = Run(Down(B_SECONDARY_MOUSE_BUTTON));
	ASSERT_EQ(output.Count(), 1u);
	EXPECT_EQ(Int32(output[0], "buttons"), B_SECONDARY_MOUSE_BUTTON);
}


// A virtual button that Option could not let go of stays down for
// applications; the physical release under Option lets it go for them, and
// the filter must forget it then, or it holds a button nobody has down.
TEST_F(OutOfMemoryTest, AVirtualButtonOptionCouldNotLetGoGoesWithTheRelease)
{
	ASSERT_EQ(Run(Down(B_SECONDARY_MOUSE_BUTTON)).Count(), 1u);
	ASSERT_TRUE(RunFailingAfter(Modifiers(B_OPTION_KEY), 1)
		.PassesUnchanged());
	ASSERT_EQ(gState.old_internal_buttons, B_SECONDARY_MOUSE_BUTTON);

	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.old_buttons, 0);
	EXPECT_EQ(gState.bypassed_buttons, 0);

	// Option up: the next press is a chord of one button again.
	Run(Modifiers(0));
	FilterOutput output = Run(Down(B_SECONDARY_MOUSE_BUTTON));
	ASSERT_EQ(output.Count(), 1u);
	EXPECT_EQ(Int32(output[0], "buttons"), B_SECONDARY_MOUSE_BUTTON);

	// A press under Option tells applications which buttons are down just
	// as well: the virtual secondary button is up for them after one that
	// does not name it.
	ASSERT_TRUE(RunFailingAfter(Modifiers(B_OPTION_KEY), 1)
		.PassesUnchanged());
	EXPECT_TRUE(Run(Down(B_PRIMARY_MOUSE_BUTTON)).PassesUnchanged());
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.old_buttons, 0);
}


// A release that goes on as it came tells applications that its buttons
// are the ones down, also a button whose press the filter dropped: they
// are owed its release, or it stays down for them.
TEST_F(OutOfMemoryTest, AReleaseThatWentOnIsOwedTheReleasesOfItsButtons)
{
	gSettings.swallowclick[2] = true;
	ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON)).Count(), 1u);
	ASSERT_EQ(Run(Down(B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON))
		.result, B_SKIP_MESSAGE);
	ASSERT_TRUE(RunFailingAfter(Up(B_TERTIARY_MOUSE_BUTTON), 0)
		.PassesUnchanged());
	EXPECT_EQ(gState.bypassed_buttons, B_TERTIARY_MOUSE_BUTTON);
	EXPECT_EQ(gState.old_internal_buttons, 0);

	EXPECT_TRUE(Run(Up(0)).PassesUnchanged());
	EXPECT_EQ(gState.bypassed_buttons, 0);
}


// A press that goes on as it came tells applications which buttons are
// down just as well: a virtual button not among them is up for them, and
// the filter must not report it down again with a later release.
TEST_F(OutOfMemoryTest, APressThatWentOnLetsGoOfTheVirtualButtonsItLeavesOut)
{
	ASSERT_EQ(Run(Down(B_SECONDARY_MOUSE_BUTTON)).Count(), 1u);
	ASSERT_EQ(gState.old_internal_buttons, B_SECONDARY_MOUSE_BUTTON);
	ASSERT_TRUE(RunFailingAfter(Down(B_PRIMARY_MOUSE_BUTTON), 0)
		.PassesUnchanged());
	EXPECT_EQ(gState.old_internal_buttons, 0);
	EXPECT_EQ(gState.bypassed_buttons, B_PRIMARY_MOUSE_BUTTON);

	FilterOutput output = Run(Up(0));
	EXPECT_TRUE(output.PassesUnchanged());
	EXPECT_EQ(gState.bypassed_buttons, 0);
}


TEST_F(OutOfMemoryTest, EventsWithoutMemoryAreNeitherBuiltNorThrown)
{
	set_message_allocation_failure(0);
	BMessage* message = new(std::nothrow) BMessage(B_MOUSE_DOWN);
	bool threw = false;
	try {
		delete new BMessage(B_MOUSE_UP);
	} catch (const std::bad_alloc&) {
		threw = true;
	}
	set_message_allocation_failure(1);
	BMessage* first = new(std::nothrow) BMessage(B_MOUSE_DOWN);
	BMessage* second = new(std::nothrow) BMessage(B_MOUSE_DOWN);
	set_message_allocation_failure(-1);
	BMessage* again = new(std::nothrow) BMessage(B_MOUSE_DOWN);

	EXPECT_EQ(message, nullptr);
	EXPECT_TRUE(threw);
	EXPECT_NE(first, nullptr);
	EXPECT_EQ(second, nullptr);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->what, (uint32)B_MOUSE_DOWN);
	delete first;
	delete again;

	// A message on the stack takes no allocation.
	set_message_allocation_failure(0);
	BMessage local(B_MOUSE_UP);
	set_message_allocation_failure(-1);
	EXPECT_EQ(local.what, (uint32)B_MOUSE_UP);
}


TEST(EntryPointWithoutMemory, GivesNoFilter)
{
	sFailNothrowNew = true;
	BInputServerFilter* filter = instantiate_input_filter();
	sFailNothrowNew = false;
	EXPECT_EQ(filter, nullptr);
	delete filter;

	std::unique_ptr<BInputServerFilter> later(instantiate_input_filter());
	EXPECT_NE(later, nullptr);
}


}	// namespace
