/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _TANDEMIX_H
#define _TANDEMIX_H


#include <InputServerFilter.h>
#include <List.h>
#include <Message.h>
#include <SupportDefs.h>

#include "FilterState.h"
#include "Settings.h"


// The most clicks one command's press builds (ButtonRemapping.cpp).
extern const int32 kMaxClicks;


// C linkage keeps the name unmangled, so the input server can find the function by name in the
// loaded add-on.
extern "C" BInputServerFilter* instantiate_input_filter();


// Filter() picks a handler by the message's code; handlers append events to the out list and keep
// what must outlast a call in gState.
class WheelEnhanceFilter : public BInputServerFilter {
public:
								WheelEnhanceFilter();
	virtual						~WheelEnhanceFilter();

	virtual	status_t			InitCheck();
	virtual	filter_result		Filter(BMessage* message, BList* outList);

private:
			// When Option goes down with virtual buttons held, appends their release before a copy
			// of the message, so applications see the buttons up first.
			filter_result		_ModifiersChanged(BMessage* message,
									BList* outList);
			filter_result		_WheelChanged(BMessage* message,
									BList* outList);
			filter_result		_MouseMoved(BMessage* message,
									BList* outList);
			filter_result		_MouseDown(BMessage* message, BList* outList);
			filter_result		_MouseUp(BMessage* message, BList* outList);

			void				_AddScrolling(BMessage* wheel, float deltax,
									float deltay);
			bool				_FindDeviceKind(const BMessage* source,
									int32* kind) const;

			// Deletes from the end down to firstAppended: with 2 events before the call and 5 now,
			// indices 4, 3 and 2 go.
			void				_GoOnUnchanged(BMessage* message,
									BList* outList, int32 firstAppended);

			filter_result		_RunCommand(char* command, int32 buttons,
									const BMessage* press, BList* outList);
			void				_Click(int32 button, int32 clicks,
									int32 pressButtons, int32 modifiers,
									const BMessage* press, BList* outList);
			void				_TypeKey(const char* command, int32 modifiers,
									BList* outList);
			bool				_KeywordStillHeld(const char* keyword,
									int32 buttons) const;

			BMessage*			_AppendEvent(BList* outList, uint32 what,
									bigtime_t whenOffset = 0);
			// Takes ownership of event even on failure, so callers must not delete it; NULL counts
			// as failure.
			bool				_Append(BList* outList, BMessage* event);

private:
			bool				fOutOfMemory;
				// an event of this Filter() call could not be built
};


#endif	// _TANDEMIX_H
