/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MESSAGE_TEXT_H
#define _MESSAGE_TEXT_H


#include <Message.h>

#include <string>


// A message as text, for assertions and failure reports: its code, then
// every field in order with its type and values, e.g.
// "0x5f4d4450 when:i64=1000000 where:p=(100,100) buttons:i32=2". Two
// messages with the same text have the same fields and values.
std::string MessageText(const BMessage& message);

// A mask or code in hexadecimal, "0x" and its digits: "0x5".
std::string HexText(int32 value);

// The text of one value of a field, as MessageText writes it.
std::string MessageValueText(type_code type, const void* data, ssize_t size);


#endif	// _MESSAGE_TEXT_H
