/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_INVARIANTS_H
#define _EVENT_INVARIANTS_H


#include <InputServerFilter.h>
#include <Message.h>
#include <SupportDefs.h>

#include <string>


// Runs events through a filter one at a time and checks, after every one,
// the rules the input server and applications rely on whatever the events
// and settings are:
// - no events in the out list of a dropped event;
// - the incoming event unchanged;
// - every appended event new and distinct, "when" (int64) as its first field,
//   except the unchanged copy of a modifier change that follows the release
//   Option makes;
// - no more events per call than the longest click sequence, key stroke,
//   Option release or scroll start builds;
// - a synthesized release never reports a button down that applications did
//   not already see as down;
// - at rest (every physical button up, Option up), no button down as
//   applications see it and no virtual button held.
// The buttons applications see as down are followed from what comes out of
// the filter, events that go on unchanged included: the "buttons" of every
// B_MOUSE_DOWN and B_MOUSE_UP they receive is the whole set they take as down.
class EventChecker {
public:
								EventChecker();

			void				Reset();

	// Runs one event through the filter. atRest tells that the physical
	// buttons are all up and Option is up after this event, as the sender
	// knows; pass false when the sequence sent is not physically consistent.
	// Returns false when a rule is broken; Failure() then says which.
			bool				Run(BInputServerFilter& filter,
									BMessage& event, bool atRest);

			const std::string&	Failure() const { return fFailure; }
			int32				ApplicationButtons() const
									{ return fApplicationButtons; }
			int32				Calls() const { return fCalls; }

	// The last call's outcome in words, result and events appended, kept
	// only while describing is on (it costs a text per event).
			void				SetDescribing(bool describing)
									{ fDescribing = describing; }
			const std::string&	LastOutput() const { return fLastOutput; }

	// Every field of a message with its type and raw values, for comparing
	// whole messages and for reports.
	static	std::string			Describe(const BMessage& message);

	// The most events one call may append for an incoming event code.
	static	int32				MaxAppended(uint32 what);

private:
			bool				_Fail(const std::string& what);

			bool				fDescribing;
			int32				fApplicationButtons;
			int32				fCalls;
			std::string			fFailure;
			std::string			fLastOutput;
};


#endif	// _EVENT_INVARIANTS_H
