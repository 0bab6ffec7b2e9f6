/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The model of Haiku's views against the lines of Haiku's code it follows,
 * and the user guide's promises about what the wheel and drag scrolling do
 * in them, as the guide's own tables: each is built here from the filter,
 * the input server model and the views, and must read as the guide has it.
 */


#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <OS.h>
#include <PlatformHooks.h>
#include <View.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HaikuApplications.h"
#include "InputServerModel.h"
#include "ReceiverRules.h"
#include "Tandemix.h"


namespace {


BMessage
WheelEvent(float deltaX, float deltaY)
{
	BMessage event(B_MOUSE_WHEEL_CHANGED);
	event.AddFloat("be:wheel_delta_x", deltaX);
	event.AddFloat("be:wheel_delta_y", deltaY);
	return event;
}


// ScrollBar.cpp lines 213-214, 738-758, 866-879.
TEST(HaikuScrollBarTest, StepsAndValuesAreWhole)
{
	HaikuScrollBar bar(0, 100);
	EXPECT_EQ(bar.SmallStep(), 1);
	EXPECT_EQ(bar.LargeStep(), 10);

	bar.SetSteps(15.96f, 299.5f);
	EXPECT_EQ(bar.SmallStep(), 16);
	EXPECT_EQ(bar.LargeStep(), 300);

	const struct {
		float	value;
		float	result;
	} values[] = {
		{ 0.4f, 0 }, { 0.5f, 1 }, { 7.6f, 8 }, { 150, 100 }, { -3, 0 },
		{ INFINITY, 100 }, { -INFINITY, 0 }, { NAN, 0 },
	};
	for (const auto& row : values) {
		SCOPED_TRACE(row.value);
		bar.SetValue(0);
		bar.SetValue(row.value);
		EXPECT_EQ(bar.Value(), row.result);
	}

	// Nothing is kept of what was rounded away.
	bar.SetValue(50);
	for (int32 i = 0; i < 10; i++)
		bar.SetValue(bar.Value() + 0.3f);
	EXPECT_EQ(bar.Value(), 50);
}


// View.cpp lines 5469-5501 and 6932-6951; ScrollBar.cpp lines 551-567 for
// the pointer on the bar. Small steps 12, large steps 100; the deltas are
// (0.5, 2) unless the row says otherwise.
TEST(HaikuViewTest, WheelScrollsTheBarsTheViewHas)
{
	const struct {
		const char*	name;
		bool		horizontal;
		bool		vertical;
		uint32		modifiers;
		float		deltaX;
		float		deltaY;
		float		scrolledX;
		float		scrolledY;
	} cases[] = {
		{ "both bars", true, true, 0, 0.5f, 2, 18, 72 },
		{ "vertical bar only reads no x", false, true, 0, 0.5f, 2, 0, 72 },
		{ "horizontal bar only reads no y", true, false, 0, 0.5f, 2, 18, 0 },
		{ "Shift scrolls pages", true, true, B_SHIFT_KEY, 0.5f, 2, 50, 200 },
		{ "Control swaps the bars", true, true, B_CONTROL_KEY, 0.5f, 2, 72,
			18 },
		{ "one bar scrolls on neither with Control", false, true,
			B_CONTROL_KEY, 0.5f, 2, 0, 0 },
		{ "Shift and Control", true, true, B_SHIFT_KEY | B_CONTROL_KEY, 0.5f,
			2, 200, 50 },
		{ "a fraction of a pixel is lost", true, true, 0, 0.01f, 0.04f, 0,
			1 },
	};
	for (const auto& row : cases) {
		SCOPED_TRACE(row.name);
		HaikuView view(row.horizontal, row.vertical);
		for (HaikuScrollBar* bar : { view.HorizontalScrollBar(),
				view.VerticalScrollBar() }) {
			if (bar != NULL) {
				bar->SetSteps(12, 100);
				bar->SetValue(500);
			}
		}
		view.WheelChanged(WheelEvent(row.deltaX, row.deltaY), row.modifiers);
		float x = view.HorizontalScrollBar() != NULL
			? view.HorizontalScrollBar()->Value() - 500 : 0;
		float y = view.VerticalScrollBar() != NULL
			? view.VerticalScrollBar()->Value() - 500 : 0;
		EXPECT_EQ(x, row.scrolledX);
		EXPECT_EQ(y, row.scrolledY);
	}

	// On the bar itself: y, or x when there is no y; no swap with Control.
	HaikuScrollBar bar(0, 1000);
	bar.SetSteps(12, 100);
	bar.WheelChanged(WheelEvent(2, 0), B_CONTROL_KEY);
	EXPECT_EQ(bar.Value(), 72);
	bar.WheelChanged(WheelEvent(2, -1), 0);
	EXPECT_EQ(bar.Value(), 36);
}


// TermView.cpp lines 1705-1715 and 1842-1882.
TEST(TerminalModelTest, FullScreenProgramsGetWholeNotchesAndPastesNeedAnIndex)
{
	const struct {
		uint32	modifiers;
		float	deltaY;
		int64	lines;
		int64	pages;
	} cases[] = {
		{ 0, 1, 3, 0 }, { 0, 0.9f, 0, 0 }, { 0, -2.7f, -6, 0 },
		{ B_SHIFT_KEY, 1.5f, 0, 1 }, { B_CONTROL_KEY, 1, 3, 0 },
		{ 0, 0, 0, 0 },
	};
	for (const auto& row : cases) {
		SCOPED_TRACE(testing::Message() << row.modifiers << " "
			<< row.deltaY);
		TerminalModel terminal;
		terminal.SetAlternateScreen(true);
		terminal.MessageReceived(WheelEvent(1, row.deltaY), row.modifiers);
		EXPECT_EQ(terminal.LinesDown(), row.lines);
		EXPECT_EQ(terminal.PagesDown(), row.pages);
		// Whatever goes to a full-screen program never scrolls the screen.
		EXPECT_EQ(terminal.View().VerticalScrollBar()->Value(), 0);
	}

	TerminalModel terminal(17, 25);
	terminal.MessageReceived(WheelEvent(0, 1), 0);
	EXPECT_EQ(terminal.View().VerticalScrollBar()->Value(), 51);
	EXPECT_EQ(terminal.LinesDown(), 0);

	BMessage paste(B_PASTE);
	paste.AddInt64("when", 5);
	terminal.MessageReceived(paste, 0);
	EXPECT_EQ(terminal.Pastes(), 0);
	EXPECT_EQ(terminal.PastesIgnored(), 1);
	paste.AddInt32("index", 2);
	terminal.MessageReceived(paste, 0);
	EXPECT_EQ(terminal.Pastes(), 1);
}


// Desktop.cpp lines 289-339: the count of each press in turn.
TEST(AppServerClicksTest, TheCountIsTakenAndOnlyLowered)
{
	struct Press {
		float	x;
		int32	buttons;
		int32	modifiers;
		int32	clicks;
		int32	seen;
	};
	const struct {
		const char*			name;
		std::vector<Press>	presses;
	} cases[] = {
		{ "counted as sent", { { 10, 1, 0, 1, 1 }, { 10, 1, 0, 2, 2 },
			{ 11, 1, 0, 3, 3 } } },
		{ "no count is one", { { 10, 1, 0, 0, 1 }, { 10, 1, 0, -4, 1 } } },
		{ "the first press is one", { { 10, 1, 0, 2, 1 } } },
		{ "four pixels away starts again, and later counts are lowered "
			"by as much", { { 10, 1, 0, 1, 1 }, { 14, 1, 0, 2, 1 },
			{ 14, 1, 0, 3, 2 } } },
		{ "other buttons", { { 10, 1, 0, 1, 1 }, { 10, 2, 0, 2, 1 } } },
		{ "other modifiers", { { 10, 1, 0, 1, 1 }, { 10, 1, 1, 2, 1 } } },
	};
	for (const auto& row : cases) {
		SCOPED_TRACE(row.name);
		AppServerClicks counter;
		for (const Press& press : row.presses) {
			BMessage event(B_MOUSE_DOWN);
			event.AddPoint("where", BPoint(press.x, 20));
			event.AddInt32("buttons", press.buttons);
			event.AddInt32("modifiers", press.modifiers);
			event.AddInt32("clicks", press.clicks);
			EXPECT_EQ(counter.MouseDown(event), press.seen);
		}
	}
}


/*!	The add-on as Haiku runs it, with its built-in settings and rules: the
	filter in the input server model, and what is handed on going to the
	views. Events come as Haiku's mouse and keyboard add-ons send them.
*/
class HaikuSession {
public:
	HaikuSession()
	{
		gSettings = kBuiltinSettings;
		gState = FilterState();
		gReceivers = kHaikuReceivers;
		sTime = 7000000;
		set_system_time_hook([]() { return sTime; });
		fModel.AddFilter(&fFilter);
	}

