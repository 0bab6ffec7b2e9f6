/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The input server's rules, one table per rule: how it prepares events, how
 * its filters chain, and what it takes from the events that are left.
 */


#include "ModelFixture.h"

#include <InterfaceDefs.h>

#include <new>


namespace {


// One event before and after Prepare(), both as text: fields is what MakeEvent() builds it from,
// prepared what FieldsText() must give. As text is compared, the order of the fields counts too.
struct PreparationCase {
	const char*	name;
	uint32		what;
	const char*	fields;
	const char*	prepared;
};


// The model holds B_SHIFT_KEY and its pointer at the screen's centre,
// (960, 540).
const PreparationCase kPreparationCases[] = {
	{ "motion becomes a point on the screen, y counted upwards",
		B_MOUSE_MOVED, "x=10 y=5",
		"buttons=0 be:delta_x=10 be:delta_y=5 where=(970,535) when=5000 "
		"modifiers=1" },
	{ "a press keeps its buttons", B_MOUSE_DOWN, "x=-3 y=-4 buttons=1",
		"buttons=1 be:delta_x=-3 be:delta_y=-4 where=(957,544) when=5000 "
		"modifiers=1" },
	{ "a release gets no buttons", B_MOUSE_UP, "x=0 y=0",
		"be:delta_x=0 be:delta_y=0 where=(960,540) when=5000 modifiers=1" },
	{ "a given point is rounded in place", B_MOUSE_MOVED,
		"where=(100.4,200.6) buttons=2",
		"where=(100,201) buttons=2 when=5000 modifiers=1" },
	{ "halves round away from zero, then the edge holds", B_MOUSE_MOVED,
		"where=(2.5,-2.5)", "where=(3,0) buttons=0 when=5000 modifiers=1" },
	{ "a time already there stays", B_MOUSE_DOWN, "when=i64:77 where=(1,1)",
		"when=77 where=(1,1) buttons=0 modifiers=1" },
	{ "modifiers already there stay first", B_MOUSE_MOVED,
		"modifiers=5 where=(0,0)",
		"modifiers=5,1 where=(0,0) buttons=0 when=5000" },
	{ "the right and bottom edges", B_MOUSE_MOVED, "x=5000 y=-5000",
		"buttons=0 be:delta_x=5000 be:delta_y=-5000 where=(1919,1079) "
		"when=5000 modifiers=1" },
	{ "the left and top edges", B_MOUSE_MOVED, "x=-5000 y=5000",
		"buttons=0 be:delta_x=-5000 be:delta_y=5000 where=(0,0) when=5000 "
		"modifiers=1" },
	{ "x without y is no motion", B_MOUSE_MOVED, "x=3 where=(5,5)",
		"x=3 where=(5,5) buttons=0 when=5000 modifiers=1" },
	{ "neither motion nor a point gives the origin", B_MOUSE_MOVED, "",
		"buttons=0 where=(0,0) when=5000 modifiers=1" },
	{ "a position from 0 to 1 becomes a point on the screen's rectangle",
		B_MOUSE_MOVED, "x=f:0.5 y=f:0.25",
		"buttons=0 where=(960,270) when=5000 modifiers=1" },
	{ "a position of 1 is the last pixel", B_MOUSE_DOWN,
		"x=f:1 y=f:1 buttons=1",
		"buttons=1 where=(1919,1079) when=5000 modifiers=1" },
	{ "a position beyond the screen is held on it", B_MOUSE_UP,
		"x=f:-0.5 y=f:2", "where=(0,1079) when=5000 modifiers=1" },
	{ "a point given next to a position gives way to it", B_MOUSE_MOVED,
		"where=(5,5) x=f:0 y=f:0",
		"where=(0,0) buttons=0 when=5000 modifiers=1" },
	{ "whole x with a float y is neither", B_MOUSE_MOVED,
		"x=3 y=f:0.5 where=(5,5)",
		"x=3 y=f:0.5 where=(5,5) buttons=0 when=5000 modifiers=1" },
	{ "a coordinate that is not a number stays so", B_MOUSE_MOVED,
		"where=(nan,5000)", "where=(nan,1079) buttons=0 when=5000 "
		"modifiers=1" },
	{ "so does a position that is not a number", B_MOUSE_MOVED,
		"x=f:0 y=f:nan", "buttons=0 where=(0,nan) when=5000 modifiers=1" },
	{ "infinities end on the edges", B_MOUSE_MOVED, "where=(inf,-inf)",
		"where=(1919,0) buttons=0 when=5000 modifiers=1" },
	{ "a key press gets modifiers and key states", B_KEY_DOWN, "key=30",
		"key=30 modifiers=1 states=u8[16]" },
	{ "a key press keeps its own modifiers", B_KEY_DOWN, "modifiers=4 key=30",
		"modifiers=4 key=30 states=u8[16]" },
	{ "states of another type stay alone", B_KEY_DOWN, "states=i8:0",
		"states=i8:0 modifiers=1" },
	{ "an unmapped key press too", B_UNMAPPED_KEY_DOWN, "key=75",
		"key=75 modifiers=1 states=u8[16]" },
	{ "a key release is left alone until it is handed on", B_KEY_UP,
		"key=30", "key=30" },
	{ "the wheel is left alone", B_MOUSE_WHEEL_CHANGED, "delta=1",
		"delta=1" },
	{ "a modifier change is left alone", B_MODIFIERS_CHANGED, "modifiers=4",
		"modifiers=4" },
};


// Traces of three rows: x=10 y=5 from (960,540) gives 960 + 10 = 970 and 540 - 5 = 535, as y
// counts upwards in the motion and downwards on the screen. x=5000 lands at 5960 and is pulled
// back to 1919. A where of (2.5,-2.5) is rounded to (3,-3) first and then held at (3,0).
TEST_F(ModelTest, PreparesEventsAsTheInputServerDoes)
{
	for (const PreparationCase& row : kPreparationCases) {
		InputServerModel model;
		BMessage shift = MakeEvent(B_MODIFIERS_CHANGED, "modifiers=1");
		EventBatch batch;
		// Gives the model modifiers=1 before the row's event, which is why the rows expect a 1
		// they did not bring. The batch then points to shift itself, not to a copy.
		model.Dispatch(&shift, &batch);

		BMessage event = MakeEvent(row.what, row.fields);
		// Prepare() changes the event in place, without filters and without the step that hands
		// events on. So a key release stays as it was here and gets its modifiers and states only
		// in the rows of kHandOnCases.
		model.Prepare(&event);
		EXPECT_EQ(FieldsText(event), row.prepared) << row.name;
		EXPECT_EQ(event.what, row.what) << row.name;
	}
}


struct FrameCase {
	const char*	name;
	// Width, height and whether the pointer is held within them. With false it may leave the
	// screen.
	ScreenFrame	frame;
	const char*	start;
	const char*	motion;
	const char*	where;
};


// The start is half the size, so 800 by 600 gives (400,300). From there x=-1000 y=-1000 leads to
// (-600,1300), held at (0,599). Without an edge, -5000 in both leads from (960,540) to
// (-4040,5540) and stays there.
const FrameCase kFrameCases[] = {
	{ "the default screen", ScreenFrame(), "(960,540)", "x=2000 y=0",
		"(1919,540)" },
	{ "a screen of its own", ScreenFrame{ 800, 600, true }, "(400,300)",
		"x=-1000 y=-1000", "(0,599)" },
	{ "no edge", ScreenFrame{ 1920, 1080, false }, "(960,540)",
		"x=-5000 y=-5000", "(-4040,5540)" },
};


TEST_F(ModelTest, PointerStartsAtTheCentreAndStaysOnTheScreen)
{
	for (const FrameCase& row : kFrameCases) {
		InputServerModel model(row.frame);
		EXPECT_EQ(PointText(model.Pointer()), row.start) << row.name;

		BMessage motion = MakeEvent(B_MOUSE_MOVED, row.motion);
		EventBatch batch;
		model.Dispatch(&motion, &batch);
		EXPECT_EQ(PointText(model.Pointer()), row.where) << row.name;
	}
}


// The events of a batch as "CODE fields | ...", codes as their names.
std::string
BatchText(const EventBatch& batch)
{
	std::string text;
	for (int32 i = 0; i < batch.CountEvents(); i++) {
		const BMessage* event = batch.EventAt(i);
		text += i > 0 ? " | " : "";
		switch (event->what) {
			case B_MOUSE_DOWN: text += "DOWN"; break;
			case B_MOUSE_UP: text += "UP"; break;
			case B_MOUSE_MOVED: text += "MOVED"; break;
			case B_MOUSE_WHEEL_CHANGED: text += "WHEEL"; break;
			case B_MODIFIERS_CHANGED: text += "MODIFIERS"; break;
			case B_KEY_DOWN: text += "KEYDOWN"; break;
			case B_KEY_UP: text += "KEYUP"; break;
			default: text += "?"; break;
		}
		text += batch.IsIncoming(i) ? "(incoming)" : "";
		std::string fields = FieldsText(*event);
		text += fields.empty() ? "" : " " + fields;
	}
	return text;
}


ScriptedFilter::Action
Skip()
{
	return [](BMessage*, BList*) { return B_SKIP_MESSAGE; };
}


// Appends the events described, each "CODE fields" with CODE a message code.
ScriptedFilter::Action
Replace(std::vector<std::pair<uint32, std::string> > events,
	filter_result result = B_DISPATCH_MESSAGE)
{
	// Both values are captured by copy, since the filter keeps the action after Replace() has
	// returned. Each call makes new messages, and whoever takes the list has to delete them. With
	// no events given, the list stays empty and the incoming event goes on under
	// B_DISPATCH_MESSAGE.
	return [events, result](BMessage*, BList* outList) {
		for (const auto& event : events)
			outList->AddItem(new BMessage(MakeEvent(event.first, event.second)));
		return result;
	};
}


TEST_F(ModelTest, FiltersRunInOrderOverWhatTheOnesBeforeLeft)
{
	struct ChainCase {
		const char*	name;
		// Gives the two filters their actions before they join the model. A filter without an
		// action for a code lets the event through and still notes it, as the first case shows.
		std::function<void(ScriptedFilter&, ScriptedFilter&)> script;
		const char*	finals;
		// The codes the filters were given, in order. These tell apart an event that a filter
		// never got from one that it let pass.
		std::vector<uint32> firstSaw;
		std::vector<uint32> secondSaw;
	};

	const ChainCase cases[] = {
		{ "an event both let go on goes on itself",
			[](ScriptedFilter&, ScriptedFilter&) {},
			"MOVED(incoming) buttons=0 be:delta_x=1 be:delta_y=0 "
			"where=(961,540) when=5000 modifiers=0",
			{ B_MOUSE_MOVED }, { B_MOUSE_MOVED } },
		{ "a skipped event reaches no later filter",
			[](ScriptedFilter& first, ScriptedFilter&) {
				first.On(B_MOUSE_MOVED, Skip());
			},
			"", { B_MOUSE_MOVED }, {} },
		{ "added events take the event's place, prepared, and only later "
				"filters see them",
			[](ScriptedFilter& first, ScriptedFilter&) {
				// The press carries raw x and y and comes out with where, so events a filter adds
				// are prepared like incoming ones. The point is (960 + 1, 540 - 1) = (961,539):
				// the motion it replaces has not moved the pointer.
				first.On(B_MOUSE_MOVED, Replace({ { B_MOUSE_DOWN, "x=1 y=1" },
					{ B_MOUSE_WHEEL_CHANGED, "delta=2" } }));
			},
			"DOWN buttons=0 be:delta_x=1 be:delta_y=1 where=(961,539) "
			"when=5000 modifiers=0 | WHEEL delta=2",
			{ B_MOUSE_MOVED }, { B_MOUSE_DOWN, B_MOUSE_WHEEL_CHANGED } },
		{ "a later filter replaces one of them in its place",
			[](ScriptedFilter& first, ScriptedFilter& second) {
				// Only the press is replaced, so the wheel event stands before the release as the
				// press did. The first filter does not run again over what it added.
				first.On(B_MOUSE_MOVED, Replace({ { B_MOUSE_DOWN, "" },
					{ B_MOUSE_UP, "where=(3,4)" } }));
				second.On(B_MOUSE_DOWN, Replace({ { B_MOUSE_WHEEL_CHANGED,
					"delta=1" } }));
			},
			"WHEEL delta=1 | UP where=(3,4) when=5000 modifiers=0",
			{ B_MOUSE_MOVED }, { B_MOUSE_DOWN, B_MOUSE_UP } },
		{ "events added along with a skip are dropped",
			[](ScriptedFilter& first, ScriptedFilter&) {
				// The result outweighs the list: with B_SKIP_MESSAGE neither the motion nor the
				// added release is left.
				first.On(B_MOUSE_MOVED, Replace({ { B_MOUSE_UP, "" } },
					B_SKIP_MESSAGE));
			},
			"", { B_MOUSE_MOVED }, {} },
	};

	for (const ChainCase& row : cases) {
		InputServerModel model;
		ScriptedFilter first;
		ScriptedFilter second;
		row.script(first, second);
		// Filters run in the order they are added. The model gets pointers to objects on the
		// stack, so it does not own them.
		model.AddFilter(&first);
		model.AddFilter(&second);

		BMessage motion = MakeEvent(B_MOUSE_MOVED, "x=1 y=0");
		EventBatch batch;
		model.Dispatch(&motion, &batch);
		EXPECT_EQ(BatchText(batch), row.finals) << row.name;
		EXPECT_EQ(first.Seen(), row.firstSaw) << row.name;
		EXPECT_EQ(second.Seen(), row.secondSaw) << row.name;
	}
}


TEST_F(ModelTest, BatchCollectsTheEventsOfSeveralDispatches)
{
	InputServerModel model;
	ScriptedFilter filter;
	filter.On(B_MOUSE_DOWN, Replace({ { B_MOUSE_UP, "where=(1,2)" } }));
	model.AddFilter(&filter);

	BMessage press = MakeEvent(B_MOUSE_DOWN, "x=0 y=0");
	BMessage motion = MakeEvent(B_MOUSE_MOVED, "x=2 y=0");
	EventBatch batch;
	model.Dispatch(&press, &batch);
	model.Dispatch(&motion, &batch);

	// The motion starts from where the release put the pointer.
	EXPECT_EQ(BatchText(batch), "UP where=(1,2) when=5000 modifiers=0 | "
		"MOVED(incoming) buttons=0 be:delta_x=2 be:delta_y=0 where=(3,2) "
		"when=5000 modifiers=0");

	// Detaching hands the message to the caller, who has to delete it. The slot stays behind as a
	// null pointer, so the later events keep their index.
	BMessage* detached = batch.DetachEvent(0);
	EXPECT_EQ(detached->what, (uint32)B_MOUSE_UP);
	delete detached;
	EXPECT_EQ(batch.EventAt(0), nullptr);
	// An incoming event is in the batch as the caller's own object and not as a copy, so
	// MakeEmpty() must leave it alive.
	EXPECT_EQ(batch.EventAt(1), &motion);
	batch.MakeEmpty();
	EXPECT_EQ(batch.CountEvents(), 0);
}


/*!	Notes in a log shared with other filters its name and the code of every
	event it sees.
*/
class LoggingFilter : public BInputServerFilter {
public:
	LoggingFilter(const char* name, std::vector<std::string>* log)
		:
		fName(name),
		fLog(log)
	{
	}

