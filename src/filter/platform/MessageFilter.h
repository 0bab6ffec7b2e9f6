/*
 * Linux stand-in for the Haiku header of the same name: only the filter
 * verdicts.
 */
#ifndef _MESSAGE_FILTER_H
#define _MESSAGE_FILTER_H


#include <Message.h>


enum filter_result {
	B_SKIP_MESSAGE,
	B_DISPATCH_MESSAGE
};


#endif	// _MESSAGE_FILTER_H
