/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The model prepares a motion event it prepared before again in place,
 * writing only the values of its fields, as long as nothing else changed
 * it. Two models side by side, one keeping the layout and one preparing
 * every event afresh, take the same random device events under filters that
 * do everything a filter may do to a motion event: leave it, replace or add
 * or remove fields, fail a write, empty and rebuild it, change its code,
 * skip it, or put other events in its place. The first side's messages take
 * the stand-in BMessage's quicker ways, the second's none. After every
 * event both must hand on the same events, field by field, by place and by
 * name, and have the same pointer, modifiers and key states.
 */


#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <random>

#include "MessageBytes.h"
#include "MessageShortcuts.h"
#include "ModelFixture.h"


namespace {

// What the filter does to the next motion event.
enum MotionDoing {
	kLeaveIt,
	kReplaceWhere,
	kAddAField,
	kRemoveModifiers,
	kReplaceADelta,
	kFailAWrite,
	kRebuildItAlike,
	kChangeItsCode,
	kSkipIt,
	kPutEventsInItsPlace,
	kMotionDoingCount
};


class MotionFilter : public BInputServerFilter {
public:
	MotionDoing			next = kLeaveIt;

	virtual filter_result Filter(BMessage* message, BList* outList)
	{
		if (message->what != B_MOUSE_MOVED)
			return B_DISPATCH_MESSAGE;

		switch (next) {
			case kLeaveIt:
				break;
			case kReplaceWhere:
				message->ReplacePoint("where", BPoint(7, 9));
				break;
			case kAddAField:
				message->AddInt32("be:extra", 1);
				break;
			case kRemoveModifiers:
				message->RemoveName("modifiers");
				break;
			case kReplaceADelta:
				message->ReplaceInt32("be:delta_x", 99);
				break;
			case kFailAWrite:
				// "buttons" is int32: this fails and changes nothing.
				message->ReplaceInt64("buttons", 1);
				break;
			case kRebuildItAlike:
			{
				BMessage copy(*message);
				message->MakeEmpty();
				*message = copy;
				break;
			}
			case kChangeItsCode:
				message->what = B_MOUSE_UP;
				break;
			case kSkipIt:
				return B_SKIP_MESSAGE;
			case kPutEventsInItsPlace:
			{
				BMessage* motion = new BMessage(B_MOUSE_MOVED);
				motion->AddInt32("x", 2);
				motion->AddInt32("y", -1);
				outList->AddItem(motion);
				BMessage* wheel = new BMessage(B_MOUSE_WHEEL_CHANGED);
				wheel->AddFloat("be:wheel_delta_y", 0.5f);
				outList->AddItem(wheel);
				break;
			}
			case kMotionDoingCount:
				break;
		}
		return B_DISPATCH_MESSAGE;
	}
};


// One model, its filter, the device's motion event kept from event to
// event, and what the model handed on last. Its messages take the quicker
// ways when it keeps the layout, and none when it does not.
struct Side {
	InputServerModel	model;
	MotionFilter		filter;
	BMessage			motion;
	EventBatch			batch;
	bool				shortcuts;

	explicit Side(bool keepLayout)
		:
		shortcuts(keepLayout)
	{
		model.SetKeepsLayout(keepLayout);
		model.AddFilter(&filter);
	}

	void Move(bigtime_t when, int32 buttons, int32 x, int32 y)
	{
		MessageShortcuts scope(shortcuts);
		batch.MakeEmpty();
		if (!model.PrepareAgain(&motion, when, buttons, x, y)) {
			// As a mouse add-on sends it.
			motion.MakeEmpty();
			motion.what = B_MOUSE_MOVED;
			motion.AddInt64("when", when);
			motion.AddInt32("buttons", buttons);
			motion.AddInt32("x", x);
			motion.AddInt32("y", y);
		}
		model.Dispatch(&motion, &batch);
	}

	void Send(const BMessage& event)
	{
		MessageShortcuts scope(shortcuts);
		batch.MakeEmpty();
		BMessage copy(event);
		model.Dispatch(&copy, &batch);
		// The copy goes away: what it handed on is written down now.
		fHanded = Handed();
	}

	std::string Handed() const
	{
		MessageShortcuts scope(shortcuts);
		std::string text;
		for (int32 i = 0; i < batch.CountEvents(); i++) {
			text += batch.IsIncoming(i) ? "incoming " : "made ";
			text += MessageFields(*batch.EventAt(i)) + "\n";
		}
		return text;
	}

	std::string State() const
	{
		BPoint pointer = model.Pointer();
		char text[96];
		snprintf(text, sizeof(text), "pointer %a,%a modifiers %#x states ",
			pointer.x, pointer.y, (unsigned)model.Modifiers());
		return text + std::string((const char*)model.KeyStates(),
			kKeyStatesSize);
	}

