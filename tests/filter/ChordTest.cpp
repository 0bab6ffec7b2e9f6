/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Presses: which chord a press completes, and what its command does.
 */


#include "ButtonFixture.h"
#include "ShellSupport.h"

#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>


namespace {


// Programs named like the words a command is tried against, put first on the
// search path of the shell for this test program. Each writes its arguments
// into "ran.<name>" of a folder, so a test sees which command line reached
// the shell.
class ShellRecorder : public ::testing::Environment {
public:
	static const TempFolder& Folder() { return *sFolder; }

	static std::string Ran(const std::string& name)
		{ return sFolder->File("ran." + name); }

	void SetUp() override
	{
		sFolder = new TempFolder;
		const std::string bin = sFolder->File("bin");
		mkdir(bin.c_str(), 0700);

		const char* names[] = { "beep", "SYSMSG_COPY", "SYSMSG_COPYX",
			"PRIMARY_MOUSE_BUTTO", "KEY", "sysmsg_cut" };
		for (const char* name : names) {
			const std::string path = bin + "/" + name;
			std::ofstream script(path);
			script << "#!/bin/sh\n"
				<< "printf '%s' \"$*\" > " << Ran(name) << ".part && mv "
				<< Ran(name) << ".part " << Ran(name) << "\n";
			script.close();
			chmod(path.c_str(), 0700);
		}

		const char* path = getenv("PATH");
		setenv("PATH", (bin + ":" + (path != NULL ? path : "/bin:/usr/bin"))
			.c_str(), 1);
	}

	void TearDown() override
	{
		delete sFolder;
		sFolder = NULL;
	}

private:
	static inline TempFolder* sFolder = NULL;
};

::testing::Environment* const kShellRecorder
	= ::testing::AddGlobalTestEnvironment(new ShellRecorder);


class ChordTest : public ButtonTest {
};


// The secondary button clicked with the built-in settings, as applications
// see it from press to release, twice inside the double-click window.
TEST_F(ChordTest, TypicalPressWithTheDefaults)
{
	const BPoint where(40, 30);
	for (int32 clicks = 1; clicks <= 2; clicks++) {
		SCOPED_TRACE(clicks);
		TestClock::Advance(100000);
		const bigtime_t start = TestClock::Peek();

		FilterOutput press = Run(Down(B_SECONDARY_MOUSE_BUTTON, where));
		EXPECT_EQ(press.result, B_DISPATCH_MESSAGE);
		EXPECT_EQ(Shapes(press),
			std::vector<std::string>{ Press(2, clicks, where) });
		if (press.Count() == 1) {
			EXPECT_GE(When(press[0]), start);
			EXPECT_LT(When(press[0]), TestClock::Peek());
		}
		EXPECT_EQ(gState.old_internal_buttons, B_SECONDARY_MOUSE_BUTTON);
		EXPECT_EQ(gState.old_buttons, B_SECONDARY_MOUSE_BUTTON);

		FilterOutput release = Run(Up(0, BPoint(42, 33)));
		EXPECT_EQ(release.result, B_DISPATCH_MESSAGE);
		EXPECT_EQ(Shapes(release),
			std::vector<std::string>{ Release(0, BPoint(42, 33)) });
		EXPECT_EQ(gState.old_internal_buttons, 0);
		EXPECT_EQ(gState.old_buttons, 0);
	}
}


// The tertiary button dragged with the built-in settings: the press is
// dropped, motion scrolls by the displacement from the press point, and the
// release is dropped. The amounts as the settings give them; Haiku's whole
// steps of them are HaikuScrollingTest's.
TEST_F(ChordTest, TypicalDragWithTheDefaults)
{
	gReceivers = kPlainReceivers;
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(100, 100)))
		.Dropped());
	EXPECT_EQ(gState.mousedown, BPoint(100, 100));
	EXPECT_EQ(gState.old_internal_buttons, 0);

	const struct {
		BPoint	where;
		bool	scrolls;
		float	deltaX;
		float	deltaY;
	} motion[] = {
		{ BPoint(130, 80), true, 30 * 0.1f, -20 * 0.1f },
		{ BPoint(100, 100), false, 0, 0 },
		{ BPoint(90, 125), true, -10 * 0.1f, 25 * 0.1f },
		{ BPoint(100, 101), true, 0, 1 * 0.1f },
	};
	for (const auto& step : motion) {
		SCOPED_TRACE(std::to_string(step.where.x) + ","
			+ std::to_string(step.where.y));
		FilterOutput output = Run(Moved(B_TERTIARY_MOUSE_BUTTON, step.where));
		if (!step.scrolls) {
			EXPECT_TRUE(output.PassesUnchanged());
			continue;
		}
		EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
		ASSERT_EQ(output.Count(), 1u);
		EXPECT_EQ(output[0].what, B_MOUSE_WHEEL_CHANGED);
		EXPECT_FLOAT_EQ(Float(output[0], "be:wheel_delta_x"), step.deltaX);
		EXPECT_FLOAT_EQ(Float(output[0], "be:wheel_delta_y"), step.deltaY);
	}

	EXPECT_TRUE(Run(Up(0, BPoint(100, 101))).Dropped());
	EXPECT_EQ(gState.old_buttons, 0);
}


