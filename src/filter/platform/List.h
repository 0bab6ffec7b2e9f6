/*
 * Linux stand-in for the Haiku header of the same name: an ordered list of
 * untyped pointers. The first kInlineCapacity items live inside the object, so
 * short lists cost no allocation.
 */
#ifndef _BE_LIST_H
#define _BE_LIST_H


#include <SupportDefs.h>


class BList {
public:
								BList(int32 count = 20);
								BList(const BList& other);
	virtual						~BList();

			BList&				operator=(const BList& other);

			bool				AddItem(void* item);
			bool				AddItem(void* item, int32 index);
			bool				AddList(const BList* list);
			bool				AddList(const BList* list, int32 index);

			bool				RemoveItem(void* item);
			void*				RemoveItem(int32 index);
			bool				RemoveItems(int32 index, int32 count);
			bool				ReplaceItem(int32 index, void* item);
			void				MakeEmpty();

			void*				ItemAt(int32 index) const;
			void*				ItemAtFast(int32 index) const
									{ return fItems[index]; }
			void*				FirstItem() const;
			void*				LastItem() const;
			void*				Items() const
									{ return fItems; }

			bool				HasItem(void* item) const;
			int32				IndexOf(void* item) const;
			int32				CountItems() const
									{ return fCount; }
			bool				IsEmpty() const
									{ return fCount == 0; }

private:
	static	const int32			kInlineCapacity = 8;

			bool				_Reserve(int32 capacity);
			void				_Release();

private:
			void**				fItems;
			int32				fCount;
			int32				fCapacity;
			void*				fInlineItems[kInlineCapacity];
};


#endif	// _BE_LIST_H
