/*
 * Linux stand-in for the Haiku header of the same name: symbol export macros.
 */
#ifndef _BE_BUILD_H
#define _BE_BUILD_H


#define _EXPORT __attribute__((visibility("default")))
#define _IMPORT
#define _PACKED __attribute__((packed))
#define _PRINTFLIKE(_format_, _args_) \
	__attribute__((format(__printf__, _format_, _args_)))


#endif	// _BE_BUILD_H