// Every press of a sequence, each checked for the chord it completes (-1:
// none, the press is dropped); releases in between.
TEST_F(ChordTest, PressesCompleteTheChordOfTheButtonsHeldBefore)
{
	struct Step {
		bool	press;
		int32	buttons;
		int32	chord;
	};
	const struct {
		const char*			name;
		std::vector<Step>	steps;
	} sequences[] = {
		{ "primary alone", { { true, 1, 0 } } },
		{ "primary, then secondary", { { true, 1, 0 }, { true, 3, 1 } } },
		{ "primary, then tertiary", { { true, 1, 0 }, { true, 5, 2 } } },
		{ "secondary alone", { { true, 2, 3 } } },
		{ "secondary, then primary", { { true, 2, 3 }, { true, 3, 4 } } },
		{ "secondary, then tertiary", { { true, 2, 3 }, { true, 6, 5 } } },
		{ "tertiary alone", { { true, 4, 6 } } },
		{ "tertiary, then primary", { { true, 4, 6 }, { true, 5, 7 } } },
		{ "tertiary, then secondary", { { true, 4, 6 }, { true, 6, 8 } } },
		{ "two buttons at once", { { true, 3, -1 } } },
		{ "three buttons at once", { { true, 7, -1 } } },
		{ "a fourth button", { { true, 8, -1 } } },
		{ "a fourth button added", { { true, 1, 0 }, { true, 9, -1 } } },
		{ "a third button added",
			{ { true, 1, 0 }, { true, 3, 1 }, { true, 7, -1 } } },
		{ "the same mask again", { { true, 1, 0 }, { true, 1, -1 } } },
		{ "release to rest between",
			{ { true, 1, 0 }, { false, 0, 0 }, { true, 2, 3 } } },
		{ "a release leaving the added button held",
			{ { true, 1, 0 }, { true, 3, 1 }, { false, 2, 0 },
				{ true, 3, 4 } } },
		{ "after three at once, one released and one added",
			{ { true, 7, -1 }, { false, 4, 0 }, { true, 6, 8 } } },
		{ "after a fourth button, from rest again",
			{ { true, 8, -1 }, { false, 0, 0 }, { true, 1, 0 } } },
		// One mouse report lets a button go and presses another: a single
		// press with the new mask, matched against the buttons still down.
		{ "one report lets the primary go and presses the secondary",
			{ { true, 1, 0 }, { true, 2, 3 } } },
		{ "one report lets one of two go and adds the third",
			{ { true, 1, 0 }, { true, 3, 1 }, { true, 6, 5 } } },
		{ "one report lets the held one go and presses the two others",
			{ { true, 1, 0 }, { true, 6, -1 } } },
		{ "one report lets the added one go and adds the third",
			{ { true, 4, 6 }, { true, 5, 7 }, { true, 6, 8 } } },
	};

	NumberChords();
	for (const auto& sequence : sequences) {
		SCOPED_TRACE(sequence.name);
		gState = FilterState();
		int32 step = 0;
		for (const Step& event : sequence.steps) {
			SCOPED_TRACE(step++);
			const BPoint where(10 * step, 20 * step);
			if (event.press) {
				FilterOutput output = Run(Down(event.buttons, where));
				EXPECT_EQ(ChordOf(output), event.chord);
				EXPECT_EQ(gState.mousedown, where);
			} else
				EXPECT_TRUE(Run(Up(event.buttons, where)).Dropped());
			EXPECT_EQ(gState.old_buttons, event.buttons);
			EXPECT_EQ(gState.old_internal_buttons, 0);
		}
	}
}


