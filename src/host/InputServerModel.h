/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _INPUT_SERVER_MODEL_H
#define _INPUT_SERVER_MODEL_H


#include <InputServerFilter.h>
#include <List.h>
#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

#include <vector>

#include "EventBatch.h"


// The screen the pointer moves on. Without an edge the pointer is never held
// back: a host whose real pointer belongs to someone else uses that, so that
// motion that goes on comes out exactly as it came in.
struct ScreenFrame {
	int32				width = 1920;
	int32				height = 1080;
	bool				hasEdge = true;
};


static const size_t kKeyStatesSize = 16;


// Told of every event a filter is about to see, of what it made of it, and
// of every event handed on, in order: a way to compare runs step by step.
class InputServerObserver {
public:
	virtual						~InputServerObserver() {}

	virtual	void				WillFilter(const BMessage* event) = 0;
	virtual	void				Filtered(const BMessage* event,
									filter_result result,
									const BList* added) = 0;
	virtual	void				HandedOn(const BMessage* event) = 0;
};


/*!	What Haiku's input server does around its filters, in one place. Its
	event loop takes every event queued since its last pass as one batch
	(the events of one device report are normally one): it prepares them
	all from the pointer and modifiers as they stood before the batch, runs
	each filter over the whole batch, prepares what the filters add, then
	takes its pointer position from the events that are left, and hands them
	on to applications one by one, taking the modifiers and key states from
	the keyboard events among them.

	Preparing an event:
	- B_MOUSE_MOVED and B_MOUSE_DOWN get "buttons" 0 when they have none.
	- B_MOUSE_MOVED, B_MOUSE_DOWN and B_MOUSE_UP: relative motion in int32
	  "x" and "y" (y up) becomes "where" = pointer + (x, -y), and "x" and
	  "y" stay as "be:delta_x" and "be:delta_y"; a position in float "x"
	  and "y" from 0 to 1 (a tablet's) becomes "where" = (x × width, y ×
	  height) of the screen frame, whose width and height are those of its
	  rectangle, one less than its pixels, and "x" and "y" are removed;
	  otherwise "where" is taken as given. Either way each coordinate is
	  rounded and the point held inside the screen frame, where a coordinate
	  that is not a number stays so. "when" is added where missing, and the
	  current modifiers are appended as "modifiers" (a value already there
	  stays first).
	- B_KEY_DOWN and B_UNMAPPED_KEY_DOWN get the current "modifiers" where
	  missing, and the key states as uint8 data "states" unless a "states"
	  field of that type is there.

	Running the filters: each filter sees every event of the batch in turn.
	A filter that skips an event, or adds events for it, removes it; events
	it adds with B_DISPATCH_MESSAGE are prepared and take its place, where
	later filters see them and the same filter does not.

	After the filters: the pointer moves to the "where" of every B_MOUSE_DOWN,
	B_MOUSE_UP and B_MOUSE_MOVED left, and the modifiers and key states come
	from the B_KEY_DOWN and B_UNMAPPED_KEY_DOWN left. Then each event is
	handed on in order; B_KEY_DOWN, B_KEY_UP, B_UNMAPPED_KEY_DOWN,
	B_UNMAPPED_KEY_UP and B_MODIFIERS_CHANGED set the modifiers and key
	states from their "modifiers" and uint8 "states" as they go, and get the
	current ones added where they have none.
*/
class InputServerModel {
public:
								InputServerModel(
									const ScreenFrame& frame = ScreenFrame());
								~InputServerModel();

			// Filters run in the order added; the model does not own them.
			void				AddFilter(BInputServerFilter* filter);

			// Hands \a count events from devices through the input server
			// as one batch and appends what applications get to \a batch.
			// The events stay the caller's; they are changed in place by
			// the preparation, and each stands in the batch itself when it
			// goes on.
			void				DispatchBatch(BMessage* const* events,
									int32 count, EventBatch* batch);

			// A batch of one event.
			void				Dispatch(BMessage* event, EventBatch* batch)
									{ DispatchBatch(&event, 1, batch); }

			// The preparation alone, as the filters see an event.
			void				Prepare(BMessage* event) const;

			// Prepares \a event again for new motion, in place, when it is
			// the B_MOUSE_MOVED of relative motion that DispatchBatch()
			// prepared last and nothing has changed it since (the same
			// message, by its serial, with the same change count): its
			// fields stay and get the values that Prepare() gives a new
			// event of "when" \a when, "buttons" \a buttons and "x" and "y"
			// \a x and \a y and the device's other fields as they were
			// before, from the pointer and modifiers as they are; the
			// DispatchBatch() that is to follow, before anything else
			// changes them, does not prepare it again. Returns false when
			// \a event is not such an event, or the layout is not kept; it
			// is then to be built afresh.
			bool				PrepareAgain(BMessage* event, bigtime_t when,
									int32 buttons, int32 x, int32 y);
			// Whether PrepareAgain() is tried at all (by default it is): a
			// way to compare its results with the plain preparation.
			void				SetKeepsLayout(bool keeps);
			// How many events PrepareAgain() prepared again.
			int64				PreparedAgainCount() const
									{ return fPreparedAgainCount; }

			void				SetObserver(InputServerObserver* observer)
									{ fObserver = observer; }

			BPoint				Pointer() const { return fPointer; }
			void				SetPointer(BPoint pointer)
									{ fPointer = pointer; }
			uint32				Modifiers() const { return fModifiers; }
			const uint8*		KeyStates() const { return fKeyStates; }

private:
								InputServerModel(const InputServerModel&);
			InputServerModel&	operator=(const InputServerModel&);

			struct Pending {
				BMessage*		event;
				int32			source;
					// the index of the incoming event it stands for
				bool			made;
					// by a filter: the model frees it unless it goes on
			};

			bool				_PrepareEvent(BMessage* event) const;
	inline	BPoint				_MotionTarget(int32 x, int32 y) const;
			void				_KeepLayout(BMessage* event);
	inline	bool				_KeptLayout(const BMessage* event) const;
			void				_RunFilter(BInputServerFilter* filter);
			filter_result		_Filter(BInputServerFilter* filter,
									BMessage* event);
			size_t				_Apply(size_t index, filter_result result);
			void				_FreeAdded();
	inline	void				_Update(const BMessage* event);
	inline	void				_HandOn(BMessage* event);
			void				_HandOnKeyEvent(BMessage* event);
	inline	BPoint				_Constrain(BPoint where) const;
			void				_FreeMade();

private:
			ScreenFrame			fFrame;
			BPoint				fPointer;
			uint32				fModifiers;
			uint8				fKeyStates[kKeyStatesSize];
			BList				fFilters;
			std::vector<Pending> fEvents;
				// the events under way through the filters
			BList				fAdded;
				// what a filter added for an event, used again and again

	static	const int32			kKeptFieldCount = 6;

			bool				fKeepsLayout;
			BMessage*			fLayoutEvent;
			uint64				fLayoutSerial;
			uint64				fLayoutChange;
			BPoint				fLayoutWhere;
			int32				fLayoutButtons;
			int32				fLayoutModifiers;
			int32				fLayoutFields[kKeptFieldCount];
				// the event of relative motion prepared last, its serial,
				// its change count then, its "where", "buttons" and
				// "modifiers", and the places of the fields PrepareAgain()
				// writes
			bool				fPreparedAgain;
				// fLayoutEvent was prepared again, and is to be dispatched
			int64				fPreparedAgainCount;
			InputServerObserver* fObserver;
};


#endif	// _INPUT_SERVER_MODEL_H
