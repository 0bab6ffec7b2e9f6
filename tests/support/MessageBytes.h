/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MESSAGE_BYTES_H
#define _MESSAGE_BYTES_H


#include <Message.h>

#include <string>


// Bytes in hex, two digits each, in the order they lie in memory.
std::string BytesText(const void* data, size_t size);

// A message as text: its code, then each field's name, type, and the bytes
// of each of its values in hex, in field order. Two messages that give the
// same text are the same to everyone who reads them.
std::string MessageBytes(const BMessage& message);

// The same text, but each field read both ways, by its place and by its
// name: a field whose name does not find it again, with the same type,
// count and values, nor fails beyond its last value, is marked, as is a
// message whose count of fields differs from those found by place.
std::string MessageFields(const BMessage& message);


#endif	// _MESSAGE_BYTES_H