// With the built-in settings the chords 4 to 7 are dropped without their
// commands running, yet each press still becomes the drag reference point;
// chord 8 pastes unless it is marked as well.
TEST_F(ChordTest, SwallowedChordsDropThePressButRecordItsPoint)
{
	SetCommand(4, "SYSMSG_CUT");
	SetCommand(5, "SYSMSG_CUT");

	const struct {
		int32	first;
		int32	second;
	} chords[] = {
		{ 2, 3 }, { 2, 6 }, { 4, 5 },
	};
	for (const auto& chord : chords) {
		SCOPED_TRACE(chord.second);
		gState = FilterState();
		Run(Down(chord.first, BPoint(10, 10)));
		const FilterState before = gState;
		EXPECT_TRUE(Run(Down(chord.second, BPoint(60, 70))).Dropped());
		EXPECT_EQ(gState.mousedown, BPoint(60, 70));
		EXPECT_EQ(gState.old_buttons, chord.second);
		EXPECT_EQ(gState.old_internal_buttons, before.old_internal_buttons);
	}

	gState = FilterState();
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(5, 6))).Dropped());
	EXPECT_EQ(gState.mousedown, BPoint(5, 6));
	EXPECT_EQ(gState.old_buttons, B_TERTIARY_MOUSE_BUTTON);

	FilterOutput paste = Run(Down(6, BPoint(7, 8)));
	EXPECT_EQ(paste.result, B_DISPATCH_MESSAGE);
	EXPECT_EQ(Shapes(paste), std::vector<std::string>{ Clipboard(B_PASTE) });
	EXPECT_EQ(gState.mousedown, BPoint(7, 8));

	gState = FilterState();
	gSettings.swallowclick[8] = true;
	Run(Down(B_TERTIARY_MOUSE_BUTTON));
	EXPECT_TRUE(Run(Down(6, BPoint(9, 9))).Dropped());
	EXPECT_EQ(gState.mousedown, BPoint(9, 9));
}


