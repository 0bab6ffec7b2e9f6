/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// The checker is the oracle of the random-sequence test and the fuzzer: each
// fault it is meant to catch is planted in a filter of its own here, and the
// checker must name it; the real filter on the same events must pass.


#include <AppDefs.h>
#include <InputServerFilter.h>
#include <InterfaceDefs.h>
#include <List.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventInvariants.h"
#include "Tandemix.h"


namespace {


BMessage
MouseEvent(uint32 what, int32 buttons)
{
	BMessage event(what);
	event.AddInt64("when", 1000);
	event.AddPoint("where", BPoint(10, 10));
	event.AddInt32("modifiers", 0);
	event.AddInt32("buttons", buttons);
	return event;
}


BMessage*
NewEvent(uint32 what, int32 buttons)
{
	return new BMessage(MouseEvent(what, buttons));
}


// A filter whose Filter() is whatever the case makes it.
class PlantedFilter : public BInputServerFilter {
public:
	typedef std::function<filter_result(BMessage*, BList*)> Body;

	explicit PlantedFilter(Body body) : fBody(body) {}

	filter_result Filter(BMessage* message, BList* outList) override
	{
		return fBody(message, outList);
	}

private:
	Body fBody;
};


// Passes presses and releases on unchanged, the right thing for a filter
// that does nothing.
filter_result
PassOn(BMessage*, BList*)
{
	return B_DISPATCH_MESSAGE;
}


struct PlantedFault {
	const char*			name;
	PlantedFilter::Body	body;
	const char*			expected;
		// a piece of the failure text
};


class CheckerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		gSettings = kBuiltinSettings;
		gState = FilterState();
	}

	// A press and release of the primary button, at rest after the release.
	static std::string RunClick(BInputServerFilter& filter)
	{
		EventChecker checker;
		BMessage down = MouseEvent(B_MOUSE_DOWN, 1);
		if (!checker.Run(filter, down, false))
			return checker.Failure();
		BMessage up = MouseEvent(B_MOUSE_UP, 0);
		if (!checker.Run(filter, up, true))
			return checker.Failure();
		return "";
	}
};


TEST_F(CheckerTest, CatchesEachPlantedFault)
{
	static BMessage sKept(B_MOUSE_UP);
	const PlantedFault faults[] = {
		{ "events with a skip",
			[](BMessage*, BList* out) {
				out->AddItem(NewEvent(B_MOUSE_DOWN, 1));
				return B_SKIP_MESSAGE;
			}, "skip with events" },
		{ "incoming event changed",
			[](BMessage* message, BList*) {
				message->ReplaceInt32("buttons", 5);
				return B_DISPATCH_MESSAGE;
			}, "incoming event changed" },
		{ "incoming event given a field",
			[](BMessage* message, BList*) {
				message->AddInt32("clicks", 1);
				return B_DISPATCH_MESSAGE;
			}, "incoming event changed" },
		{ "incoming event in the out list",
			[](BMessage* message, BList* out) {
				out->AddItem(message);
				return B_DISPATCH_MESSAGE;
			}, "incoming event itself" },
		{ "event appended twice",
			[](BMessage* message, BList* out) {
				if (message->what != B_MOUSE_DOWN)
					return B_DISPATCH_MESSAGE;
				BMessage* event = NewEvent(B_MOUSE_DOWN, 1);
				out->AddItem(event);
				out->AddItem(event);
				return B_DISPATCH_MESSAGE;
			}, "appended twice" },
		{ "event without when",
			[](BMessage* message, BList* out) {
				BMessage* event = new BMessage(message->what);
				event->AddInt32("buttons", message->what == B_MOUSE_DOWN);
				event->AddInt64("when", 5);
				out->AddItem(event);
				return B_DISPATCH_MESSAGE;
			}, "\"when\"" },
		{ "when of the wrong type",
			[](BMessage* message, BList* out) {
				BMessage* event = new BMessage(message->what);
				event->AddInt32("when", 5);
				out->AddItem(event);
				return B_DISPATCH_MESSAGE;
			}, "\"when\"" },
		{ "too many events",
			[](BMessage* message, BList* out) {
				if (message->what != B_MOUSE_UP)
					return B_DISPATCH_MESSAGE;
				out->AddItem(NewEvent(B_MOUSE_UP, 0));
				out->AddItem(NewEvent(B_MOUSE_UP, 0));
				return B_DISPATCH_MESSAGE;
			}, "at most 1" },
		{ "release dropped",
			[](BMessage* message, BList*) {
				return message->what == B_MOUSE_UP
					? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE;
			}, "applications see 0x1 down" },
		{ "release reports more buttons",
			[](BMessage* message, BList* out) {
				if (message->what != B_MOUSE_UP)
					return B_DISPATCH_MESSAGE;
				out->AddItem(NewEvent(B_MOUSE_UP, 3));
				return B_DISPATCH_MESSAGE;
			}, "reports 0x3 down where applications saw 0x1" },
		{ "virtual button left held",
			[](BMessage* message, BList*) {
				if (message->what == B_MOUSE_UP)
					gState.old_internal_buttons = 2;
				return B_DISPATCH_MESSAGE;
			}, "virtual buttons 0x2 held" },
	};

	for (const PlantedFault& fault : faults) {
		SCOPED_TRACE(fault.name);
		gState = FilterState();
		PlantedFilter filter(fault.body);
		std::string failure = RunClick(filter);
		EXPECT_NE(failure.find(fault.expected), std::string::npos)
			<< "failure reported: \"" << failure << "\"";
	}

	// Nothing to report for a filter that lets everything go on.
	gState = FilterState();
	PlantedFilter quiet(&PassOn);
	EXPECT_EQ(RunClick(quiet), "");
}


TEST_F(CheckerTest, PassesTheRealFilterOnAClickAndAnOptionRelease)
{
	WheelEnhanceFilter filter;
	EXPECT_EQ(RunClick(filter), "");

	// Primary held as a virtual button, then Option: the release, then the
	// unchanged copy of the modifier change, which need not start with
	// "when".
	EventChecker checker;
	BMessage down = MouseEvent(B_MOUSE_DOWN, 1);
	ASSERT_TRUE(checker.Run(filter, down, false)) << checker.Failure();
	EXPECT_EQ(checker.ApplicationButtons(), 1);
	BMessage option(B_MODIFIERS_CHANGED);
	option.AddInt32("modifiers", B_OPTION_KEY);
	option.AddInt64("when", 7);
	ASSERT_TRUE(checker.Run(filter, option, false)) << checker.Failure();
	EXPECT_EQ(checker.ApplicationButtons(), 0);
}


TEST_F(CheckerTest, RejectsAModifierCopyThatDiffers)
{
	PlantedFilter filter([](BMessage* message, BList* out) {
		if (message->what != B_MODIFIERS_CHANGED)
			return B_DISPATCH_MESSAGE;
		out->AddItem(NewEvent(B_MOUSE_UP, 0));
		BMessage* copy = new BMessage(*message);
		copy->ReplaceInt32("modifiers", 0);
		out->AddItem(copy);
		return B_DISPATCH_MESSAGE;
	});
	EventChecker checker;
	BMessage option(B_MODIFIERS_CHANGED);
	option.AddInt32("modifiers", B_OPTION_KEY);
	EXPECT_FALSE(checker.Run(filter, option, false));
	EXPECT_NE(checker.Failure().find("not a copy"), std::string::npos)
		<< checker.Failure();
}


}	// namespace