	static void Wait(bigtime_t time) { sTime += time; }

	~HaikuSession()
	{
		set_system_time_hook(NULL);
	}

	void Modifiers(uint32 modifiers)
	{
		BMessage event(B_MODIFIERS_CHANGED);
		event.AddInt32("modifiers", (int32)modifiers);
		event.AddInt32("be:old_modifiers", (int32)fApps.Modifiers());
		Dispatch(&event, 1);
	}

	void Wheel(float deltaY)
	{
		BMessage event = WheelEvent(0, deltaY);
		event.AddInt32("be:device_subtype", 1);
		Dispatch(&event, 1);
	}

	// A report of the mouse: a change of buttons, then its motion (y
	// counted upwards), one batch.
	void Report(int32 buttons, int32 x, int32 y)
	{
		BMessage events[2];
		int32 count = 0;
		if (buttons != fButtons) {
			events[count].what = buttons > fButtons ? B_MOUSE_DOWN
				: B_MOUSE_UP;
			events[count].AddInt32("buttons", buttons);
			events[count].AddInt32("x", x);
			events[count].AddInt32("y", y);
			if (buttons > fButtons)
				events[count].AddInt32("clicks", 1);
			count++;
			fButtons = buttons;
		}
		if (x != 0 || y != 0) {
			events[count].what = B_MOUSE_MOVED;
			events[count].AddInt32("buttons", buttons);
			events[count].AddInt32("x", x);
			events[count].AddInt32("y", y);
			count++;
		}
		BMessage* pointers[2] = { &events[0], &events[1] };
		fModel.DispatchBatch(pointers, count, &fBatch);
		_HandOn();
	}

