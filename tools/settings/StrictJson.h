/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _STRICT_JSON_H
#define _STRICT_JSON_H


#include <nlohmann/json.hpp>

#include <string>


typedef nlohmann::ordered_json Json;


struct JsonError {
	std::string	reason;
	size_t		offset = 0;
		// bytes from the start of the text to where reading stopped
	int			line = 1;
	int			column = 1;
};


// Parses JSON text keeping the order of object keys. Unlike a plain parse, an
// object that names the same key twice is an error: otherwise the last value
// would win silently.
bool ParseStrictJson(const std::string& text, Json* value, JsonError* error);


#endif	// _STRICT_JSON_H
