/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MODEL_FIXTURE_H
#define _MODEL_FIXTURE_H


#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <PlatformHooks.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputServerModel.h"


static const bigtime_t kModelTime = 5000;


// An event's fields as "name=value ...", in field order, several values of a
// field joined by ",": int32 "buttons=4", int64 "when=5000", a point
// "where=(970,535)", uint8 data "states=u8[16]".
std::string FieldsText(const BMessage& event);

// A point as FieldsText() writes it: "(970,535)".
std::string PointText(BPoint point);

// An event from a short description: its code and fields written
// "name=value", with int32 values, points "(x,y)", int64 "i64:N", int8
// "i8:N" and float "f:N".
BMessage MakeEvent(uint32 what, const std::string& fields = "");


// The clock stands still at kModelTime.
class ModelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		set_system_time_hook([]() { return kModelTime; });
	}

	void TearDown() override
	{
		set_system_time_hook(NULL);
	}
};


/*!	A filter that does what it is told per event code, and remembers every
	event it saw as "CODE fields".
*/
class ScriptedFilter : public BInputServerFilter {
public:
	typedef std::function<filter_result(BMessage*, BList*)> Action;

	void On(uint32 what, Action action)
	{
		fActions.push_back(std::make_pair(what, action));
	}

	virtual filter_result Filter(BMessage* message, BList* outList)
	{
		fSeen.push_back(message->what);
		for (const auto& entry : fActions) {
			if (entry.first == message->what)
				return entry.second(message, outList);
		}
		return B_DISPATCH_MESSAGE;
	}

	const std::vector<uint32>& Seen() const { return fSeen; }

private:
	std::vector<std::pair<uint32, Action> > fActions;
	std::vector<uint32> fSeen;
};


#endif	// _MODEL_FIXTURE_H
