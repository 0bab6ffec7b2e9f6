/*
 * BPoint on Linux: the out-of-line parts.
 */


#include <Point.h>

#include <stdio.h>


const BPoint B_ORIGIN(0, 0);


void
BPoint::PrintToStream() const
{
	printf("BPoint(x:%.0f, y:%.0f)\n", x, y);
}
