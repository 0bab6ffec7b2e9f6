/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_TRANSLATOR_H
#define _EVENT_TRANSLATOR_H


#include <Message.h>
#include <Point.h>

#include <bitset>
#include <functional>
#include <string>
#include <vector>

#include "Frame.h"
#include "OutputQueue.h"
#include "WheelAxis.h"
#include "WheelReceiver.h"


struct TranslatorOptions {
	bool			hiRes = true;
		// wheel as hi-res units with whole notches alongside, or notches only
	bigtime_t		gap = 30000;
		// between the frames of a multi-click or a key stroke
	bool			clipboardKeys = false;
		// cut, copy and paste as KEY_CUT, KEY_COPY, KEY_PASTE, not Ctrl+X,
		// Ctrl+C, Ctrl+V
	bool			middleClick = true;
		// a middle press and release that scrolled nothing is a middle click
	bool			exactWheel = false;
		// the wheel's amounts as asked, never half a notch ahead for
		// libinput
	float			wheelSpeed = 1;
		// the physical wheel's deltas scaled by this before the filter
		// (the pipeline's)
};


/*!	Turns what the input server hands on back into evdev records, as
	applications are to get them, and keeps what it told them: the keys and
	buttons down, the pointer, the wheel's remainders.

	Events that went on unchanged come out as the records they came from.
	Of the events a filter made, presses and releases come out as the
	changes of the buttons against what was sent last, moved to their
	"where" first; motion as the change of the pointer; the wheel in hi-res
	units, reported by libinput when they are sent (WheelReceiver), with
	whole notches in step; key strokes as key presses with the modifier
	keys they need, a frame a step. A button changed twice in one frame
	starts a new frame after a gap, so that the device's debouncing does not
	swallow clicks; the records of a frame that goes on as it came stay in
	one frame. No key or button goes up that is not down.
*/
class EventTranslator {
public:
	typedef std::function<void(const std::string&)> WarningHandler;

								EventTranslator(OutputQueue* output);

			void				SetOptions(const TranslatorOptions& options)
									{ fOptions = options; }
			void				SetWarningHandler(WarningHandler handler)
									{ fWarn = handler; }
			// Every record sent is also appended here, while set.
			void				SetLog(std::vector<InputRecord>* log)
									{ fLog = log; }

			// The time of the records sent from now on, as the input that
			// causes them, and the time it is on the clock the gaps between
			// changes are measured on (by default the input's time).
			void				SetTime(bigtime_t time);
			void				SetTime(bigtime_t time, bigtime_t clock);
			// As SetTime(time, clock()), with the clock read only when a gap
			// is measured on it, most frames not at all.
			void				SetTime(bigtime_t time, bigtime_t (*clock)());

			// A record that goes on as it came. A low-resolution wheel
			// record of a frame without hi-res gets its hi-res companion.
			void				Pass(const InputRecord& record,
									const Frame* frame = NULL);
			// A whole frame that goes on as it came, its SYN_REPORT
			// included.
			void				PassFrame(const Frame& frame);
			// Before the records of \a frame go out, of the groups in
			// \a passedGroups (a bit each, by RecordGroup, and those of no
			// group): a key change among them that has to wait for the gap
			// after the key's last change waits before the first of them,
			// so that they stay in one frame.
			void				BeginFrame(const Frame& frame,
									uint8 passedGroups = 0xff);
			// The pointer moved with an event that went on as it came.
			void				PointerMoved(BPoint where)
									{ fPointer = where; }

			void				Translate(const BMessage& event);
			// A press and a release of \a code, the gap apart.
			void				Click(uint16 code);

			// Ends the frame under way, if anything went into it, with a
			// SYN_REPORT of the value of \a end.
			void				EndFrame(const InputRecord& end);

			// Lets go of every key and button down, in a frame of its own.
			void				ReleaseAll();

