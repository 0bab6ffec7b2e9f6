/*
 * BInputServerFilter on Linux: the do-nothing defaults.
 */


#include <InputServerFilter.h>


// Gives filters a base that passes events on: InitCheck() reports success and Filter() returns
// B_DISPATCH_MESSAGE without touching the message or the list, so a subclass overrides just what
// it needs.
BInputServerFilter::BInputServerFilter()
{
	for (int32 i = 0; i < 4; i++)
		_reserved[i] = 0;
}


BInputServerFilter::~BInputServerFilter()
{
}


status_t
BInputServerFilter::InitCheck()
{
	return B_OK;
}


filter_result
BInputServerFilter::Filter(BMessage* /*message*/, BList* /*outList*/)
{
	return B_DISPATCH_MESSAGE;
}


void BInputServerFilter::_ReservedInputServerFilter1() {}
void BInputServerFilter::_ReservedInputServerFilter2() {}
void BInputServerFilter::_ReservedInputServerFilter3() {}
void BInputServerFilter::_ReservedInputServerFilter4() {}
