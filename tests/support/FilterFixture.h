/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FILTER_FIXTURE_H
#define _FILTER_FIXTURE_H


#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <List.h>
#include <Message.h>
#include <OS.h>
#include <PlatformHooks.h>
#include <Point.h>
#include <View.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageText.h"
#include "ReceiverRules.h"
#include "Tandemix.h"
#include "TestClock.h"


// Lets a test push single events through the filter and check what comes out and what state is
// left. SetUp puts the global settings, state, receiver rules and clock at known values. The
// builders make events stamped from the test clock, Run sends a copy of one through fFilter and
// moves what was appended into a FilterOutput, and the readers take fields out of it. State
// persists between Run calls within a test, so the order of events matters. Equality of states is
// exact and lists its fields by hand, so a field added to FilterState must be added here too.
inline bool
operator==(const FilterState& a, const FilterState& b)
{
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		if (a.last_click_time[i] != b.last_click_time[i]
			|| a.click_count[i] != b.click_count[i])
			return false;
	}
	return a.shiftdown == b.shiftdown && a.altdown == b.altdown
		&& a.controldown == b.controldown && a.mousedown == b.mousedown
		&& a.old_internal_buttons == b.old_internal_buttons
		&& a.old_buttons == b.old_buttons
		&& a.bypassed_buttons == b.bypassed_buttons
		&& a.last_where == b.last_where
		&& a.scroll_carry[0][0] == b.scroll_carry[0][0]
		&& a.scroll_carry[0][1] == b.scroll_carry[0][1]
		&& a.scroll_carry[1][0] == b.scroll_carry[1][0]
		&& a.scroll_carry[1][1] == b.scroll_carry[1][1];
}


// What one call of Filter gave back: the result and the events appended,
// owned here.
struct FilterOutput {
	filter_result		result = B_DISPATCH_MESSAGE;
	// Owning pointers make this struct movable but not copyable.
	std::vector<std::unique_ptr<BMessage> > events;

	size_t				Count() const { return events.size(); }
	// An index past the end throws std::out_of_range instead of reading beyond the vector.
	const BMessage&		operator[](size_t index) const
							{ return *events.at(index); }
	// Judged by the result and an empty list alone; the contents of the incoming event are not
	// compared.
	bool				PassesUnchanged() const
							{ return result == B_DISPATCH_MESSAGE
								&& events.empty(); }
	bool				Dropped() const
							{ return result == B_SKIP_MESSAGE
								&& events.empty(); }
};


// Fresh settings, fresh state, Haiku's receiver rules (the add-on's own)
// and the test clock for every test.
class FilterTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		gSettings = kBuiltinSettings;
		gState = FilterState();
		gReceivers = kHaikuReceivers;
		TestClock::Set(1000000);
		set_system_time_hook(&TestClock::Now);
	}

	void TearDown() override
	{
		// The hook outlives the fixture object, so it is taken out here and the test clock does
		// not stay installed after the test.
		set_system_time_hook(NULL);
	}

	FilterOutput Run(const BMessage& event)
	{
		// Filter takes a pointer it could write through, so it gets a copy and the caller can send
		// or compare the same event again.
		BMessage incoming(event);
		BList outList;
		FilterOutput output;
		output.result = fFilter.Filter(&incoming, &outList);
		for (int32 i = 0; i < outList.CountItems(); i++) {
			// BList does not delete its items, so ownership is taken here. Each item must be a
			// distinct heap message; the same pointer twice would be deleted twice.
			output.events.emplace_back(
				static_cast<BMessage*>(outList.ItemAt(i)));
		}
		return output;
	}

	static BMessage Modifiers(int32 modifiers)
	{
		BMessage event(B_MODIFIERS_CHANGED);
		event.AddInt64("when", TestClock::Peek());
		event.AddInt32("modifiers", modifiers);
		return event;
	}

	static BMessage Mouse(uint32 what, int32 buttons, BPoint where,
		int32 modifiers = 0)
	{
		BMessage event(what);
		// "when" goes in first and the field order stays fixed, since FieldNames and Describe both
		// show that order.
		event.AddInt64("when", TestClock::Peek());
		event.AddPoint("where", where);
		event.AddInt32("modifiers", modifiers);
		event.AddInt32("buttons", buttons);
		return event;
	}

	static BMessage Down(int32 buttons, BPoint where = BPoint(100, 100),
		int32 modifiers = 0)
	{
		return Mouse(B_MOUSE_DOWN, buttons, where, modifiers);
	}

	static BMessage Up(int32 buttons, BPoint where = BPoint(100, 100),
		int32 modifiers = 0)
	{
		return Mouse(B_MOUSE_UP, buttons, where, modifiers);
	}

	static BMessage Moved(int32 buttons, BPoint where, int32 modifiers = 0)
	{
		return Mouse(B_MOUSE_MOVED, buttons, where, modifiers);
	}

	static BMessage Wheel(float deltaX, float deltaY)
	{
		BMessage event(B_MOUSE_WHEEL_CHANGED);
		event.AddInt64("when", TestClock::Peek());
		event.AddFloat("be:wheel_delta_x", deltaX);
		event.AddFloat("be:wheel_delta_y", deltaY);
		return event;
	}

	static void SetCommand(int32 chord, const char* command)
	{
		// strncpy leaves no terminator when the command has kCommandSize - 1 characters or more,
		// so the last byte is set by hand. A shorter command is padded with zeros, which clears
		// the rest of an earlier one.
		strncpy(gSettings.cmd[chord], command, kCommandSize - 1);
		gSettings.cmd[chord][kCommandSize - 1] = '\0';
	}

	static int32 Int32(const BMessage& event, const char* name,
		int32 index = 0)
	{
		int32 value = -12345;
		// EXPECT_EQ records a failure but goes on, so a missing field returns the -12345 set
		// above.
		EXPECT_EQ(event.FindInt32(name, index, &value), B_OK) << name;
		return value;
	}

	static float Float(const BMessage& event, const char* name)
	{
		float value = -12345;
		EXPECT_EQ(event.FindFloat(name, &value), B_OK) << name;
		return value;
	}

	static BPoint Point(const BMessage& event, const char* name = "where")
	{
		BPoint value(-12345, -12345);
		EXPECT_EQ(event.FindPoint(name, &value), B_OK) << name;
		return value;
	}

	// The names of an event's fields in their order.
	static std::vector<std::string> FieldNames(const BMessage& event)
	{
		std::vector<std::string> names;
		char* name;
		type_code type;
		for (int32 i = 0;
			event.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
			names.push_back(name);
		return names;
	}

	// Every field of an event with its type and values, for comparing whole
	// events.
	static std::string Describe(const BMessage& event)
	{
		return MessageText(event);
	}

	// Built anew with the fixture for each test and before SetUp runs, so SetUp has the last word
	// on the globals.
	WheelEnhanceFilter	fFilter;
};


#endif	// _FILTER_FIXTURE_H
