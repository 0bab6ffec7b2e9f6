/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FRAMER_H
#define _FRAMER_H


#include "Frame.h"


/*!	Gathers the records of a stream into frames. A SYN_REPORT ends a frame.
	After SYN_DROPPED the kernel lost events: the frame so far ends there,
	and everything up to and including the next SYN_REPORT is dropped.
	MSC_SCAN and key repeats are dropped. The modifier keys of a keyboard in the same stream
	(interleaved by mux) take effect at once, outside any frame. A frame
	that would press and release a button at once, or that grows beyond
	all reason, ends before the record that would do so, so that nothing is
	lost.
*/
class Framer {
public:
	enum Action {
		kKept,
		kDropped,
		kModifierKey,
			// the record is a change of a modifier key, kept in no frame
		kFrameEnds
			// the frame is complete; handle it, then call NextFrame()
	};

								Framer();

			Action				Add(const InputRecord& record);

			const Frame&		Current() const { return fFrame; }
			void				NextFrame();

			// At the end of the input: ends the frame under way, if it has
			// records, and says whether it did.
			bool				Finish();

private:
			Action				_EndFrame(const InputRecord& record);
			Action				_Carry(const InputRecord& record);
			void				_Count(const InputRecord& record);

private:
			Frame				fFrame;
			bool				fDropping;
			bool				fDroppedRepeat;
				// a key repeat was dropped since the last SYN_REPORT
			bool				fHasCarry;
			InputRecord			fCarry;
				// the record that ended the frame before it, and begins
				// the next one
};


static const size_t kMaxFrameRecords = 1024;
	// the SYN_REPORT included


#endif	// _FRAMER_H
