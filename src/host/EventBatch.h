/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_BATCH_H
#define _EVENT_BATCH_H


#include <Message.h>
#include <SupportDefs.h>

#include <vector>


/*!	The events the input server hands on, in order. An incoming event that
	every filter let go on stands here as the caller's own object, which the
	batch does not own; every other event is one a filter made, and the batch
	owns it. Each event also names its source: the index, among the events
	handed in by the call that added it, of the incoming event it stands for
	or took the place of. Emptying the batch keeps its storage, so a batch
	used again and again stops allocating.
*/
class EventBatch {
public:
								EventBatch();
								~EventBatch();

			int32				CountEvents() const
									{ return (int32)fEntries.size(); }
			BMessage*			EventAt(int32 index) const
									{ return fEntries[index].event; }
			bool				IsIncoming(int32 index) const
									{ return !fEntries[index].owned; }
			int32				SourceAt(int32 index) const
									{ return fEntries[index].source; }

			// Hands a made event over to the caller, who then owns it; its
			// place in the batch stays, empty.
			BMessage*			DetachEvent(int32 index);

	inline	void				MakeEmpty();

private:
								EventBatch(const EventBatch&);
			EventBatch&			operator=(const EventBatch&);

			friend class InputServerModel;

			struct Entry {
				BMessage*		event;
				bool			owned;
				int32			source;
			};

			void				_Add(BMessage* event, bool owned,
									int32 source)
									{ fEntries.push_back(
										Entry{ event, owned, source });
									  fOwnsSome |= owned; }
			void				_FreeOwned();

private:
			std::vector<Entry>	fEntries;
			bool				fOwnsSome;
				// an entry is owned
};


inline void
EventBatch::MakeEmpty()
{
	if (fOwnsSome)
		_FreeOwned();
	fEntries.clear();
}


#endif	// _EVENT_BATCH_H