	void Dispatch(BMessage* event, int32 count)
	{
		fModel.DispatchBatch(&event, count, &fBatch);
		_HandOn();
	}

	const HaikuApplications& Apps() const { return fApps; }
	const InputServerModel& Model() const { return fModel; }
	const std::vector<BMessage>& HandedOn() const { return fHandedOn; }

private:
	void _HandOn()
	{
		for (int32 i = 0; i < fBatch.CountEvents(); i++) {
			fApps.HandOn(*fBatch.EventAt(i));
			fHandedOn.push_back(*fBatch.EventAt(i));
		}
		fBatch.MakeEmpty();
	}

private:
	static bigtime_t	sTime;

	WheelEnhanceFilter	fFilter;
	InputServerModel	fModel;
	EventBatch			fBatch;
	HaikuApplications	fApps;
	std::vector<BMessage> fHandedOn;
	int32				fButtons = 0;
};


bigtime_t HaikuSession::sTime = 0;


// The paste chord, middle held and right added: Terminal pastes what it
// gets, as BTextView does.
TEST(HaikuPromisesTest, ThePasteChordPastesInTerminal)
{
	HaikuSession session;
	session.Report(B_TERTIARY_MOUSE_BUTTON, 0, 0);
	session.Report(B_TERTIARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON, 0, 0);
	session.Report(0, 0, 0);
	EXPECT_EQ(session.Apps().Terminal().Pastes(), 1);
	EXPECT_EQ(session.Apps().Terminal().PastesIgnored(), 0);
	EXPECT_EQ(session.Apps().TextViewPastes(), 1);
}


// A chord typing Command+W while the keyboard holds Shift: the key events
// carry "states" as one int8, which the input server neither takes nor
// replaces, since it looks only for uint8 data (InputServer.cpp lines
// 1635, 1749, 1967-1974): its key states stay the keyboard's, and the
// modifiers come back to the keyboard's after the stroke.
TEST(HaikuPromisesTest, AKeyStrokeLeavesTheKeyStatesToTheKeyboard)
{
	HaikuSession session;
	gSettings.swallowclick[3] = false;
	strcpy(gSettings.cmd[3], "KEY_COMMAND__40_119_1_119_w");

	uint8 states[kKeyStatesSize] = {};
	states[0x4b >> 3] = 0x80 >> (0x4b & 7);
		// the left Shift key
	BMessage shift(B_MODIFIERS_CHANGED);
	shift.AddInt32("modifiers", B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
	shift.AddInt32("be:old_modifiers", 0);
	shift.AddData("states", B_UINT8_TYPE, states, sizeof(states));
	session.Dispatch(&shift, 1);
	ASSERT_EQ(memcmp(session.Model().KeyStates(), states, sizeof(states)), 0);

	session.Report(B_SECONDARY_MOUSE_BUTTON, 0, 0);
	EXPECT_EQ(memcmp(session.Model().KeyStates(), states, sizeof(states)), 0);
	EXPECT_EQ(session.Model().Modifiers(),
		(uint32)(B_SHIFT_KEY | B_LEFT_SHIFT_KEY));

	int32 keyDowns = 0;
	for (const BMessage& event : session.HandedOn()) {
		if (event.what != B_KEY_DOWN)
			continue;
		keyDowns++;
		EXPECT_EQ(event.GetInt32("modifiers", 0), B_COMMAND_KEY);
		type_code type;
		int32 count;
		ASSERT_EQ(event.GetInfo("states", &type, &count), B_OK);
		EXPECT_EQ(type, (type_code)B_INT8_TYPE);
		EXPECT_EQ(count, 1);
	}
	EXPECT_EQ(keyDowns, 1);
}


// Left clicks 200 ms and then 300 ms apart: the window counts them as
// Tandemix does, with its own 250 ms, where Haiku's 500 ms would have
// made the third a triple click; a click that lands 4 pixels away starts
// again.
TEST(HaikuPromisesTest, WindowsCountClicksAsTandemixDoes)
{
	HaikuSession session;
	const bigtime_t gaps[] = { 0, 200000, 300000, 100000 };
	const int32 moves[] = { 0, 0, 0, 4 };
	for (int32 i = 0; i < 4; i++) {
		HaikuSession::Wait(gaps[i]);
		session.Report(B_PRIMARY_MOUSE_BUTTON, moves[i], 0);
		HaikuSession::Wait(50000);
		session.Report(0, 0, 0);
	}
	EXPECT_EQ(session.Apps().Clicks(), (std::vector<int32>{ 1, 2, 1, 1 }));
}


std::string
Movement(float across, float down)
{
	std::vector<std::string> parts;
	if (across != 0) {
		parts.push_back(std::to_string((int64)fabsf(across)) + " px "
			+ (across > 0 ? "right" : "left"));
	}
	if (down != 0) {
		parts.push_back(std::to_string((int64)fabsf(down)) + " px "
			+ (down > 0 ? "down" : "up"));
	}
	if (parts.empty())
		return "nothing";
	std::string text = parts[0];
	for (size_t i = 1; i < parts.size(); i++)
		text += ", " + parts[i];
	return text;
}


std::string
Keys(int64 lines, int64 pages)
{
	std::vector<std::string> parts;
	if (lines != 0) {
		parts.push_back(std::to_string(lines < 0 ? -lines : lines)
			+ (lines > 0 ? " lines down" : " lines up"));
	}
	if (pages != 0) {
		parts.push_back(std::to_string(pages < 0 ? -pages : pages)
			+ (pages > 0 ? " pages down" : " pages up"));
	}
	if (parts.empty())
		return "nothing";
	return parts.size() == 1 ? parts[0] : parts[0] + ", " + parts[1];
}


const uint32 kModifierColumns[] = { 0, B_CONTROL_KEY, B_SHIFT_KEY,
	B_SHIFT_KEY | B_CONTROL_KEY };
const int32 kColumnCount = 4;

typedef void (*Gesture)(HaikuSession& session, int32 direction);


// Ten notches of the wheel down (or up).
void
TenNotches(HaikuSession& session, int32 direction)
{
	for (int32 i = 0; i < 10; i++)
		session.Wheel((float)direction);
}


// The middle button held, ten reports of 5 pixels down (or up), released.
void
DragTenReports(HaikuSession& session, int32 direction)
{
	session.Report(B_TERTIARY_MOUSE_BUTTON, 0, 0);
	for (int32 i = 0; i < 10; i++)
		session.Report(B_TERTIARY_MOUSE_BUTTON, 0, -5 * direction);
	session.Report(0, 0, 0);
}


// The rows of a guide table: every view kind, then Terminal and its
// full-screen programs, a column for each modifier state.
std::vector<std::string>
PromiseRows(Gesture gesture)
{
	std::vector<std::vector<std::string> > cells;
	for (int32 column = 0; column < kColumnCount; column++) {
		HaikuSession session;
		session.Modifiers(kModifierColumns[column]);
		gesture(session, 1);
		const HaikuApplications& apps = session.Apps();
		std::vector<std::string> rows;
		for (int32 i = 0; i < apps.CountViews(); i++)
			rows.push_back(Movement(apps.ScrolledX(i), apps.ScrolledY(i)));
		rows.push_back(Movement(0, apps.TerminalScrolled()));
		rows.push_back(Keys(apps.FullScreenTerminal().LinesDown(),
			apps.FullScreenTerminal().PagesDown()));
		cells.push_back(rows);
	}

	HaikuApplications names;
	std::vector<std::string> rows;
	for (size_t row = 0; row < cells[0].size(); row++) {
		std::string name;
		if ((int32)row < names.CountViews()) {
			const HaikuViewKind& kind = names.ViewKindAt((int32)row);
			std::ostringstream text;
			text << kind.name << " (";
			if (kind.horizontal) {
				text << kind.smallStepX << "/" << kind.largeStepX
					<< " across, ";
			}
			text << kind.smallStepY << "/" << kind.largeStepY << " down)";
			name = text.str();
		} else if ((int32)row == names.CountViews())
			name = "Terminal (17/425 down)";
		else
			name = "Terminal, full-screen program";

		std::string line = "| " + name;
		for (int32 column = 0; column < kColumnCount; column++)
			line += " | " + cells[column][row];
		rows.push_back(line + " |");
	}
	return rows;
}


// The table rows of the user guide after the line "<!-- NAME -->".
std::vector<std::string>
GuideTable(const std::string& name)
{
	std::ifstream guide(TANDEMIX_USER_GUIDE);
	EXPECT_TRUE(guide.good()) << TANDEMIX_USER_GUIDE;
	std::vector<std::string> rows;
	std::string line;
	bool found = false;
	while (std::getline(guide, line)) {
		if (!found) {
			found = line == "<!-- " + name + " -->";
			continue;
		}
		if (line.empty() && rows.empty())
			continue;
		if (line.compare(0, 1, "|") != 0)
			break;
		rows.push_back(line);
	}
	EXPECT_TRUE(found) << "no <!-- " << name << " --> in the user guide";
	// The heading and the line under it.
	if (rows.size() >= 2)
		rows.erase(rows.begin(), rows.begin() + 2);
	return rows;
}


std::string
Joined(const std::vector<std::string>& rows)
{
	std::string text;
	for (const std::string& row : rows)
		text += row + "\n";
	return text;
}


TEST(HaikuPromisesTest, TheGuidesTablesAreWhatHaikusViewsDo)
{
	const struct {
		const char*	table;
		Gesture		gesture;
	} tables[] = {
		{ "haiku-views: wheel", &TenNotches },
		{ "haiku-views: drag", &DragTenReports },
	};
	for (const auto& entry : tables) {
		SCOPED_TRACE(entry.table);
		EXPECT_EQ(Joined(GuideTable(entry.table)),
			Joined(PromiseRows(entry.gesture)));
	}
}


// Every gesture, under every modifier state, then the same turned back:
// every view is where it started, whatever it rounded on the way.
TEST(HaikuPromisesTest, TurnedBackEveryViewIsWhereItStarted)
{
	const Gesture gestures[] = { &TenNotches, &DragTenReports };
	for (Gesture gesture : gestures) {
		for (uint32 modifiers : kModifierColumns) {
			SCOPED_TRACE(testing::Message() << "modifiers " << modifiers);
			HaikuSession session;
			session.Modifiers(modifiers);
			gesture(session, 1);
			gesture(session, -1);
			const HaikuApplications& apps = session.Apps();
			for (int32 i = 0; i < apps.CountViews(); i++) {
				SCOPED_TRACE(apps.ViewKindAt(i).name);
				EXPECT_EQ(apps.ScrolledX(i), 0);
				EXPECT_EQ(apps.ScrolledY(i), 0);
			}
			EXPECT_EQ(apps.TerminalScrolled(), 0);
			EXPECT_EQ(apps.FullScreenTerminal().LinesDown(), 0);
			EXPECT_EQ(apps.FullScreenTerminal().PagesDown(), 0);
		}
	}
}


// Random turns of the wheel, then the same turns back in another order:
// on the way every view is a whole line nearest to where the exact amounts
// would take it (a tenth of a notch each, 3 lines a notch: 0.3 lines a
// notch turned; at a half, either), and in the end where it started.
TEST(HaikuPromisesTest, RandomTurnsNeverDrift)
{
	std::mt19937 random(28);
	for (int32 round = 0; round < 200; round++) {
		SCOPED_TRACE(round);
		HaikuSession session;
		std::vector<int32> notches(1 + random() % 40);
		int32 sum = 0;
		for (int32& notch : notches) {
			notch = (int32)(random() % 7) - 3;
			sum += notch;
			session.Wheel((float)notch);
		}
		const HaikuApplications& apps = session.Apps();
		float lines = apps.TerminalScrolled() / 17;
		EXPECT_EQ(lines, roundf(lines));
		EXPECT_LE(fabs(lines - 0.3 * sum), 0.5);
		for (int32 i = 0; i < apps.CountViews(); i++) {
			SCOPED_TRACE(apps.ViewKindAt(i).name);
			EXPECT_EQ(apps.ScrolledY(i), lines * apps.ViewKindAt(i).smallStepY);
		}

		std::shuffle(notches.begin(), notches.end(), random);
		for (int32 notch : notches)
			session.Wheel((float)-notch);
		for (int32 i = 0; i < apps.CountViews(); i++) {
			SCOPED_TRACE(apps.ViewKindAt(i).name);
			EXPECT_EQ(apps.ScrolledY(i), 0);
		}
		EXPECT_EQ(apps.TerminalScrolled(), 0);
	}
}


}	// namespace