			// The wheel's units sent ahead of what was asked for are taken
			// back in a frame of their own, at \a time, once it is long
			// enough since the wheel went out for libinput to hold them.
			void				TakeBackWheel(bigtime_t time);
			// When that is due, on the clock SetTime() was given (-1: not
			// due), and the same at \a clock, on that clock.
			bigtime_t			WheelDue() const;
			void				TakeBackWheelAt(bigtime_t clock);

			BPoint				Pointer() const { return fPointer; }
			void				SetPointer(BPoint pointer)
									{ fPointer = pointer; }

private:
			void				_Emit(uint16 type, uint16 code, int32 value);
			void				_Emit(const InputRecord& record, bool made);
			InputRecord			_Stamped(const InputRecord& record) const;
			void				_Append(const InputRecord& record);
			void				_Log(const InputRecord* records, size_t count);
			void				_SetKey(uint16 code, bool down);
			void				_NewFrame(bigtime_t wait);
			void				_BeginStep();
			void				_EndStep();

			void				_MoveTo(BPoint where);
			void				_SetButtons(int32 buttons);
			void				_Wheel(float deltaX, float deltaY);
			void				_SendWheel(const int32 units[2],
									const int32 asked[2]);
			bool				_PassWheel(const InputRecord& record,
									const Frame& frame);
	static	InputRecord			_Changed(const InputRecord& record,
									uint16 code, int32 value);
			void				_WheelPassed(bool vertical, int32 units);
			void				_SetModifiers(uint32 modifiers);
			uint8				_ModifierKeysDown() const;
			void				_SetModifierKeys(uint8 keys);
			void				_FlushModifiers();
			bool				_SkipsKeyStroke(const BMessage& event);
			void				_KeyStroke(const BMessage& event, bool down);
			void				_Clipboard(uint32 what);
			void				_Type(uint16 code);

private:
	inline	void				_ReadClock();

			OutputQueue*		fOutput;
			TranslatorOptions	fOptions;
			WarningHandler		fWarn;
			std::vector<InputRecord>* fLog;

			bigtime_t			fTime;
			bigtime_t			fInputTime;
			bigtime_t			fWaitedUntil;
				// the time of the records that waited last
			bigtime_t			fClock;
				// when the records sent now go out, gaps included
			bigtime_t			fClockInput;
				// when the input that causes them came
			bigtime_t			(*fUnreadClock)();
				// the clock for fClockInput, while not yet read
			bool				fFrameOpen;
			bool				fSplitPending;
				// the next record starts a new frame after the gap
			uint64				fEmitted;
			uint64				fStepMark;
			bool				fSplitBeforeStep;
			bool				fPendingModifiers;
			uint32				fModifiers;
				// a modifier change made by a filter, waiting for what
				// follows it
			bool				fSkippingStroke;
				// the key of a stroke was dropped; so is its modifiers' end
			std::bitset<KEY_CNT> fDown;
			std::bitset<KEY_CNT> fChanged;
				// keys and buttons changed in the frame under way
			bool				fAnyChanged;
				// one of them is
			std::bitset<KEY_CNT> fLateChange;
				// keys and buttons whose last change went out later than
				// the input that made it
			std::vector<bigtime_t> fLastChange;
				// when each key and button last changed, on the clock
			BPoint				fPointer;
			WheelAxis			fWheelX;
			WheelAxis			fWheelY;
			WheelReceiver		fWheelReceiver;
			bool				fTakeBackPending;
			bigtime_t			fWheelTime;
			bigtime_t			fWheelClock;
				// when the wheel went out last, on the input's clock and on
				// the clock
			uint8				fNotchesPassed;
			uint8				fNotchesKept;
				// the axes of the frame under way whose notches are known,
				// and those whose notches go on as they came: 1 vertical, 2
				// horizontal
			bigtime_t			fMadeTime;
			InputRecord			fMade;
				// a record made at fMadeTime
};


#endif	// _EVENT_TRANSLATOR_H
