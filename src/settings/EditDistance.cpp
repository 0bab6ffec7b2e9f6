/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EditDistance.h"

#include <ctype.h>

#include <algorithm>
#include <vector>


static bool
SameLetter(char a, char b)
{
	// tolower() takes only EOF and unsigned char values, so a byte above 0x7f must not reach it as
	// a negative char.
	return tolower((unsigned char)a) == tolower((unsigned char)b);
}


int
EditDistanceIgnoringCase(const std::string& a, const std::string& b)
{
	const size_t rows = a.size() + 1;
	const size_t columns = b.size() + 1;
	// Cell (i, j) holds the distance between the first i letters of a and the first j of b.
	std::vector<int> distance(rows * columns);
	auto at = [&](size_t i, size_t j) -> int& { return distance[i * columns + j]; };

	for (size_t i = 0; i < rows; i++)
		at(i, 0) = (int)i;
	for (size_t j = 0; j < columns; j++)
		at(0, j) = (int)j;

	for (size_t i = 1; i < rows; i++) {
		for (size_t j = 1; j < columns; j++) {
			int cost = SameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
			int best = std::min({ at(i - 1, j) + 1, at(i, j - 1) + 1,
				at(i - 1, j - 1) + cost });
			// Swapped neighbours cost one step: "ab" to "ba" is 1, not 2 substitutions.
			if (i > 1 && j > 1 && SameLetter(a[i - 1], b[j - 2])
				&& SameLetter(a[i - 2], b[j - 1]))
				best = std::min(best, at(i - 2, j - 2) + 1);
			at(i, j) = best;
		}
	}
	return at(rows - 1, columns - 1);
}


bool
IsWithinEditDistance(const std::string& a, const std::string& b, int limit)
{
	// Every step changes the length by at most one.
	size_t longer = std::max(a.size(), b.size());
	size_t shorter = std::min(a.size(), b.size());
	// A negative limit is caught before the cast, which would make it huge.
	if (limit < 0 || longer - shorter > (size_t)limit)
		return false;
	return EditDistanceIgnoringCase(a, b) <= limit;
}
