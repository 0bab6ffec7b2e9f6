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


#endif	// _EDIT_DISTANCE_H
