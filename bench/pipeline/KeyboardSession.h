/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _KEYBOARD_SESSION_H
#define _KEYBOARD_SESSION_H


#include "EventStream.h"


/*!	A USB keyboard typing: words with capitals (Shift), shortcuts with
	Control (now and then Control and Shift), a held Backspace that repeats,
	the arrow keys, with keys rolling over as in fast typing. Each change is
	a frame of its own with the MSC_SCAN of its key; repeats come without
	one, as the kernel makes them. Esc and Caps Lock never come: caps2esc
	would change them.
*/
class KeyboardSession : public EventStream {
public:
								KeyboardSession(uint64_t seed = 31);

protected:
	virtual	void				_Plan();

private:
			struct Change {
				int64_t			time;
				uint16_t		key;
				int32_t			value;
			};

			void				_Words(int64_t* time);
			void				_Shortcut(int64_t* time);
			void				_HeldBackspace(int64_t* time);
			void				_Arrows(int64_t* time);
			void				_Tap(int64_t* time, uint16_t key);
			void				_Send();

private:
			std::vector<Change>	fChanges;
				// of the activity being planned
			uint16_t			fLastKey;
			int64_t				fLastRelease;
				// of the last key tapped
};


#endif	// _KEYBOARD_SESSION_H
