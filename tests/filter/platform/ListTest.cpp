/*
 * Tests of the Linux BList.
 */


#include <List.h>

#include <gtest/gtest.h>

#include <vector>


namespace {

// Distinct, recognisable item pointers.
void*
Item(intptr_t number)
{
	// Item(0) is 8 and Item(1) is 24, so no item used here equals NULL, which the list gives for
	// an index it does not have. The pointers are compared and never dereferenced.
	return (void*)(number * 16 + 8);
}


void
ExpectItems(const BList& list, const std::vector<intptr_t>& expected)
{
	// A failed ASSERT returns from this helper alone, so the loop is skipped when the counts
	// differ but the calling test goes on.
	ASSERT_EQ((int32)expected.size(), list.CountItems());
	for (size_t i = 0; i < expected.size(); i++)
		EXPECT_EQ(Item(expected[i]), list.ItemAt((int32)i)) << "index " << i;
}

}	// namespace


TEST(ListTest, KeepsItemsInOrderPastInlineCapacity)
{
	BList list;
	EXPECT_TRUE(list.IsEmpty());
	std::vector<intptr_t> expected;
	for (intptr_t i = 0; i < 100; i++) {
		ASSERT_TRUE(list.AddItem(Item(i)));
		expected.push_back(i);
	}
	ExpectItems(list, expected);
	EXPECT_FALSE(list.IsEmpty());
	EXPECT_EQ(NULL, list.ItemAt(-1));
	EXPECT_EQ(NULL, list.ItemAt(100));
	EXPECT_EQ(Item(0), list.FirstItem());
	EXPECT_EQ(Item(99), list.LastItem());

	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(NULL, list.ItemAt(0));
	EXPECT_EQ(NULL, list.FirstItem());
}


TEST(ListTest, AddsAtAnIndex)
{
	const struct {
		int32					index;
		bool					added;
		std::vector<intptr_t>	result;
	} kCases[] = {
		{ 0, true, { 9, 0, 1, 2 } },
		{ 1, true, { 0, 9, 1, 2 } },
		{ 3, true, { 0, 1, 2, 9 } },
		{ -1, false, { 0, 1, 2 } },
		{ 4, false, { 0, 1, 2 } },
	};
	for (const auto& testCase : kCases) {
		SCOPED_TRACE(testCase.index);
		BList list;
		for (intptr_t i = 0; i < 3; i++)
			list.AddItem(Item(i));
		// An index equal to the count appends, as 3 does for three items. With -1 or 4 nothing is
		// added and the list stays as it was.
		EXPECT_EQ(testCase.added, list.AddItem(Item(9), testCase.index));
		ExpectItems(list, testCase.result);
	}

	// Inserting into a full inline buffer moves the list to the heap.
	BList list;
	std::vector<intptr_t> expected;
	for (intptr_t i = 0; i < 20; i++) {
		// Index 0 shifts all earlier items up by one, so the final order is 19 down to 0.
		ASSERT_TRUE(list.AddItem(Item(i), 0));
		expected.insert(expected.begin(), i);
	}
	ExpectItems(list, expected);
}


TEST(ListTest, RemovesItems)
{
	BList list;
	for (intptr_t i = 0; i < 12; i++)
		list.AddItem(Item(i));

	// The int32 cast picks the overload that removes by index and returns the item; the pointer
	// overload returns a bool. Eleven items are left, so index 11 is already out of range.
	EXPECT_EQ(Item(3), list.RemoveItem((int32)3));
	EXPECT_EQ(NULL, list.RemoveItem((int32)11));
	EXPECT_EQ(NULL, list.RemoveItem((int32)-1));
	EXPECT_TRUE(list.RemoveItem(Item(0)));
	EXPECT_FALSE(list.RemoveItem(Item(0)));
	EXPECT_TRUE(list.RemoveItem(Item(11)));
	ExpectItems(list, { 1, 2, 4, 5, 6, 7, 8, 9, 10 });
	EXPECT_EQ(2, list.IndexOf(Item(4)));
	EXPECT_FALSE(list.HasItem(Item(3)));
}


TEST(ListTest, CopiesAreIndependent)
{
	for (intptr_t size : { 3, 50 }) {
		SCOPED_TRACE(size);
		BList* original = new BList;
		std::vector<intptr_t> expected;
		for (intptr_t i = 0; i < size; i++) {
			original->AddItem(Item(i));
			expected.push_back(i);
		}

		BList constructed(*original);
		BList assigned;
		for (intptr_t i = 0; i < 30; i++)
			assigned.AddItem(Item(1000 + i));
		assigned = *original;

		// Changing and then deleting the original would show in a copy that shared its buffer.
		original->MakeEmpty();
		original->AddItem(Item(77));
		delete original;

		ExpectItems(constructed, expected);
		ExpectItems(assigned, expected);
		constructed.AddItem(Item(5000));
		expected.push_back(5000);
		ExpectItems(constructed, expected);
	}
}


TEST(ListTest, AddsAList)
{
	BList list;
	BList other;
	for (intptr_t i = 0; i < 3; i++) {
		list.AddItem(Item(i));
		other.AddItem(Item(10 + i));
	}
	EXPECT_TRUE(list.AddList(&other, 1));
	ExpectItems(list, { 0, 10, 11, 12, 1, 2 });
	// A copy: Haiku's BList does not take a list into itself.
	const BList copy(list);
	// The twelve items come from six: 0 and 10, then the whole copy, then the remaining 11, 12, 1
	// and 2. Index 13 below is thus one past the last place to insert.
	EXPECT_TRUE(list.AddList(&copy, 2));
	ExpectItems(list, { 0, 10, 0, 10, 11, 12, 1, 2, 11, 12, 1, 2 });
	EXPECT_FALSE(list.AddList(&other, 13));
	EXPECT_FALSE(list.AddList(NULL));
}
