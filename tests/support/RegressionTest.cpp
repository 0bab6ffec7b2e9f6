/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

// Sequences the fuzzer or the random sessions once caught breaking a rule,
// written out by hand, each run under the invariant checker with the
// physical state known at every step.


#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <PlatformHooks.h>

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include "EventInvariants.h"
#include "RecordingRunner.h"
#include "Tandemix.h"


namespace {


// One physical step: a button goes down or up, or the modifiers change.
struct Step {
	enum Kind { kPress, kRelease, kModifiers, kMove };
	Kind	kind;
	int32	value;
		// the button, the new modifiers, or the x of the pointer
};


struct Regression {
	const char*			name;
	std::vector<std::pair<int32, const char*> > commands;
		// chord and command, on top of the built-in settings
	std::vector<Step>	steps;
	int32				finalApplicationButtons;
};


bigtime_t sNow = 1000000;

bigtime_t
Clock()
{
	return sNow++;
}


std::string
RunSteps(const Regression& regression, int32* applicationButtons)
{
	gSettings = kBuiltinSettings;
	gState = FilterState();
	for (const auto& command : regression.commands) {
		strncpy(gSettings.cmd[command.first], command.second,
			kCommandSize - 1);
	}
	sNow = 1000000;
	set_system_time_hook(&Clock);

	WheelEnhanceFilter filter;
	EventChecker checker;
	int32 physical = 0;
	int32 modifiers = 0;
	float x = 100;
	std::string failure;
	for (size_t i = 0; i < regression.steps.size() && failure.empty(); i++) {
		const Step& step = regression.steps[i];
		BMessage event;
		switch (step.kind) {
			case Step::kPress:
			case Step::kRelease:
			case Step::kMove:
				if (step.kind == Step::kPress)
					physical |= step.value;
				else if (step.kind == Step::kRelease)
					physical &= ~step.value;
				else
					x = (float)step.value;
				event.what = step.kind == Step::kPress ? B_MOUSE_DOWN
					: step.kind == Step::kRelease ? B_MOUSE_UP
					: B_MOUSE_MOVED;
				event.AddInt64("when", sNow);
				event.AddPoint("where", BPoint(x, 100));
				event.AddInt32("modifiers", modifiers);
				event.AddInt32("buttons", physical);
				break;
			case Step::kModifiers:
				event.what = B_MODIFIERS_CHANGED;
				event.AddInt64("when", sNow);
				event.AddInt32("modifiers", step.value);
				event.AddInt32("be:old_modifiers", modifiers);
				modifiers = step.value;
				break;
		}
		bool atRest = physical == 0 && (modifiers & B_OPTION_KEY) == 0;
		if (!checker.Run(filter, event, atRest)) {
			failure = "step " + std::to_string(i) + ": " + checker.Failure()
				+ "\n  " + checker.LastOutput();
		}
	}
	set_system_time_hook(NULL);
	*applicationButtons = checker.ApplicationButtons();
	return failure;
}


const Step Press(int32 button) { return { Step::kPress, button }; }
const Step Release(int32 button) { return { Step::kRelease, button }; }
const Step Modifiers(int32 value) { return { Step::kModifiers, value }; }
const Step MoveTo(int32 x) { return { Step::kMove, x }; }


TEST(RegressionTest, NoButtonStaysDownAfterTheseSequences)
{
	const int32 kOption = B_OPTION_KEY;
	const Regression regressions[] = {
		// A release while Option is held reports the buttons still down,
		// among them one pressed before Option, whose release the filter
		// reported when Option went down; applications then take it as
		// down again and must see it go up after Option.
		{ "release under Option re-reports an earlier press", {},
			{ Press(1), Press(4), Modifiers(kOption), Release(4),
				Modifiers(0), Release(1) }, 0 },
		{ "same, with the earlier button released first", {},
			{ Press(2), Press(1), Modifiers(kOption), Release(1),
				Modifiers(0), Release(2) }, 0 },
		{ "same, Option going up and down in between", {},
			{ Press(1), Press(2), Modifiers(kOption), Release(2),
				Modifiers(0), Modifiers(kOption), Modifiers(0),
				Release(1) }, 0 },
		// A button command of no clicks lets the press go on unchanged;
		// the button it names never went down, so no release may report
		// it down.
		{ "no clicks for a button other than the one pressed",
			{ { 1, "TERTIARY_MOUSE_BUTTONx" } },
			{ Press(1), Press(2), Press(4), Release(1), Release(2),
				Release(4) }, 0 },
		{ "no clicks, then a partial release",
			{ { 3, "PRIMARY_MOUSE_BUTTON0" } },
			{ Press(2), Press(4), Release(2), Release(4) }, 0 },
		// A release going on unchanged for a button pressed under Option
		// tells applications which buttons are down; a virtual button held
		// through another chord is then up for them, and a later release
		// must not report it down.
		{ "unchanged release while a virtual button is held",
			{ { 1, "PRIMARY_MOUSE_BUTTON0" }, { 6, "PRIMARY_MOUSE_BUTTON" } },
			{ Modifiers(kOption), Press(1), Press(4), Modifiers(0),
				Release(4), Press(2), Press(4), Release(1), Release(2),
				Release(4) }, 0 },
		// Paths around them that worked before and must keep working.
		{ "no clicks for the button pressed",
			{ { 0, "PRIMARY_MOUSE_BUTTON0" } },
			{ Press(1), Release(1) }, 0 },
		{ "press under Option, release after it", {},
			{ Modifiers(kOption), Press(1), Modifiers(0), Release(1) }, 0 },
		{ "click held across Option", {},
			{ Press(1), Modifiers(kOption), Modifiers(0), Release(1) }, 0 },
		{ "chord held across Option, released under it",
			{ { 4, "TERTIARY_MOUSE_BUTTON" } },
			{ Press(2), Press(1), Modifiers(kOption), Release(2),
				Release(1), Modifiers(0) }, 0 },
		{ "drag started under Option, finished after it", {},
			{ Modifiers(kOption), Press(4), MoveTo(150), Modifiers(0),
				MoveTo(200), Release(4) }, 0 },
	};

	for (const Regression& regression : regressions) {
		SCOPED_TRACE(regression.name);
		RecordedCommands::Clear();
		int32 applicationButtons = -1;
		EXPECT_EQ(RunSteps(regression, &applicationButtons), "");
		EXPECT_EQ(applicationButtons, regression.finalApplicationButtons);
	}
}


}	// namespace
