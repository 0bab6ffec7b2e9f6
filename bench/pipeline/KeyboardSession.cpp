/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "KeyboardSession.h"

#include <algorithm>


static const int64_t kMillisecond = 1000;

static const uint16_t kLetters[] = {
	KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J,
	KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T,
	KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z
};
static const int32_t kLetterCount = sizeof(kLetters) / sizeof(kLetters[0]);

static const uint16_t kShortcutKeys[] = {
	KEY_C, KEY_V, KEY_X, KEY_Z, KEY_S, KEY_A, KEY_F, KEY_T, KEY_W
};
static const int32_t kShortcutKeyCount
	= sizeof(kShortcutKeys) / sizeof(kShortcutKeys[0]);

static const uint16_t kArrows[] = { KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT };


// The HID usage a USB keyboard reports in MSC_SCAN (page 7).
static int32_t
ScanCode(uint16_t key)
{
	int32_t usage = 0;
	for (int32_t i = 0; i < kLetterCount; i++) {
		if (kLetters[i] == key)
			usage = 0x04 + i;
	}
	switch (key) {
		case KEY_ENTER:
			usage = 0x28;
			break;
		case KEY_BACKSPACE:
			usage = 0x2a;
			break;
		case KEY_SPACE:
			usage = 0x2c;
			break;
		case KEY_RIGHT:
			usage = 0x4f;
			break;
		case KEY_LEFT:
			usage = 0x50;
			break;
		case KEY_DOWN:
			usage = 0x51;
			break;
		case KEY_UP:
			usage = 0x52;
			break;
		case KEY_LEFTCTRL:
			usage = 0xe0;
			break;
		case KEY_LEFTSHIFT:
			usage = 0xe1;
			break;
		case KEY_RIGHTCTRL:
			usage = 0xe4;
			break;
	}
	return 0x70000 + usage;
}


KeyboardSession::KeyboardSession(uint64_t seed)
	:
	EventStream(seed, kStreamStart),
	fLastKey(0),
	fLastRelease(0)
{
}


void
KeyboardSession::_Plan()
{
	int64_t time = fTime;
	double pick = fRandom.Unit();
	if (pick < 0.80)
		_Words(&time);
	else if (pick < 0.92)
		_Shortcut(&time);
	else if (pick < 0.97)
		_Arrows(&time);
	else
		_HeldBackspace(&time);
	_Send();
	// Reading, thinking, using the mouse.
	fTime = time + fRandom.Between(300, 4000) * kMillisecond;
}


void
KeyboardSession::_Words(int64_t* time)
{
	_Began("typing");
	int32_t words = (int32_t)fRandom.Between(1, 8);
	for (int32_t word = 0; word < words; word++) {
		int32_t length = (int32_t)fRandom.Between(2, 9);
		for (int32_t i = 0; i < length; i++) {
			uint16_t letter = kLetters[fRandom.Between(0, kLetterCount - 1)];
			if (i == 0 && fRandom.Chance(0.1)) {
				// A capital: Shift down first, up once the letter is.
				fChanges.push_back({ *time, KEY_LEFTSHIFT, 1 });
				*time += fRandom.Between(30, 90) * kMillisecond;
				_Tap(time, letter);
				fChanges.push_back({ *time - 20 * kMillisecond,
					KEY_LEFTSHIFT, 0 });
			} else
				_Tap(time, letter);
		}
		if (fRandom.Chance(0.05))
			_Tap(time, KEY_BACKSPACE);
		_Tap(time, KEY_SPACE);
	}
	if (fRandom.Chance(0.3))
		_Tap(time, KEY_ENTER);
}


void
KeyboardSession::_Shortcut(int64_t* time)
{
	_Began("shortcut");
	uint16_t control = fRandom.Chance(0.85) ? KEY_LEFTCTRL : KEY_RIGHTCTRL;
	bool shift = fRandom.Chance(0.05);
	fChanges.push_back({ *time, control, 1 });
	*time += fRandom.Between(60, 200) * kMillisecond;
	if (shift) {
		fChanges.push_back({ *time, KEY_LEFTSHIFT, 1 });
		*time += fRandom.Between(40, 120) * kMillisecond;
	}
	_Tap(time, kShortcutKeys[fRandom.Between(0, kShortcutKeyCount - 1)]);
	*time += fRandom.Between(30, 150) * kMillisecond;
	if (shift) {
		fChanges.push_back({ *time, KEY_LEFTSHIFT, 0 });
		*time += fRandom.Between(10, 60) * kMillisecond;
	}
	fChanges.push_back({ *time, control, 0 });
}


void
KeyboardSession::_Arrows(int64_t* time)
{
	_Began("arrow keys");
	for (int64_t i = fRandom.Between(1, 12); i > 0; i--)
		_Tap(time, kArrows[fRandom.Between(0, 3)]);
}


// Held past the repeat delay, the key repeats until it is let go.
void
KeyboardSession::_HeldBackspace(int64_t* time)
{
	_Began("held Backspace");
	fChanges.push_back({ *time, KEY_BACKSPACE, 1 });
	*time += 500 * kMillisecond;
	for (int64_t i = fRandom.Between(3, 30); i > 0; i--) {
		fChanges.push_back({ *time, KEY_BACKSPACE, 2 });
		*time += 33 * kMillisecond;
	}
	fChanges.push_back({ *time, KEY_BACKSPACE, 0 });
	*time += fRandom.Between(100, 300) * kMillisecond;
}


/*!	A key pressed now and released a little later; the next key may go
	down before this one is up.
*/
void
KeyboardSession::_Tap(int64_t* time, uint16_t key)
{
	// The same key again goes down only after it came up.
	if (key == fLastKey && *time <= fLastRelease)
		*time = fLastRelease + 10 * kMillisecond;
	int64_t hold = fRandom.Between(50, 130) * kMillisecond;
	fChanges.push_back({ *time, key, 1 });
	fChanges.push_back({ *time + hold, key, 0 });
	fLastKey = key;
	fLastRelease = *time + hold;
	*time += fRandom.Between(70, 250) * kMillisecond;
}


// The changes planned, in the order of their times, a frame each.
void
KeyboardSession::_Send()
{
	std::stable_sort(fChanges.begin(), fChanges.end(),
		[](const Change& a, const Change& b) { return a.time < b.time; });
	for (const Change& change : fChanges) {
		fTime = change.time;
		if (change.value != 2)
			_Add(EV_MSC, MSC_SCAN, ScanCode(change.key));
		_Add(EV_KEY, change.key, change.value);
		_EndFrame();
	}
	fChanges.clear();
}
