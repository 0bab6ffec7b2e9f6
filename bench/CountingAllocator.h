/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COUNTING_ALLOCATOR_H
#define _COUNTING_ALLOCATOR_H


#include <SupportDefs.h>


// The number of heap allocations the calling thread has made so far: every
// form of operator new and every malloc(), calloc() and realloc() in the
// benchmark binary counts once. Threads count separately, so the shell
// runner's own thread does not show up in the filter's figures.
uint64 AllocationCount();


#endif	// _COUNTING_ALLOCATOR_H
