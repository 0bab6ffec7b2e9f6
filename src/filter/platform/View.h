/*
 * Linux stand-in for the Haiku header of the same name: only the mouse button
 * bits.
 */
#ifndef _VIEW_H
#define _VIEW_H


#include <InterfaceDefs.h>
#include <Message.h>
#include <Point.h>


enum {
	B_PRIMARY_MOUSE_BUTTON		= 0x01,
	B_SECONDARY_MOUSE_BUTTON	= 0x02,
	B_TERTIARY_MOUSE_BUTTON		= 0x04
};


#endif	// _VIEW_H
