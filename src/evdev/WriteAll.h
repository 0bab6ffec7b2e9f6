/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _WRITE_ALL_H
#define _WRITE_ALL_H


#include <stddef.h>


// Writes all of the bytes, however many write(2) calls that takes, retrying
// on EINTR. Returns false with errno set when a write fails.
bool WriteAll(int fd, const void* bytes, size_t size);


#endif	// _WRITE_ALL_H
