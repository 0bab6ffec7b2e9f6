/*
 * BList on Linux.
 */


#include <List.h>

#include <stdlib.h>
#include <string.h>


// Keeps an ordered array of untyped pointers, which starts in a buffer inside the object and moves
// to the heap once it outgrows that. The adding methods call _Reserve() before they write, so a
// failed allocation returns false with the list unchanged; the removing ones close the gap and
// keep the capacity. The list does not own what its pointers refer to: removing, emptying or
// destroying frees no item.
BList::BList(int32 /*count*/)
	:
	fItems(fInlineItems),
	fCount(0),
	fCapacity(kInlineCapacity)
{
}


BList::BList(const BList& other)
	:
	fItems(fInlineItems),
	fCount(0),
	fCapacity(kInlineCapacity)
{
	*this = other;
}


BList::~BList()
{
	_Release();
}


BList&
BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;

	// With the count at zero, _Reserve() does not copy the old items when it grows.
	fCount = 0;
	// On allocation failure the list stays empty; there is no way to report it.
	if (!_Reserve(other.fCount))
		return *this;

	if (other.fCount > 0)
		memcpy(fItems, other.fItems, other.fCount * sizeof(void*));
	fCount = other.fCount;
	return *this;
}


bool
BList::AddItem(void* item)
{
	if (fCount == fCapacity && !_Reserve(fCount + 1))
		return false;

	fItems[fCount++] = item;
	return true;
}


bool
BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > fCount)
		return false;
	if (fCount == fCapacity && !_Reserve(fCount + 1))
		return false;

	memmove(fItems + index + 1, fItems + index,
		(fCount - index) * sizeof(void*));
	fItems[index] = item;
	fCount++;
	return true;
}


bool
BList::AddList(const BList* list)
{
	if (list == NULL)
		return false;
	return AddList(list, fCount);
}


bool
BList::AddList(const BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > fCount)
		return false;

	int32 added = list->fCount;
	if (added == 0)
		return true;
	if (!_Reserve(fCount + added))
		return false;

	// The list may be this one: its items stay in place until copied.
	memmove(fItems + index + added, fItems + index,
		(fCount - index) * sizeof(void*));
	// The first move split the source at index: its head is still at 0, its tail now at index +
	// added. Inserting A B C into itself at 1 gives A B C _ B C, then A A C _ B C, then A A B C B
	// C.
	if (list == this) {
		memmove(fItems + index, fItems, index * sizeof(void*));
		memmove(fItems + 2 * index, fItems + index + added,
			(added - index) * sizeof(void*));
	} else
		memcpy(fItems + index, list->fItems, added * sizeof(void*));
	fCount += added;
	return true;
}


bool
BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;

	RemoveItem(index);
	return true;
}


void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return NULL;

	void* item = fItems[index];
	memmove(fItems + index, fItems + index + 1,
		(fCount - index - 1) * sizeof(void*));
	fCount--;
	return item;
}


bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index > fCount || count < 0)
		return false;
	// Subtracting avoids overflow in index + count. With 5 items, index 3 and count 10, 2 are
	// removed.
	if (count > fCount - index)
		count = fCount - index;

	memmove(fItems + index, fItems + index + count,
		(fCount - index - count) * sizeof(void*));
	fCount -= count;
	return true;
}


bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= fCount)
		return false;

	fItems[index] = item;
	return true;
}


void
BList::MakeEmpty()
{
	// A heap buffer stays allocated for reuse.
	fCount = 0;
}


void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return NULL;
	return fItems[index];
}


void*
BList::FirstItem() const
{
	return fCount > 0 ? fItems[0] : NULL;
}


void*
BList::LastItem() const
{
	return fCount > 0 ? fItems[fCount - 1] : NULL;
}


bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}


int32
BList::IndexOf(void* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}


/*!	Makes room for at least \a capacity items, keeping the current ones.
	Returns false, leaving the list unchanged, when memory runs out.
*/
bool
BList::_Reserve(int32 capacity)
{
	if (capacity <= fCapacity)
		return true;

	int32 newCapacity = fCapacity;
	while (newCapacity < capacity) {
		// Checked before doubling, which would otherwise overflow int32.
		if (newCapacity > INT32_MAX / 2)
			return false;
		newCapacity *= 2;
	}

	void** newItems = (void**)malloc(newCapacity * sizeof(void*));
	if (newItems == NULL)
		return false;

	if (fCount > 0)
		memcpy(newItems, fItems, fCount * sizeof(void*));
	// Must follow the copy, as it frees the old buffer, and precede the assignments, as it resets
	// both fields.
	_Release();
	fItems = newItems;
	fCapacity = newCapacity;
	return true;
}


void
BList::_Release()
{
	// The inline buffer did not come from malloc() and must not reach free().
	if (fItems != fInlineItems)
		free(fItems);
	fItems = fInlineItems;
	fCapacity = kInlineCapacity;
}
