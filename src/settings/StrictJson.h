/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _STRICT_JSON_H
#define _STRICT_JSON_H


#include <nlohmann/json.hpp>

#include <string>
#include <vector>


typedef nlohmann::ordered_json Json;


// Arrays and objects nested deeper than this are an error: every reader of
// this project needs a few levels, and a bound keeps everything that walks a
// value (printing, copying, comparing, freeing) far from the end of the
// stack.
static const int kMaxJsonDepth = 64;

// How much of a value or a name an error message shows.
static const size_t kExcerptLength = 40;


struct JsonError {
	std::string	reason;
	size_t		offset = 0;
		// bytes from the start of the text to where the fault is
	int			line = 1;
	int			column = 1;
		// of offset, both from 1; the column counts bytes
};


// Where a parsed value starts in the text, and where its entries do: for an
// array or an object, members[i] is entry i, in the order of the text.
struct JsonSpan {
	size_t		offset = 0;
	size_t		keyOffset = 0;
		// for an entry of an object, where its key starts
	std::vector<JsonSpan> members;
};


// Parses JSON text keeping the order of object keys, in time linear in the
// text's length. Stricter than a plain parse: an object that names the same
// key twice, a NUL byte (which would otherwise end the text early), a number
// beyond the range of a double and nesting deeper than kMaxJsonDepth are
// errors. With spans, also records where each value starts.
bool ParseStrictJson(const std::string& text, Json* value, JsonError* error,
	JsonSpan* spans = NULL);

// Line and column, both from 1, of a byte offset in text.
void LocateOffset(const std::string& text, size_t offset, int* line,
	int* column);

// The value as compact JSON text, cut after about maxLength bytes with
// "..." at the end. Written without recursion, and never builds more than
// it shows.
std::string JsonExcerpt(const Json& value,
	size_t maxLength = kExcerptLength);

// Text cut the same way, at a character boundary of UTF-8, for text that is
// escaped where it is shown (as a JSON string, say).
std::string CutExcerpt(const std::string& text,
	size_t maxLength = kExcerptLength);

// Text cut as CutExcerpt does, and made safe to
// show on a terminal or in a log: bytes that are no well-formed UTF-8 and
// control characters are written as \xNN.
std::string TextExcerpt(const std::string& text,
	size_t maxLength = kExcerptLength);


#endif	// _STRICT_JSON_H
