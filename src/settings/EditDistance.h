/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EDIT_DISTANCE_H
#define _EDIT_DISTANCE_H


#include <string>


// The number of single-character insertions, deletions, substitutions and
// swaps of two neighbours that turn a into b, letters compared ignoring case.
int EditDistanceIgnoringCase(const std::string& a, const std::string& b);

// Whether that distance is at most \a limit. Texts whose lengths differ by
// more are never compared letter by letter: the settings checks compare
// every command, shell command lines too, with every keyword, each time a
// settings file is read, which is at every start.
bool IsWithinEditDistance(const std::string& a, const std::string& b,
	int limit);


#endif	// _EDIT_DISTANCE_H
