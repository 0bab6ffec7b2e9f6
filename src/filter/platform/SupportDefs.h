/*
 * Linux stand-in for the Haiku header of the same name: the basic types.
 */
#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H


#include <BeBuild.h>
#include <Errors.h>

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>


// Gives the rest of the code its integer names, the wider vocabulary built on them, and the
// matching format, constant and comparison macros. The widths come from stdint.h, so they stay the
// same whatever size the host gives to int or long.
typedef int8_t				int8;
typedef uint8_t				uint8;
typedef int16_t				int16;
typedef uint16_t			uint16;
typedef int32_t				int32;
typedef uint32_t			uint32;
typedef int64_t				int64;
typedef uint64_t			uint64;

typedef volatile int8		vint8;
typedef volatile uint8		vuint8;
typedef volatile int16		vint16;
typedef volatile uint16		vuint16;
typedef volatile int32		vint32;
typedef volatile uint32		vuint32;
typedef volatile int64		vint64;
typedef volatile uint64		vuint64;

typedef int32				status_t;
typedef int64				bigtime_t;
typedef int64				nanotime_t;
typedef uint32				type_code;
typedef uint32				perform_code;

typedef unsigned char		uchar;
typedef unsigned short		unichar;

// These expand to string literals, to be joined to the format around them, as in "%" B_PRId32.
#define B_PRId8				PRId8
#define B_PRIu8				PRIu8
#define B_PRIx8				PRIx8
#define B_PRId16			PRId16
#define B_PRIu16			PRIu16
#define B_PRIx16			PRIx16
#define B_PRId32			PRId32
#define B_PRIu32			PRIu32
#define B_PRIx32			PRIx32
#define B_PRIX32			PRIX32
#define B_PRId64			PRId64
#define B_PRIu64			PRIu64
#define B_PRIx64			PRIx64
#define B_PRIX64			PRIX64
#define B_PRIdBIGTIME		B_PRId64

#define B_INT64_CONSTANT(n)		INT64_C(n)
#define B_UINT64_CONSTANT(n)	UINT64_C(n)

#define B_EMPTY_STRING			""

// The argument that is chosen is evaluated twice, so pass none with side effects: min_c(i++, 5)
// with i at 3 yields 4 and leaves i at 5.
#define min_c(a, b)				((a) > (b) ? (b) : (a))
#define max_c(a, b)				((a) > (b) ? (a) : (b))

#ifndef NULL
#	define NULL 0
#endif

#ifndef FALSE
#	define FALSE 0
#endif
#ifndef TRUE
#	define TRUE 1
#endif


#include <TypeConstants.h>


#endif	// _SUPPORT_DEFS_H
