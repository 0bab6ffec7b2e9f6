/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_SESSION_H
#define _EVENT_SESSION_H


#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

#include <string>

#include "EventInvariants.h"
#include "Tandemix.h"


// Reads values from the front of a byte string; once it is used up every
// read gives 0.
class ByteSource {
public:
								ByteSource(const uint8* data, size_t size)
									: fData(data), fSize(size), fPosition(0) {}

			bool				IsEmpty() const { return fPosition >= fSize; }
			size_t				Position() const { return fPosition; }
			uint8				Byte();
			uint16				Uint16();
			uint32				Uint32();
			uint64				Uint64();
			float				Float();

private:
			const uint8*		fData;
			size_t				fSize;
			size_t				fPosition;
};


// The byte string a session is made from:
//   flags byte: bit 0 settings records follow, bit 1 malformed events
//     allowed, bits 2-3 the clock's starting time, bit 4 a wide clock: its
//     starting time follows (8 bytes), anywhere in the range of int64 short
//     of its last 2^42 microseconds, and exact clock steps are as wide; bit
//     5 memory runs short: a byte follows (after the wide clock's start),
//     how many events the filter can build for each event, the rest failing
//     (where the stand-in BMessage lets allocations fail)
//   settings records (when bit 0), each a tag byte and its values, up to a
//     tag of 0
//   events, each an operation byte and its values, to the end
// Values are read by the helpers in EventSession.cpp; the numbers below are
// shared with fuzz/trace_to_seed.py, which writes such strings from traces.
enum {
	kFlagSettings		= 0x01,
	kFlagMalformed		= 0x02,
	kFlagWideClock		= 0x10,
	kFlagShortMemory	= 0x20
};

enum {
	kSettingEnd = 0,
	kSettingFactorX,
	kSettingFactorY,
	kSettingMinscroll,
	kSettingDoubleClickSpeed,
	kSettingRawCommand,
	kSettingCommand,
	kSettingFactorsForWheel,
	kSettingScrollMouseDown,
	kSettingSwallowClick,
	kSettingCommandAgain,
	kSettingBothFactors,
	kSettingTagCount
};

enum {
	kOpPress = 0,			// 0 to 2
	kOpRelease = 3,			// 3 to 5
	kOpMove = 6,			// 6 to 8
	kOpWheel = 9,
	kOpModifiers = 10,		// 10 and 11
	kOpClock = 12,			// 12 and 13
	kOpExplicit = 14,
	kOpWarp = 15,
	kOpSwap = 16,
	kOpCount = 17
};


// One run of the filter over the settings and events a byte string
// describes. It models the physical mouse and keyboard: presses and releases
// of single buttons, a press and a release in one report (which Haiku's
// mouse driver sends as one B_MOUSE_DOWN), motion with the buttons held,
// modifier changes; and
// sometimes malformed events, after which the physical state is no longer
// known. Every event goes through an EventChecker; at the end the remaining
// buttons and Option are let go so that the rest rule is always tested.
// Shell commands go to the runner the program links, which must be the
// recording one (RecordingRunner.h).
class EventSession {
public:
								EventSession(const uint8* data, size_t size,
									bool log = false);

	// Resets settings, state and clock and runs every event. Returns false
	// at the first broken rule.
			bool				Run();

	// Resets settings and state and reads only the settings part, the flags
	// byte included, for harnesses that make their events themselves.
	// Returns the bytes it took.
			size_t				ReadSettingsOnly();

			const std::string&	Failure() const { return fFailure; }
	// With logging on, every event sent and what came out, one a line.
			const std::string&	Log() const { return fLog; }
			int32				Events() const { return fEvents; }
			int32				Swaps() const { return fSwaps; }
				// presses that also released a button
			bool				StayedConsistent() const
									{ return fConsistent; }

private:
			void				_ReadSettings();
			std::string			_MakeCommand();
			std::string			_RawCommand();
			std::string			_Keyword();
			std::string			_Number();
			std::string			_KeyStroke();

			float				_SpecialFloat();
			int32				_SpecialInt32();
			int32				_SpecialInterval();
			BPoint				_Position();

			bool				_Press();
			bool				_Release();
			bool				_Swap();
			bool				_Move(bool send);
			bool				_Wheel();
			bool				_Modifiers(int32 modifiers);
			void				_Clock();
			bool				_Explicit();
			bool				_LetGo();

			BMessage			_MouseEvent(uint32 what) const;
			void				_AddWhen(BMessage& event) const;
			bool				_Send(BMessage& event);

			ByteSource			fSource;
			bool				fLogging;
			bool				fMalformedAllowed;
			WheelEnhanceFilter	fFilter;
			EventChecker		fChecker;

			int32				fPhysical;
			int32				fModifiers;
			bool				fConsistent;
			BPoint				fWhere;
			BPoint				fPressPoint;

			int32				fEvents;
			int32				fSwaps;
			int32				fMemory;
				// messages the filter can allocate for each event; -1 for
				// as many as it likes
			std::string			fFailure;
			std::string			fLog;
};


#endif	// _EVENT_SESSION_H
