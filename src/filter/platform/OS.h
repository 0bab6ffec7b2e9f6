/*
 * Linux stand-in for the Haiku header of the same name: the clock and the few
 * thread calls the filter uses.
 */
#ifndef _OS_H
#define _OS_H


#include <SupportDefs.h>


#define B_OS_NAME_LENGTH		32
#define B_INFINITE_TIMEOUT		(9223372036854775807LL)

typedef int32 thread_id;
typedef status_t (*thread_func)(void*);

#define B_IDLE_PRIORITY					0
#define B_LOWEST_ACTIVE_PRIORITY		1
#define B_LOW_PRIORITY					5
#define B_NORMAL_PRIORITY				10
#define B_DISPLAY_PRIORITY				15
#define B_URGENT_DISPLAY_PRIORITY		20
#define B_REAL_TIME_DISPLAY_PRIORITY	100
#define B_URGENT_PRIORITY				110
#define B_REAL_TIME_PRIORITY			120


#ifdef __cplusplus
extern "C" {
#endif


bigtime_t	system_time(void);
status_t	snooze(bigtime_t amount);

thread_id	spawn_thread(thread_func function, const char* name,
				int32 priority, void* data);
status_t	resume_thread(thread_id thread);
thread_id	find_thread(const char* name);

// As on Haiku: resumes the thread if it waits to be resumed, then blocks
// until it has ended and gives what its function returned. B_BAD_THREAD_ID
// for a thread that does not exist, also one that has ended already (Haiku
// may still find such a thread's status among its team's dead threads).
status_t	wait_for_thread(thread_id thread, status_t* returnValue);


#ifdef __cplusplus
}
#endif


#endif	// _OS_H
