/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The stand-in's change count, serial and writes in place, which Haiku's own
 * BMessage does not have (it does not define B_MESSAGE_CHANGE_COUNT).
 */


#include <Message.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>


#ifdef B_MESSAGE_CHANGE_COUNT

namespace {

// The order of adding fixes the field positions that the tests pass to ReplaceValueAt() and
// GetInfo(): "when" is 0, "buttons" 1, "where" 2, "name" 3 and "twice" 4. Changing the order here
// means changing the case tables too.
BMessage
MotionEvent()
{
	BMessage event('_MMV');
	event.AddInt64("when", 1000);
	event.AddInt32("buttons", 0);
	event.AddPoint("where", BPoint(3, 4));
	event.AddString("name", "a mouse of the desk");
	// Adding under the same name appends a second value to the one field, so the event has five
	// fields and not six.
	event.AddInt32("twice", 1);
	event.AddInt32("twice", 2);
	return event;
}


// The results of the call are ignored; a row looks at nothing but the change count.
struct ChangeCase {
	const char*	name;
	std::function<void(BMessage&)> call;
	bool		changes;
};


TEST(MessageChangeCountTest, GrowsWithEveryCallThatMayChangeTheFields)
{
	// The count tells that fields may have changed, not that they did. A failed call or a
	// replacement by an equal value therefore has to raise it as well.
	const ChangeCase cases[] = {
		{ "add", [](BMessage& m) { m.AddInt32("new", 1); }, true },
		{ "add of another type fails, still counted",
			[](BMessage& m) { m.AddInt64("buttons", 1); }, true },
		{ "add to a field", [](BMessage& m) { m.AddInt32("twice", 3); }, true },
		{ "replace", [](BMessage& m) { m.ReplaceInt32("buttons", 1); }, true },
		{ "replace with the same value",
			[](BMessage& m) { m.ReplaceInt32("buttons", 0); }, true },
		{ "replace of a missing field fails, still counted",
			[](BMessage& m) { m.ReplaceInt32("none", 1); }, true },
		{ "set", [](BMessage& m) { m.SetInt32("buttons", 2); }, true },
		{ "replace a string longer",
			[](BMessage& m) { m.ReplaceString("name", "a longer name"); },
			true },
		{ "remove data", [](BMessage& m) { m.RemoveData("twice", 0); }, true },
		{ "remove a name", [](BMessage& m) { m.RemoveName("where"); }, true },
		{ "make empty", [](BMessage& m) { m.MakeEmpty(); }, true },
		{ "assign", [](BMessage& m) { m = BMessage('abcd'); }, true },
		{ "replace in place", [](BMessage& m) {
				int32 buttons = 5;
				// Position 1 is "buttons", a single int32, so this write succeeds. The next row
				// aims the same value at position 0, the int64 "when", and is refused for its
				// type.
				m.ReplaceValueAt(1, B_INT32_TYPE, &buttons, sizeof(buttons));
			}, true },
		{ "replace in place fails, still counted", [](BMessage& m) {
				int32 buttons = 5;
				m.ReplaceValueAt(0, B_INT32_TYPE, &buttons, sizeof(buttons));
			}, true },
		{ "find", [](BMessage& m) {
				int32 value;
				m.FindInt32("buttons", &value);
				BPoint where;
				m.FindPoint("where", &where);
				m.HasInt64("when");
				m.GetInt32("twice", 1, 0);
			}, false },
		{ "information", [](BMessage& m) {
				char* name;
				type_code type;
				int32 count;
				m.GetInfo(B_ANY_TYPE, 2, &name, &type, &count);
				m.GetInfo("twice", &type, &count);
				m.CountNames(B_ANY_TYPE);
				m.IsEmpty();
			}, false },
		{ "a copy made of it", [](BMessage& m) {
				BMessage copy(m);
				BMessage other;
				other = m;
			}, false },
		{ "what, which is no field", [](BMessage& m) { m.what = 'xyzw'; },
			false },
	};
	for (const ChangeCase& row : cases) {
		BMessage event = MotionEvent();
		uint64 before = event.ChangeCount();
		row.call(event);
		// By how much the count grows is left open, so one call may raise it more than once.
		if (row.changes)
			EXPECT_GT(event.ChangeCount(), before) << row.name;
		else
			EXPECT_EQ(event.ChangeCount(), before) << row.name;
	}
}


TEST(MessageChangeCountTest, EveryMessageHasASerialOfItsOwn)
{
	// Placement new puts two messages at the same address, one after the other. Such storage is
	// not destroyed by itself, hence the explicit destructor calls.
	alignas(BMessage) char storage[sizeof(BMessage)];
	BMessage* first = new(storage) BMessage(MotionEvent());
	uint64 serial = first->Serial();
	for (int32 i = 0; i < 100; i++)
		first->ReplaceInt32("buttons", i);
	EXPECT_EQ(first->Serial(), serial) << "changes keep the serial";
	first->~BMessage();

	// Made where the first was, with as many changes.
	BMessage* second = new(storage) BMessage(MotionEvent());
	for (int32 i = 0; i < 100; i++)
		second->ReplaceInt32("buttons", i);
	// Address and number of changes are the same for both messages, so a holder of cached data can
	// tell them apart by the serial.
	EXPECT_NE(second->Serial(), serial);
	second->~BMessage();

	BMessage original = MotionEvent();
	BMessage copy(original);
	BMessage assigned;
	// Taken before the assignment, because afterwards there would be nothing to compare with.
	uint64 assignedSerial = assigned.Serial();
	assigned = original;
	EXPECT_NE(copy.Serial(), original.Serial());
	EXPECT_EQ(assigned.Serial(), assignedSerial)
		<< "an assignment changes the fields, not the message";
}


struct WriteCase {
	const char*	name;
	int32		index;
	type_code	type;
	size_t		size;
	bool		written;
};


TEST(MessageChangeCountTest, ReplaceValueAtWritesOnlyAFieldOfOneSmallValue)
{
	// Apart from the type and size having to match, the field must hold exactly one value and that
	// value must lie in its record. The string row names the right type and is still refused.
	// Valid positions are 0 to 4, so 6 and -1 name no field.
	const WriteCase cases[] = {
		{ "an int64 in its record", 0, B_INT64_TYPE, 8, true },
		{ "an int32 in its record", 1, B_INT32_TYPE, 4, true },
		{ "a point in its record", 2, B_POINT_TYPE, 8, true },
		{ "another type", 1, B_UINT32_TYPE, 4, false },
		{ "another size", 1, B_INT32_TYPE, 2, false },
		{ "nothing", 1, B_INT32_TYPE, 0, false },
		{ "a string, in the arena", 3, B_STRING_TYPE, 8, false },
		{ "a field of two values", 4, B_INT32_TYPE, 4, false },
		{ "no field there", 6, B_INT32_TYPE, 4, false },
		{ "a negative index", -1, B_INT32_TYPE, 4, false },
	};
	for (const WriteCase& row : cases) {
		BMessage event = MotionEvent();
		// A second event from the same function has equal bytes in all fields and serves as the
		// reference.
		BMessage untouched = MotionEvent();
		// Eight bytes cover the largest size in the table; a row of size 4 passes the same array
		// and uses its first four bytes.
		char value[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
		EXPECT_EQ(event.ReplaceValueAt(row.index, row.type, value, row.size),
			row.written) << row.name;

		// The field written has the new bytes; everything else is as it was.
		for (int32 i = 0; i < event.CountNames(B_ANY_TYPE); i++) {
			char* name;
			type_code type;
			int32 count;
			ASSERT_EQ(event.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
			for (int32 j = 0; j < count; j++) {
				const void* data;
				ssize_t size;
				const void* before;
				ssize_t beforeSize;
				ASSERT_EQ(event.FindData(name, type, j, &data, &size), B_OK);
				ASSERT_EQ(untouched.FindData(name, type, j, &before,
					&beforeSize), B_OK);
				// Checked before memcmp(), which would otherwise read past the shorter of the two
				// values.
				ASSERT_EQ(size, beforeSize) << row.name;
				// The loop counts fields of any type, as ReplaceValueAt() does, so the two indexes
				// can be compared. For the int32 row, field 1 must now hold the bytes 1, 2, 3, 4
				// and the other four fields their old ones.
				bool expectNew = row.written && i == row.index;
				EXPECT_EQ(memcmp(data, expectNew ? value : before, size) == 0,
					true) << row.name << ": field " << name;
			}
		}
	}
}

}	// namespace

#endif	// B_MESSAGE_CHANGE_COUNT
