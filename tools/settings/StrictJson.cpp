/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "StrictJson.h"

#include <set>
#include <vector>


namespace {

// Thrown out of the parser callback to stop the parse at once; its own type keeps it apart from
// the library's errors.
struct DuplicateKey {
	std::string	key;
};


void
Locate(const std::string& text, size_t offset, JsonError* error)
{
	// An offset past the end is taken as the end of the text. Columns count bytes from 1 and start
	// again after a newline.
	if (offset > text.size())
		offset = text.size();
	error->offset = offset;
	error->line = 1;
	error->column = 1;
	for (size_t i = 0; i < offset; i++) {
		if (text[i] == '\n') {
			error->line++;
			error->column = 1;
		} else
			error->column++;
	}
}


// The library's messages start with "[json.exception...] parse error at
// ...: "; keep only what went wrong.
std::string
Reason(const std::string& what)
{
	size_t colon = what.find(": ");
	if (colon == std::string::npos)
		return what;
	return what.substr(colon + 2);
}

}	// namespace


bool
ParseStrictJson(const std::string& text, Json* value, JsonError* error)
{
	// One set for each object still open, innermost last, so {"a": {"a": 1}} is accepted.
	std::vector<std::set<std::string> > keys;
	size_t lastKeyOffset = 0;

	Json::parser_callback_t callback = [&](int, Json::parse_event_t event,
		Json& parsed) {
		switch (event) {
			case Json::parse_event_t::object_start:
				keys.emplace_back();
				break;
			case Json::parse_event_t::object_end:
				keys.pop_back();
				break;
			case Json::parse_event_t::key:
			{
				std::string key = parsed.get<std::string>();
				if (!keys.back().insert(key).second) {
					// Point at the key's second occurrence.
					size_t found = text.find("\"" + key + "\"", lastKeyOffset);
					lastKeyOffset = found == std::string::npos
						? text.size() : found;
					throw DuplicateKey{ key };
				}
				// The search resumes one byte past the last key's opening quote, so a repeat is
				// not found at the first place again. In {"minscroll": 1, "minscroll": 2} the
				// first is at offset 1, the next search starts at 2 and finds the second at 17,
				// column 18.
				size_t found = text.find("\"" + key + "\"", lastKeyOffset);
				if (found != std::string::npos)
					lastKeyOffset = found + 1;
				break;
			}
			default:
				break;
		}
		return true;
	};

	try {
		*value = Json::parse(text, callback);
	} catch (const DuplicateKey& duplicate) {
		error->reason = "the key \"" + duplicate.key + "\" is given twice";
		Locate(text, lastKeyOffset, error);
		return false;
	} catch (const Json::parse_error& exception) {
		error->reason = Reason(exception.what());
		// The library counts bytes from 1 and offset counts from 0; the test for 0 keeps the
		// unsigned subtraction from wrapping.
		Locate(text, exception.byte > 0 ? exception.byte - 1 : 0, error);
		return false;
	}
	return true;
}
