/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventInvariants.h"

#include <AppDefs.h>
#include <List.h>
#include <TypeConstants.h>

#include <memory>
#include <set>
#include <stdio.h>
#include <string.h>
#include <vector>

#include "MessageText.h"
#include "Tandemix.h"


namespace {

// Whether two messages have the same code and the same fields in the same
// order, with the same types and the same values byte for byte.
bool
SameMessage(const BMessage& a, const BMessage& b)
{
	if (a.what != b.what)
		return false;
	char* nameA;
	char* nameB;
	type_code typeA;
	type_code typeB;
	int32 countA;
	int32 countB;
	int32 i = 0;
	for (; a.GetInfo(B_ANY_TYPE, i, &nameA, &typeA, &countA) == B_OK; i++) {
		if (b.GetInfo(B_ANY_TYPE, i, &nameB, &typeB, &countB) != B_OK
			|| strcmp(nameA, nameB) != 0 || typeA != typeB
			|| countA != countB)
			return false;
		for (int32 j = 0; j < countA; j++) {
			const void* dataA;
			const void* dataB;
			ssize_t sizeA;
			ssize_t sizeB;
			if (a.FindData(nameA, typeA, j, &dataA, &sizeA) != B_OK
				|| b.FindData(nameB, typeB, j, &dataB, &sizeB) != B_OK
				|| sizeA != sizeB || memcmp(dataA, dataB, sizeA) != 0)
				return false;
		}
	}
	return b.GetInfo(B_ANY_TYPE, i, &nameB, &typeB, &countB) != B_OK;
}


bool
FirstFieldIsWhen(const BMessage& message)
{
	char* name;
	type_code type;
	return message.GetInfo(B_ANY_TYPE, 0, &name, &type) == B_OK
		&& strcmp(name, "when") == 0 && type == B_INT64_TYPE;
}


}	// namespace


EventChecker::EventChecker()
	:
	fDescribing(true)
{
	Reset();
}


void
EventChecker::Reset()
{
	fApplicationButtons = 0;
	fCalls = 0;
	fFailure.clear();
	fLastOutput.clear();
}


/*static*/ std::string
EventChecker::Describe(const BMessage& message)
{
	return MessageText(message);
}


/*static*/ int32
EventChecker::MaxAppended(uint32 what)
{
	switch (what) {
		case B_MOUSE_DOWN:
		{
			// A click sequence of n clicks is n presses with a release
			// between each two; a key stroke is four events.
			int32 clicks = 2 * kMaxClicks - 1;
			return clicks > 4 ? clicks : 4;
		}
		case B_MODIFIERS_CHANGED:
			// The release of the virtual buttons, then the modifier change.
			return 2;
		case B_MOUSE_MOVED:
			// The release of the virtual buttons, then the wheel event.
			return 2;
		case B_MOUSE_UP:
		case B_MOUSE_WHEEL_CHANGED:
			return 1;
		default:
			return 0;
	}
}


bool
EventChecker::Run(BInputServerFilter& filter, BMessage& event, bool atRest)
{
	fCalls++;
	const BMessage before(event);

	BList outList;
	filter_result result = filter.Filter(&event, &outList);

	// The out list owns what was appended, as the input server does.
	std::vector<BMessage*> pointers;
	std::vector<std::unique_ptr<BMessage> > owned;
	std::set<BMessage*> distinct;
	for (int32 i = 0; i < outList.CountItems(); i++) {
		BMessage* appended = static_cast<BMessage*>(outList.ItemAt(i));
		pointers.push_back(appended);
		if (appended != &event && distinct.insert(appended).second)
			owned.emplace_back(appended);
	}

	if (fDescribing) {
		fLastOutput = result == B_SKIP_MESSAGE ? "skip" : "dispatch";
		for (BMessage* appended : pointers) {
			fLastOutput += "\n    -> ";
			fLastOutput += appended == NULL ? "NULL" : Describe(*appended);
		}
	}

	if (result != B_SKIP_MESSAGE && result != B_DISPATCH_MESSAGE)
		return _Fail("result is neither skip nor dispatch");
	if (result == B_SKIP_MESSAGE && !pointers.empty())
		return _Fail("skip with events in the out list");
	if (!SameMessage(event, before))
		return _Fail("incoming event changed");
	if ((int32)pointers.size() > MaxAppended(event.what)) {
		return _Fail(std::to_string(pointers.size())
			+ " events appended, at most "
			+ std::to_string(MaxAppended(event.what)) + " allowed");
	}

	for (size_t i = 0; i < pointers.size(); i++) {
		BMessage* appended = pointers[i];
		if (appended == NULL)
			return _Fail("NULL in the out list");
		if (appended == &event)
			return _Fail("the incoming event itself in the out list");
	}
	if (distinct.size() != pointers.size())
		return _Fail("one event appended twice");

	for (size_t i = 0; i < pointers.size(); i++) {
		const BMessage& appended = *pointers[i];
		// Option going down releases the virtual buttons and passes the
		// modifier change on as an unchanged copy, after the release.
		bool modifierCopy = event.what == B_MODIFIERS_CHANGED
			&& pointers.size() == 2 && i == 1
			&& pointers[0]->what == B_MOUSE_UP;
		if (modifierCopy) {
			if (!SameMessage(appended, before))
				return _Fail("modifier change passed on is not a copy");
			continue;
		}
		if (!FirstFieldIsWhen(appended)) {
			return _Fail("event " + std::to_string(i)
				+ " lacks \"when\" (int64) as its first field");
		}
	}

	// What applications now take as down.
	if (pointers.empty()) {
		if (result == B_DISPATCH_MESSAGE
			&& (event.what == B_MOUSE_DOWN || event.what == B_MOUSE_UP)) {
			int32 buttons = 0;
			event.FindInt32("buttons", &buttons);
			fApplicationButtons = buttons;
		}
	} else {
		for (size_t i = 0; i < pointers.size(); i++) {
			const BMessage& appended = *pointers[i];
			if (appended.what != B_MOUSE_DOWN && appended.what != B_MOUSE_UP)
				continue;
			int32 buttons = 0;
			appended.FindInt32("buttons", &buttons);
			if (appended.what == B_MOUSE_UP
				&& (buttons & ~fApplicationButtons) != 0) {
				return _Fail("release " + std::to_string(i) + " reports "
					+ HexText(buttons) + " down where applications saw "
					+ HexText(fApplicationButtons));
			}
			fApplicationButtons = buttons;
		}
	}

	if (atRest) {
		if (fApplicationButtons != 0) {
			return _Fail("every button and Option up, but applications see "
				+ HexText(fApplicationButtons) + " down");
		}
		if (gState.old_internal_buttons != 0) {
			return _Fail("every button and Option up, but virtual buttons "
				+ HexText(gState.old_internal_buttons) + " held");
		}
	}
	return true;
}


bool
EventChecker::_Fail(const std::string& what)
{
	fFailure = what;
	return false;
}
