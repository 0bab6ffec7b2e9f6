/*
 * Sets up what libbe sets up for BMessage when it is loaded on Haiku: the
 * cache that BMessage's own operator new takes its objects from, and the
 * reply ports (which fail to be made here; see DeliveryStubs.cpp). It runs
 * before any other static initializer, so that a message made by one of those
 * already finds the cache.
 */


#include <MessagePrivate.h>


namespace {

struct MessageCacheInit {
	MessageCacheInit()
	{
		BMessage::Private::StaticInit();
	}
};

__attribute__((init_priority(101))) MessageCacheInit sMessageCacheInit;

}	// namespace
