/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "KeyStroke.h"

#include <InterfaceDefs.h>

#include <string.h>

#include "CommandParsing.h"


// Reads one number field and moves past the first "_" found from the start
// of that field. Returns false, leaving the position at the string's end,
// when there is no "_".
static bool
ReadField(const char*& position, int32* value)
{
	*value = ParseNumber(position);
	const char* separator = strchr(position, '_');
	if (separator == NULL) {
		position += strlen(position);
		return false;
	}
	position = separator + 1;
	return true;
}


static bool
SkipWord(const char*& position, const char* word)
{
	size_t length = strlen(word);
	if (strncmp(position, word, length) != 0)
		return false;
	position += length;
	return true;
}


static int8
LowByte(int32 value)
{
	return (int8)(uint8)((uint32)value & 0xff);
}


int32
KeyStroke::ByteCount() const
{
	if (numbytes <= 0)
		return 0;
	return numbytes < kMaxKeyBytes ? numbytes : kMaxKeyBytes;
}


void
ParseKeyStroke(const char* command, KeyStroke* stroke)
{
	*stroke = KeyStroke();

	const char* position = command + strlen("KEY_");

	if (SkipWord(position, "SHIFT_"))
		stroke->modifiers |= B_SHIFT_KEY;
	if (SkipWord(position, "OPTION_"))
		stroke->modifiers |= B_OPTION_KEY;
	if (SkipWord(position, "CONTROL_"))
		stroke->modifiers |= B_CONTROL_KEY;
	// Haiku's shortcut key, last: strings without it read as they always
	// did.
	if (SkipWord(position, "COMMAND_"))
		stroke->modifiers |= B_COMMAND_KEY;

	// The separator is any one character.
	if (*position != '\0')
		position++;

	int32 value;
	if (!ReadField(position, &stroke->key)
		|| !ReadField(position, &stroke->rawchar))
		return;

	bool more = ReadField(position, &value);
	stroke->numbytes = LowByte(value);
	if (!more) {
		stroke->text = position;
		return;
	}

	// Every byte field is consumed, even past the ones that are kept, so
	// that the text after them is right.
	for (int32 i = 0; i < stroke->numbytes; i++) {
		more = ReadField(position, &value);
		if (i < kMaxKeyBytes)
			stroke->byte[i] = LowByte(value);
		if (!more)
			break;
	}

	stroke->text = position;
}
