/*
 * Test hooks of the Linux platform layer. Not a Haiku header: only tests and
 * tools include it, never the filter.
 */
#ifndef _PLATFORM_HOOKS_H
#define _PLATFORM_HOOKS_H


#include <SupportDefs.h>


typedef bigtime_t (*system_time_hook)(void);


#ifdef __cplusplus
extern "C" {
#endif


// While a hook is set, system_time() returns what it returns instead of reading
// the monotonic clock. NULL restores the clock.
void	set_system_time_hook(system_time_hook hook);

// While true, spawn_thread() creates nothing and returns B_NO_MORE_THREADS.
void	set_spawn_thread_failure(bool fail);

// From now on, the next \a successes allocations of a BMessage on the heap
// succeed and every one after them fails: new(std::nothrow) BMessage gives
// NULL, new BMessage throws std::bad_alloc. A negative count lets every one
// succeed again. Only the stand-in BMessage has this hook.
void	set_message_allocation_failure(int32 successes);

// While false, the stand-in BMessage takes none of its quicker ways: every
// field is added the general way, and deleted messages are not kept for
// the next ones. Messages are the same either
// way, to everyone who reads them; comparing runs both ways shows it. True
// by default. Only the stand-in BMessage has this hook.
void	set_message_shortcuts(bool enabled);


#ifdef __cplusplus
}
#endif


#endif	// _PLATFORM_HOOKS_H
