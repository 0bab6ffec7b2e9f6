/*
 * Sets up what libbe sets up for BMessage when it is loaded on Haiku: the
 * cache that BMessage's own operator new takes its objects from, and the
 * reply ports. It runs before any other static initializer, so that a message
 * made by one of those already finds the cache.
 *
 * The ports are for replies, which this layer does not deliver, so making
 * them fails, as on a Haiku whose ports had run out. Message.cpp calls
 * create_port(), so linking it always links this file, initializer and all.
 */


#include <MessagePrivate.h>
#include <OS.h>


port_id
create_port(int32 /*capacity*/, const char* /*name*/)
{
	return B_NO_MORE_PORTS;
}


status_t
delete_port(port_id /*port*/)
{
	return B_BAD_PORT_ID;
}


namespace {

struct MessageCacheInit {
	MessageCacheInit()
	{
		BMessage::Private::StaticInit();
	}
};

__attribute__((init_priority(101))) MessageCacheInit sMessageCacheInit;

}	// namespace