// What each kind of command does, always on a press of the secondary button
// from rest, so the virtual button comes from the command alone.
TEST_F(ChordTest, CommandKindsAreTriedOneAfterTheOther)
{
	enum Kind { kClick, kPassOn, kClipboard, kKeyStroke, kShell };
	struct Case {
		const char*	command;
		Kind		kind;
		int32		value = 0;
			// kClick, kPassOn: the virtual button's bit; kClipboard: the
			// event code
		int32		clicks = 0;
		const char*	recorder = NULL;
			// kShell: the program that records the command line, if any
		const char*	arguments = NULL;
	};
	const Case commands[] = {
		{ "PRIMARY_MOUSE_BUTTON", kClick, 1, 1 },
		{ "primary_mouse_button", kClick, 1, 1 },
		{ "Tertiary_Mouse_Button", kClick, 4, 1 },
		{ "SECONDARY_MOUSE_BUTTON", kClick, 2, 1 },
		{ "PRIMARY_MOUSE_BUTTON4", kClick, 1, 4 },
		{ "PRIMARY_MOUSE_BUTTON 3", kClick, 1, 3 },
		{ "PRIMARY_MOUSE_BUTTON\t+2", kClick, 1, 2 },
		{ "SECONDARY_MOUSE_BUTTON2 and more", kClick, 2, 2 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBLE", kClick, 1, 2 },
		{ "secondary_mouse_button_double", kClick, 2, 2 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBLE5", kClick, 1, 2 },
		{ "TERTIARY_MOUSE_BUTTON_DOUBLEx", kClick, 4, 2 },
		{ "PRIMARY_MOUSE_BUTTON_3", kPassOn, 1 },
		{ "SECONDARY_MOUSE_BUTTONx", kPassOn, 2 },
		{ "TERTIARY_MOUSE_BUTTON0", kPassOn, 4 },
		{ "PRIMARY_MOUSE_BUTTON-2", kPassOn, 1 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBL", kPassOn, 1 },
		{ "SYSMSG_CUT", kClipboard, (int32)B_CUT },
		{ "sysmsg_copy", kClipboard, (int32)B_COPY },
		{ "SysMsg_Paste", kClipboard, (int32)B_PASTE },
		{ "KEY__38_97_1_97_a", kKeyStroke },
		{ "key_SHIFT__38_65_1_65_A", kKeyStroke },
		{ "SYSMSG_COPY ", kShell, 0, 0, "SYSMSG_COPY", "" },
		{ " SYSMSG_COPY", kShell, 0, 0, "SYSMSG_COPY", "" },
		{ "SYSMSG_COPY paste", kShell, 0, 0, "SYSMSG_COPY", "paste" },
		{ "SYSMSG_COPYX", kShell, 0, 0, "SYSMSG_COPYX", "" },
		{ "sysmsg_cut 1", kShell, 0, 0, "sysmsg_cut", "1" },
		{ "PRIMARY_MOUSE_BUTTO 2", kShell, 0, 0, "PRIMARY_MOUSE_BUTTO", "2" },
		{ "KEY", kShell, 0, 0, "KEY", "" },
		{ "beep -f 440", kShell, 0, 0, "beep", "-f 440" },
		{ "", kShell },
	};

	const BPoint where(25, 35);
	for (const auto& entry : commands) {
		SCOPED_TRACE(std::string("\"") + entry.command + "\"");
		gState = FilterState();
		SetCommand(3, entry.command);
		if (entry.recorder != NULL)
			remove(ShellRecorder::Ran(entry.recorder).c_str());

		FilterOutput output = Run(Down(B_SECONDARY_MOUSE_BUTTON, where,
			B_SHIFT_KEY));
		std::vector<std::string> expected;
		int32 held = 0;
		switch (entry.kind) {
			case kClick:
				for (int32 i = 1; i <= entry.clicks; i++) {
					if (i > 1)
						expected.push_back(Release(0, where, B_SHIFT_KEY));
					expected.push_back(
						Press(entry.value, i, where, B_SHIFT_KEY));
				}
				EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
				EXPECT_EQ(Shapes(output), expected);
				held = entry.value;
				break;
			case kPassOn:
				// Applications take the press's buttons as down, so those
				// are what the filter holds, whatever the command names.
				EXPECT_TRUE(output.PassesUnchanged());
				held = B_SECONDARY_MOUSE_BUTTON;
				break;
			case kClipboard:
				EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
				EXPECT_EQ(Shapes(output), std::vector<std::string>{
					Clipboard((uint32)entry.value) });
				break;
			case kKeyStroke:
				EXPECT_EQ(output.result, B_DISPATCH_MESSAGE);
				ASSERT_EQ(output.Count(), 4u);
				EXPECT_EQ(output[1].what, B_KEY_DOWN);
				EXPECT_EQ(Int32(output[1], "key"), 38);
				break;
			case kShell:
				EXPECT_TRUE(output.Dropped());
				if (entry.recorder != NULL) {
					const std::string ran = ShellRecorder::Ran(entry.recorder);
					ASSERT_TRUE(WaitForFile(ran));
					EXPECT_EQ(ReadFile(ran), entry.arguments);
				}
				break;
		}
		EXPECT_EQ(gState.old_internal_buttons, held);
		EXPECT_EQ(gState.old_buttons, B_SECONDARY_MOUSE_BUTTON);
		EXPECT_EQ(gState.mousedown, where);
	}
}


TEST_F(ChordTest, ClipboardEventsAreStampedFiveMicrosecondsEarly)
{
	const struct {
		const char*	command;
		uint32		what;
	} commands[] = {
		{ "SYSMSG_CUT", B_CUT }, { "SYSMSG_COPY", B_COPY },
		{ "SYSMSG_PASTE", B_PASTE },
	};
	for (const auto& entry : commands) {
		SCOPED_TRACE(entry.command);
		gState = FilterState();
		SetCommand(0, entry.command);
		TestClock::Set(7000000);
		FilterOutput output = Run(Down(B_PRIMARY_MOUSE_BUTTON));
		ASSERT_EQ(output.Count(), 1u);
		EXPECT_EQ(output[0].what, entry.what);
		EXPECT_EQ(When(output[0]), 7000000 - 5);
		EXPECT_EQ(FieldNames(output[0]),
			(std::vector<std::string>{ "when", "index" }));
	}
}


// The default paste chord, tertiary held and secondary added, with the drag
// around it: the paste replaces the press, and the release of both buttons
// is dropped.
TEST_F(ChordTest, DefaultPasteChordInTheMiddleOfADrag)
{
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(50, 50))).Dropped());
	EXPECT_EQ(Run(Moved(B_TERTIARY_MOUSE_BUTTON, BPoint(50, 70))).Count(),
		1u);

	FilterOutput paste = Run(Down(6, BPoint(50, 70)));
	EXPECT_EQ(Shapes(paste), std::vector<std::string>{ Clipboard(B_PASTE) });
	EXPECT_EQ(gState.mousedown, BPoint(50, 70));

	EXPECT_TRUE(Run(Up(B_TERTIARY_MOUSE_BUTTON, BPoint(50, 70))).Dropped());
	EXPECT_TRUE(Run(Up(0, BPoint(50, 70))).Dropped());
	EXPECT_EQ(gState.old_buttons, 0);
	EXPECT_EQ(gState.old_internal_buttons, 0);
}


