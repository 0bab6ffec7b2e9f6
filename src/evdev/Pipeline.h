/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _PIPELINE_H
#define _PIPELINE_H


#include <vector>

#include "EventBatch.h"
#include "EventTranslator.h"
#include "Framer.h"
#include "InputServerModel.h"
#include "KeptClick.h"
#include "ModifierKeys.h"
#include "MouseDevice.h"
#include "OutputQueue.h"
#include "Tandemix.h"


// Told of every frame handled, with its records and the records sent for it.
class PipelineObserver {
public:
	virtual						~PipelineObserver() {}

	virtual	void				FrameHandled(const InputRecord* in,
									size_t inCount, const InputRecord* out,
									size_t outCount) = 0;
};


/*!	The filter between an evdev mouse and applications, without any I/O:
	records go in one by one, each one down the same line: gathered into
	frames, turned into the events Haiku's mouse and keyboard drivers send,
	through the input server with the filter (the events of a frame as one
	batch, as Haiku's event loop takes a report's events together), and translated back into
	records, which wait in the output queue. The filter's clock reads the
	time of the frame being handled. A key's value other than 0 (up) and 2
	(a repeat) is a press, as the kernel takes it, and goes on as 1. There
	is one pipeline a process: the
	filter keeps its settings and state in globals.
*/
class Pipeline {
public:
								Pipeline(OutputQueue* output);
								~Pipeline();

			void				SetOptions(const TranslatorOptions& options);
			void				SetWarningHandler(
									EventTranslator::WarningHandler handler)
									{ fWarn = handler;
									  fTranslator.SetWarningHandler(handler); }
			void				SetObserver(PipelineObserver* observer);
			// The clock the gaps between the changes of a key or button are
			// measured on, in microseconds: the program's own steady clock,
			// since the input's may step back. Without one, the input's
			// times. It is read at most once for the records of one call of
			// Process(), when a frame first needs it.
			void				SetClock(bigtime_t (*clock)());
			// The input server model, to compare its ways.
			InputServerModel&	Model() { return fModel; }
			// Whether the events built for every frame keep their fields
			// from one frame to the next where nothing changed them (by
			// default they do): the model's motion and the device's wheel.
			void				SetKeepsLayouts(bool keeps);

			// A record of the input; a frame that cannot be handled for
			// want of memory is dropped, with everything down let go.
			void				Process(const InputRecord& record);
			// Records of the input in turn, as Process() takes each, while
			// the output holds fewer than \a maxQueued records; returns how
			// many it took.
			size_t				Process(const InputRecord* records,
									size_t count, size_t maxQueued);
			// Frames dropped for want of memory.
			uint32				FramesDropped() const
									{ return fFramesDropped; }

			// What is due without input (what went out ahead of the wheel,
			// taken back): how long until then on the clock, -1 for never
			// (also without a clock); and doing it when it is due.
			bigtime_t			TimeUntilDue() const;
			void				Tick();

			// The end of the input: a frame left open is handled as it
			// stands, then every key and button down is let go.
			void				Finish();

private:
			bool				_Process(const InputRecord& record);
			void				_Recover();
	inline	bool				_Add(const InputRecord& record);
			void				_HandleFrame(const Frame& frame);
			void				_HandleModifierKey(const InputRecord& record);
			void				_PassEvent(const Frame& frame,
									RecordGroup group, const BMessage& event);
			void				_PassGroup(const Frame& frame,
									RecordGroup group);
			void				_KeepPointerExact();
			void				_Observe(const InputRecord* in, size_t count)
									{ if (fObserver != NULL)
										_TellObserver(in, count); }
			void				_TellObserver(const InputRecord* in,
									size_t count);

private:
			OutputQueue*		fOutput;
			Framer				fFramer;
			MouseDevice			fMouse;
			ModifierKeys		fModifierKeys;
			WheelEnhanceFilter	fFilter;
			InputServerModel	fModel;
			EventTranslator		fTranslator;
			EventBatch			fBatch;
			BMessage			fMove;
				// moves the translator's pointer
			PipelineObserver*	fObserver;
			bigtime_t			(*fClock)();
			KeptClick			fKeptClick;
			float				fWheelSpeed;
			int32				fButtonsBefore;
				// the physical buttons after the last frame
			std::vector<InputRecord> fLog;
			EventTranslator::WarningHandler fWarn;
			uint32				fFramesDropped;
};


#endif	// _PIPELINE_H
