/*
 * Linux stand-in for the Haiku header of the same name: the base class of input
 * server filter add-ons.
 */
#ifndef _INPUTSERVERFILTER_H
#define _INPUTSERVERFILTER_H


#include <List.h>
#include <Message.h>
#include <MessageFilter.h>
#include <SupportDefs.h>


class BInputServerFilter {
public:
								BInputServerFilter();
	virtual						~BInputServerFilter();

	virtual	status_t			InitCheck();

	virtual	filter_result		Filter(BMessage* message, BList* outList);

private:
	virtual	void				_ReservedInputServerFilter1();
	virtual	void				_ReservedInputServerFilter2();
	virtual	void				_ReservedInputServerFilter3();
	virtual	void				_ReservedInputServerFilter4();

			uint32				_reserved[4];
};


#endif	// _INPUTSERVERFILTER_H