	std::string			fHanded;
};


TEST_F(ModelTest, KeptLayoutHandsOnWhatPreparingAfreshDoes)
{
#ifndef B_MESSAGE_CHANGE_COUNT
	GTEST_SKIP() << "this BMessage has no change count";
#endif
	for (uint32 seed = 1; seed <= 8; seed++) {
		std::mt19937 random(seed);
		auto uniform = [&random](int32 low, int32 high) {
			return std::uniform_int_distribution<int32>(low, high)(random);
		};

		Side kept(true);
		Side afresh(false);
		bigtime_t when = 1000;
		for (int32 step = 0; step < 3000; step++) {
			MotionDoing doing = uniform(1, 100) <= 60 ? kLeaveIt
				: (MotionDoing)uniform(0, kMotionDoingCount - 1);
			kept.filter.next = afresh.filter.next = doing;

			int32 pick = uniform(1, 100);
			std::string kind;
			if (pick <= 8) {
				// The modifiers change, from the keyboard.
				BMessage change(B_MODIFIERS_CHANGED);
				change.AddInt32("modifiers", uniform(0, 0xff));
				kept.Send(change);
				afresh.Send(change);
				kind = "modifiers";
			} else if (pick <= 14) {
				// A key goes down with the modifiers and key states it has.
				BMessage key(B_KEY_DOWN);
				key.AddInt32("key", uniform(1, 100));
				kept.Send(key);
				afresh.Send(key);
				kind = "key";
			} else if (pick <= 18) {
				// A tablet's press, where it is.
				BMessage press(B_MOUSE_DOWN);
				press.AddPoint("where", BPoint(uniform(-50, 2000) + 0.5f,
					uniform(-50, 1200) - 0.5f));
				press.AddInt32("buttons", 1);
				kept.Send(press);
				afresh.Send(press);
				kind = "press";
			} else {
				int32 x = uniform(1, 100) <= 3 ? uniform(INT32_MIN + 1,
					INT32_MAX) : uniform(-20, 20);
				int32 y = uniform(-20, 20);
				int32 buttons = uniform(1, 100) <= 10 ? uniform(0, 7) : 0;
				kept.Move(when, buttons, x, y);
				afresh.Move(when, buttons, x, y);
				kept.fHanded = kept.Handed();
				afresh.fHanded = afresh.Handed();
				kind = "motion";
			}
			when += uniform(0, 3) == 0 ? 0 : 1000;

			ASSERT_EQ(kept.fHanded, afresh.fHanded) << "seed " << seed
				<< ", step " << step << ", " << kind << ", filter doing "
				<< doing;
			ASSERT_EQ(kept.State(), afresh.State()) << "seed " << seed
				<< ", step " << step;
		}
		EXPECT_GT(kept.model.PreparedAgainCount(), 500) << "seed " << seed;
		EXPECT_EQ(afresh.model.PreparedAgainCount(), 0) << "seed " << seed;
	}
}


TEST_F(ModelTest, KeptLayoutOnlyForTheEventItPrepared)
{
#ifndef B_MESSAGE_CHANGE_COUNT
	GTEST_SKIP() << "this BMessage has no change count";
#endif
	InputServerModel model;
	EventBatch batch;
	BMessage first = MakeEvent(B_MOUSE_MOVED, "when=i64:1 buttons=0 x=1 y=0");
	model.Dispatch(&first, &batch);
	batch.MakeEmpty();

	// Another message with the same fields, never prepared by the model.
	BMessage other(first);
	EXPECT_FALSE(model.PrepareAgain(&other, 2, 0, 1, 0));
	// The one it prepared, once more, and again after that.
	EXPECT_TRUE(model.PrepareAgain(&first, 2, 0, 1, 0));
	model.Dispatch(&first, &batch);
	batch.MakeEmpty();
	EXPECT_TRUE(model.PrepareAgain(&first, 3, 0, 1, 0));
	model.Dispatch(&first, &batch);
	batch.MakeEmpty();

	// Absolute motion has no kept layout; the relative event before it
	// keeps its own, and moves from where the pointer is now.
	BMessage absolute = MakeEvent(B_MOUSE_MOVED, "when=i64:4 buttons=0 "
		"where=(5,5)");
	model.Dispatch(&absolute, &batch);
	batch.MakeEmpty();
	EXPECT_FALSE(model.PrepareAgain(&absolute, 5, 0, 1, 0));
	EXPECT_TRUE(model.PrepareAgain(&first, 5, 0, 1, 0));
	EXPECT_EQ(PointText(first.GetPoint("where", BPoint())), "(6,5)");
	model.Dispatch(&first, &batch);
	batch.MakeEmpty();

	// A field of the device's own stays, where it is.
	BMessage more = MakeEvent(B_MOUSE_MOVED, "when=i64:6 buttons=0 x=1 y=0 "
		"be:device_subtype=1");
	model.Dispatch(&more, &batch);
	batch.MakeEmpty();
	EXPECT_TRUE(model.PrepareAgain(&more, 7, 0, 2, 0));
	EXPECT_EQ(FieldsText(more), "when=7 buttons=0 be:device_subtype=1 "
		"be:delta_x=2 be:delta_y=0 where=(9,5) modifiers=0");
	model.Dispatch(&more, &batch);
	batch.MakeEmpty();

	// Not one whose "modifiers" came with it, which then has two.
	BMessage twice = MakeEvent(B_MOUSE_MOVED, "when=i64:8 buttons=0 x=1 y=0 "
		"modifiers=4");
	model.Dispatch(&twice, &batch);
	batch.MakeEmpty();
	EXPECT_FALSE(model.PrepareAgain(&twice, 9, 0, 1, 0));
	EXPECT_FALSE(model.PrepareAgain(&more, 9, 0, 1, 0));

	// Nor when the model is told not to.
	model.Dispatch(&first, &batch);
	batch.MakeEmpty();
	model.SetKeepsLayout(false);
	EXPECT_FALSE(model.PrepareAgain(&first, 8, 0, 1, 0));
	EXPECT_EQ(model.PreparedAgainCount(), 4);
}

}	// namespace