// With the built-in settings: the primary clicked and held, then one report
// lets it go and presses the secondary. Applications get the secondary press
// with the virtual primary still down in it, and both go up with the release.
TEST_F(ChordTest, OneReportLettingTheHeldButtonGoAndPressingAnother)
{
	const BPoint where(30, 40);
	EXPECT_EQ(Shapes(Run(Down(B_PRIMARY_MOUSE_BUTTON, where))),
		std::vector<std::string>{ Press(1, 1, where) });

	FilterOutput press = Run(Down(B_SECONDARY_MOUSE_BUTTON, where));
	EXPECT_EQ(press.result, B_DISPATCH_MESSAGE);
	EXPECT_EQ(Shapes(press), std::vector<std::string>{ Press(3, 1, where) });
	EXPECT_EQ(gState.old_internal_buttons, 3);
	EXPECT_EQ(gState.old_buttons, B_SECONDARY_MOUSE_BUTTON);

	EXPECT_EQ(Shapes(Run(Up(0, where))),
		std::vector<std::string>{ Release(0, where) });
	EXPECT_EQ(gState.old_internal_buttons, 0);
}


// A button let go while Option was held is missing from the next press: the
// first press from rest after Option is recognized, not dropped.
TEST_F(ChordTest, FirstPressAfterAReleaseUnseenDuringOptionIsRecognized)
{
	const struct {
		const char*	name;
		int32		held;
		int32		press;
		int32		chord;
	} cases[] = {
		{ "tertiary let go, primary pressed", 4, 1, 0 },
		{ "tertiary let go, secondary pressed", 4, 2, 3 },
		{ "secondary let go, tertiary pressed", 2, 4, 6 },
		{ "both let go, primary pressed", 6, 1, 0 },
		{ "one of two let go, the other held and one added", 6, 5, 7 },
	};

	NumberChords();
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.name);
		gState = FilterState();
		gState.old_buttons = entry.held;
		ASSERT_TRUE(Run(Modifiers(B_OPTION_KEY)).PassesUnchanged());
		EXPECT_TRUE(Run(Up(entry.held & entry.press)).PassesUnchanged());
		ASSERT_TRUE(Run(Modifiers(0)).PassesUnchanged());

		EXPECT_EQ(ChordOf(Run(Down(entry.press))), entry.chord);
		EXPECT_EQ(gState.old_buttons, entry.press);
	}
}


// The same with the built-in settings, from the first press to the click.
TEST_F(ChordTest, ClickAfterADragEndedDuringOption)
{
	EXPECT_TRUE(Run(Down(B_TERTIARY_MOUSE_BUTTON, BPoint(10, 10))).Dropped());
	Run(Modifiers(B_OPTION_KEY));
	EXPECT_TRUE(Run(Up(0, BPoint(10, 10))).PassesUnchanged());
	Run(Modifiers(0));

	FilterOutput press = Run(Down(B_PRIMARY_MOUSE_BUTTON, BPoint(20, 20)));
	EXPECT_EQ(Shapes(press),
		std::vector<std::string>{ Press(1, 1, BPoint(20, 20)) });
	EXPECT_EQ(Shapes(Run(Up(0, BPoint(20, 20)))),
		std::vector<std::string>{ Release(0, BPoint(20, 20)) });
}


}	// namespace
