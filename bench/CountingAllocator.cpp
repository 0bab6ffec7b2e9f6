/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Global operator new and delete in all their forms, and the C allocator
 * entry points, replaced by versions that count each allocation of the
 * calling thread and then hand over to glibc's own allocator. glibc lets a
 * program supply malloc, free, calloc and realloc itself; its other entry
 * points (memalign, posix_memalign, ...) keep using the same heap.
 */


#include "CountingAllocator.h"

#include <cstddef>
#include <new>


extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}


// Initial-exec storage of the executable itself: reading it never allocates,
// which matters inside malloc().
static thread_local uint64 sAllocationCount = 0;


uint64
AllocationCount()
{
	return sAllocationCount;
}


extern "C" void*
malloc(size_t size) noexcept
{
	sAllocationCount++;
	return __libc_malloc(size);
}


extern "C" void*
calloc(size_t count, size_t size) noexcept
{
	sAllocationCount++;
	return __libc_calloc(count, size);
}


extern "C" void*
realloc(void* pointer, size_t size) noexcept
{
	sAllocationCount++;
	return __libc_realloc(pointer, size);
}


extern "C" void
free(void* pointer) noexcept
{
	__libc_free(pointer);
}


static void*
counted_new(size_t size)
{
	sAllocationCount++;
	void* pointer = __libc_malloc(size != 0 ? size : 1);
	if (pointer == NULL)
		throw std::bad_alloc();
	return pointer;
}


static void*
counted_aligned_new(size_t size, std::align_val_t alignment)
{
	sAllocationCount++;
	void* pointer = __libc_memalign((size_t)alignment, size != 0 ? size : 1);
	if (pointer == NULL)
		throw std::bad_alloc();
	return pointer;
}


void* operator new(size_t size) { return counted_new(size); }
void* operator new[](size_t size) { return counted_new(size); }

void*
operator new(size_t size, const std::nothrow_t&) noexcept
{
	try {
		return counted_new(size);
	} catch (...) {
		return NULL;
	}
}

void*
operator new[](size_t size, const std::nothrow_t&) noexcept
{
	try {
		return counted_new(size);
	} catch (...) {
		return NULL;
	}
}

void*
operator new(size_t size, std::align_val_t alignment)
{
	return counted_aligned_new(size, alignment);
}

void*
operator new[](size_t size, std::align_val_t alignment)
{
	return counted_aligned_new(size, alignment);
}

void*
operator new(size_t size, std::align_val_t alignment,
	const std::nothrow_t&) noexcept
{
	try {
		return counted_aligned_new(size, alignment);
	} catch (...) {
		return NULL;
	}
}

void*
operator new[](size_t size, std::align_val_t alignment,
	const std::nothrow_t&) noexcept
{
	try {
		return counted_aligned_new(size, alignment);
	} catch (...) {
		return NULL;
	}
}


void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { __libc_free(pointer); }

void
operator delete(void* pointer, const std::nothrow_t&) noexcept
{
	__libc_free(pointer);
}

void
operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
	__libc_free(pointer);
}

void
operator delete(void* pointer, std::align_val_t) noexcept
{
	__libc_free(pointer);
}

void
operator delete[](void* pointer, std::align_val_t) noexcept
{
	__libc_free(pointer);
}

void
operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
	__libc_free(pointer);
}

void
operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
	__libc_free(pointer);
}

void
operator delete(void* pointer, std::align_val_t,
	const std::nothrow_t&) noexcept
{
	__libc_free(pointer);
}

void
operator delete[](void* pointer, std::align_val_t,
	const std::nothrow_t&) noexcept
{
	__libc_free(pointer);
}