	virtual filter_result Filter(BMessage* message, BList*)
	{
		std::string entry = fName + ":";
		// Every code but B_MOUSE_DOWN is noted as MOVED, so the filter suits only batches of
		// presses and motions.
		entry += message->what == B_MOUSE_DOWN ? "DOWN" : "MOVED";
		fLog->push_back(entry);
		return B_DISPATCH_MESSAGE;
	}

private:
	std::string					fName;
	std::vector<std::string>*	fLog;
};


TEST_F(ModelTest, ABatchIsPreparedFromTheStateBeforeItAndUpdatedAfterIt)
{
	InputServerModel model;
	ScriptedFilter filter;
	filter.On(B_MOUSE_DOWN, Replace({ { B_MOUSE_UP, "where=(1,2)" },
		{ B_MOUSE_WHEEL_CHANGED, "delta=1" } }));
	model.AddFilter(&filter);

	// A modifier change and a report's press and motion reach the event
	// loop together: the mouse events get the modifiers from before the
	// change, and the motion does not start from where the release the
	// filter made puts the pointer.
	BMessage change = MakeEvent(B_MODIFIERS_CHANGED, "modifiers=4");
	BMessage press = MakeEvent(B_MOUSE_DOWN, "x=5 y=0 buttons=1");
	// Prepared from (960,540) before any event takes effect, so x becomes 960 + 5 = 965. Starting
	// from the release's point it would be 1 + 5 = 6.
	BMessage motion = MakeEvent(B_MOUSE_MOVED, "x=5 y=0 buttons=1");
	BMessage key = MakeEvent(B_KEY_UP, "key=1");
	BMessage* events[] = { &change, &press, &motion, &key };
	EventBatch batch;
	model.DispatchBatch(events, 4, &batch);

	// The mouse events have modifiers=0 from before the change, but the key release has 4: it gets
	// its modifiers while the events are handed on in order, after the change has taken effect.
	EXPECT_EQ(BatchText(batch), "MODIFIERS(incoming) modifiers=4 "
		"states=u8[16] | UP where=(1,2) when=5000 modifiers=0 | "
		"WHEEL delta=1 | MOVED(incoming) buttons=1 be:delta_x=5 "
		"be:delta_y=0 where=(965,540) when=5000 modifiers=0 | "
		"KEYUP(incoming) key=1 modifiers=4 states=u8[16]");
	std::vector<int32> sources;
	for (int32 i = 0; i < batch.CountEvents(); i++)
		sources.push_back(batch.SourceAt(i));
	// A source is an index into the array given to DispatchBatch(). The release and the wheel
	// event both come from the press, number 1.
	EXPECT_EQ(sources, (std::vector<int32>{ 0, 1, 1, 2, 3 }));
	EXPECT_EQ(batch.EventAt(3), &motion);

	// Then the pointer follows every mouse event left, the last one last.
	EXPECT_EQ(PointText(model.Pointer()), "(965,540)");
	EXPECT_EQ(model.Modifiers(), 4u);
}


// The filters are the outer loop and the events the inner one. Were it the other way round, the
// log would read first, second, first, second.
TEST_F(ModelTest, EachFilterSeesTheWholeBatchBeforeTheNext)
{
	std::vector<std::string> log;
	LoggingFilter first("first", &log);
	LoggingFilter second("second", &log);
	InputServerModel model;
	model.AddFilter(&first);
	model.AddFilter(&second);

	BMessage press = MakeEvent(B_MOUSE_DOWN, "x=30 y=0 buttons=4");
	BMessage motion = MakeEvent(B_MOUSE_MOVED, "x=30 y=0 buttons=4");
	BMessage* events[] = { &press, &motion };
	EventBatch batch;
	model.DispatchBatch(events, 2, &batch);

	EXPECT_EQ(log, (std::vector<std::string>{ "first:DOWN", "first:MOVED",
		"second:DOWN", "second:MOVED" }));
	// The press and the motion of one report share the same point.
	EXPECT_EQ(PointText(press.GetPoint("where", BPoint())), "(990,540)");
	// Both are 960 + 30 = 990. Had the press moved the pointer first, the motion would be at 1020.
	EXPECT_EQ(PointText(motion.GetPoint("where", BPoint())), "(990,540)");
}


// Like a preparation case, but the event goes through all of Dispatch(). The last field is what
// the model holds afterwards, which differs from 1 where the event brings modifiers of its own.
struct HandOnCase {
	const char*	name;
	uint32		what;
	const char*	fields;
	const char*	handedOn;
	uint32		modifiers;
};


// The model holds B_SHIFT_KEY.
const HandOnCase kHandOnCases[] = {
	{ "a key release gets the modifiers and key states", B_KEY_UP, "key=30",
		"key=30 modifiers=1 states=u8[16]", 1 },
	{ "an unmapped key release too", B_UNMAPPED_KEY_UP, "key=75",
		"key=75 modifiers=1 states=u8[16]", 1 },
	{ "a release's own modifiers become the current ones", B_KEY_UP,
		"modifiers=6 key=30", "modifiers=6 key=30 states=u8[16]", 6 },
	{ "a modifier change gets the key states", B_MODIFIERS_CHANGED,
		"modifiers=4", "modifiers=4 states=u8[16]", 4 },
	{ "a modifier change without modifiers gets the current ones",
		B_MODIFIERS_CHANGED, "", "modifiers=1 states=u8[16]", 1 },
	{ "states of another type stay alone", B_KEY_UP, "states=i8:0",
		"states=i8:0 modifiers=1", 1 },
	{ "a key press has both from its preparation", B_KEY_DOWN, "key=30",
		"key=30 modifiers=1 states=u8[16]", 1 },
	{ "the wheel is left alone", B_MOUSE_WHEEL_CHANGED, "delta=1", "delta=1",
		1 },
};


TEST_F(ModelTest, KeyboardEventsGetModifiersAndKeyStatesAsTheyAreHandedOn)
{
	for (const HandOnCase& row : kHandOnCases) {
		InputServerModel model;
		BMessage shift = MakeEvent(B_MODIFIERS_CHANGED, "modifiers=1");
		EventBatch batch;
		model.Dispatch(&shift, &batch);
		// Shift's event would otherwise be the first in the batch, and the count of 1 below would
		// not hold.
		batch.MakeEmpty();

		BMessage event = MakeEvent(row.what, row.fields);
		model.Dispatch(&event, &batch);
		ASSERT_EQ(batch.CountEvents(), 1) << row.name;
		EXPECT_EQ(FieldsText(*batch.EventAt(0)), row.handedOn) << row.name;
		EXPECT_EQ(model.Modifiers(), row.modifiers) << row.name;
	}
}


TEST_F(ModelTest, FilterFailurePassesOutAndLeavesNothingBehind)
{
	InputServerModel model;
	ScriptedFilter first;
	ScriptedFilter failing;
	// The press and the release are both made before the second filter runs. It lets the press
	// pass and throws on the release, so finished events and waiting ones exist when the failure
	// comes.
	first.On(B_MOUSE_MOVED, Replace({ { B_MOUSE_DOWN, "" },
		{ B_MOUSE_UP, "" } }));
	failing.On(B_MOUSE_UP, [](BMessage*, BList* outList) -> filter_result {
		outList->AddItem(new BMessage(B_MOUSE_WHEEL_CHANGED));
		throw std::bad_alloc();
	});
	model.AddFilter(&first);
	model.AddFilter(&failing);

	BMessage motion = MakeEvent(B_MOUSE_MOVED, "x=1 y=0");
	EventBatch batch;
	EXPECT_THROW(model.Dispatch(&motion, &batch), std::bad_alloc);
	// None of the events made before the throw may reach the batch, not even the press the second
	// filter had let pass.
	EXPECT_EQ(batch.CountEvents(), 0);
	// The sanitizer build reports the made events if they leaked.

	BMessage key = MakeEvent(B_KEY_UP, "key=1");
	model.Dispatch(&key, &batch);
	EXPECT_EQ(batch.CountEvents(), 1);
}


struct UpdateCase {
	const char*	name;
	uint32		what;
	const char*	fields;
	bool		skip;
	// Events put in place of the incoming one. Left empty, the filter gets no action and the event
	// goes on; with skip set it is not looked at.
	std::vector<std::pair<uint32, std::string> > replacement;
	const char*	pointer;
	uint32		modifiers;
};


// The model starts at (960, 540) without modifiers.
const UpdateCase kUpdateCases[] = {
	{ "motion that goes on moves the pointer", B_MOUSE_MOVED, "x=10 y=-5",
		false, {}, "(970,545)", 0 },
	{ "motion that is dropped does not", B_MOUSE_MOVED, "x=10 y=-5", true, {},
		"(960,540)", 0 },
	{ "an event that takes its place does", B_MOUSE_MOVED, "x=10 y=-5", false,
		{ { B_MOUSE_UP, "where=(5,6)" } }, "(5,6)", 0 },
	{ "a press and a release move it too", B_MOUSE_DOWN, "where=(7,8)", false,
		{}, "(7,8)", 0 },
	{ "the wheel does not", B_MOUSE_WHEEL_CHANGED, "", false,
		{ { B_MOUSE_WHEEL_CHANGED, "where=(1,1)" } }, "(960,540)", 0 },
	{ "a modifier change that goes on sets the modifiers",
		B_MODIFIERS_CHANGED, "modifiers=4", false, {}, "(960,540)", 4 },
	{ "one that is dropped does not", B_MODIFIERS_CHANGED, "modifiers=4", true,
		{}, "(960,540)", 0 },
	{ "a key press sets them", B_KEY_DOWN, "modifiers=1", false, {},
		"(960,540)", 1 },
	{ "a key release sets them too", B_KEY_UP, "modifiers=1", false, {},
		"(960,540)", 1 },
	{ "an unmapped key release too", B_UNMAPPED_KEY_UP, "modifiers=4", false,
		{}, "(960,540)", 4 },
	{ "one that is dropped does not", B_KEY_UP, "modifiers=1", true, {},
		"(960,540)", 0 },
	{ "the modifiers of mouse events do not", B_MOUSE_MOVED,
		"modifiers=2 x=0 y=0", false, {}, "(960,540)", 0 },
	{ "a filter's own modifier change does", B_MOUSE_MOVED, "x=1 y=1", false,
		{ { B_MODIFIERS_CHANGED, "modifiers=64" } }, "(960,540)", 64 },
};


TEST_F(ModelTest, PointerAndModifiersFollowTheEventsLeft)
{
	for (const UpdateCase& row : kUpdateCases) {
		InputServerModel model;
		ScriptedFilter filter;
		if (row.skip)
			filter.On(row.what, Skip());
		else if (!row.replacement.empty())
			filter.On(row.what, Replace(row.replacement));
		model.AddFilter(&filter);

		BMessage event = MakeEvent(row.what, row.fields);
		EventBatch batch;
		model.Dispatch(&event, &batch);

		// The events that are left decide, not the one that came in: for x=1 y=1 turned into a
		// modifier change, the pointer stays at (960,540) and the modifiers become 64.
		EXPECT_EQ(PointText(model.Pointer()), row.pointer) << row.name;
		EXPECT_EQ(model.Modifiers(), row.modifiers) << row.name;
	}
}


TEST_F(ModelTest, KeyStatesComeFromTheKeyboardAndGoIntoKeyPresses)
{
	InputServerModel model;
	uint8 states[kKeyStatesSize] = {};
	states[3] = 0x20;

	BMessage change = MakeEvent(B_MODIFIERS_CHANGED, "modifiers=2");
	change.AddData("states", B_UINT8_TYPE, states, sizeof(states));
	EventBatch batch;
	model.Dispatch(&change, &batch);
	EXPECT_EQ(model.KeyStates()[3], 0x20);

	// States of another size say nothing about the keys.
	BMessage odd = MakeEvent(B_KEY_DOWN, "modifiers=2");
	odd.AddData("states", B_UINT8_TYPE, states, 4);
	model.Dispatch(&odd, &batch);
	EXPECT_EQ(model.KeyStates()[3], 0x20);

	// Has neither modifiers nor states, so Prepare() takes both from the model: the 2 and the byte
	// 0x20 that the events before left there.
	BMessage press = MakeEvent(B_KEY_DOWN, "key=5");
	model.Prepare(&press);
	const void* data;
	ssize_t size;
	// FindData() gives a pointer into the message, so press has to stay alive while data is read.
	// The size is checked before byte 3 is.
	ASSERT_EQ(press.FindData("states", B_UINT8_TYPE, &data, &size), B_OK);
	ASSERT_EQ(size, (ssize_t)kKeyStatesSize);
	EXPECT_EQ(((const uint8*)data)[3], 0x20);
	EXPECT_EQ(press.GetInt32("modifiers", -1), 2);
}


}	// namespace
