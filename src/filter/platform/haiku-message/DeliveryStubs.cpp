/*
 * What Haiku's Message.cpp calls to deliver messages, reply to them, move
 * them between teams and turn them into file references or strings: ports,
 * areas, messengers, loopers, the token space, the kernel's message format,
 * entry_ref, BPath, BString. The filter builds, reads and hands back messages
 * and never reaches any of it, so each of these stops the program with a
 * message naming what was called (create_port() and delete_port(), which
 * the set-up of the message cache calls, are in MessageCacheInit.cpp).
 *
 * The symbols are defined by their linker names, so that none of the classes
 * (several with virtual functions and base classes of their own) has to be
 * declared or built here.
 */


#include <OS.h>

#include <stdio.h>
#include <stdlib.h>


namespace {

[[noreturn]] void
not_in_layer(const char* what)
{
	fprintf(stderr, "%s: message delivery is not part of this build of the "
		"platform layer\n", what);
	abort();
}

}	// namespace


#define ABORTING_STUB(symbol, what) \
	extern "C" [[noreturn]] void symbol##_stub() __asm__(#symbol); \
	extern "C" void symbol##_stub() { not_in_layer(what); }

ABORTING_STUB(_ZN10BMessenger6_SetToEiii, "BMessenger::_SetTo()")
ABORTING_STUB(_ZN10BMessengerC1EPK8BHandlerPK7BLooperPi,
	"BMessenger::BMessenger(BHandler*, BLooper*, status_t*)")
ABORTING_STUB(_ZN10BMessengerC1ERKS_, "BMessenger::BMessenger(const BMessenger&)")
ABORTING_STUB(_ZN10BMessengerC1Ev, "BMessenger::BMessenger()")
ABORTING_STUB(_ZN10BMessengerD1Ev, "BMessenger::~BMessenger()")
ABORTING_STUB(_ZN10BMessengeraSERKS_, "BMessenger::operator=()")
ABORTING_STUB(_ZNK10BMessenger11SendMessageEP8BMessageS1_ll,
	"BMessenger::SendMessage(BMessage*, BMessage*, bigtime_t, bigtime_t)")
ABORTING_STUB(_ZNK10BMessenger11SendMessageEP8BMessageS_l,
	"BMessenger::SendMessage(BMessage*, BMessenger, bigtime_t)")
ABORTING_STUB(_ZNK10BMessenger7IsValidEv, "BMessenger::IsValid()")
ABORTING_STUB(_ZNK7BLooper4TeamEv, "BLooper::Team()")
ABORTING_STUB(_ZNK13BMessageQueue13IsNextMessageEPK8BMessage,
	"BMessageQueue::IsNextMessage()")
ABORTING_STUB(_ZN8BPrivate11BTokenSpace20AcquireHandlerTargetEiPPNS_20BDirectMessageTargetE,
	"BTokenSpace::AcquireHandlerTarget()")
ABORTING_STUB(_ZN8BPrivate20BDirectMessageTarget10AddMessageEP8BMessage,
	"BDirectMessageTarget::AddMessage()")
ABORTING_STUB(_ZN8BPrivate20BDirectMessageTarget7ReleaseEv,
	"BDirectMessageTarget::Release()")
ABORTING_STUB(_ZN8BPrivate12current_teamEv, "current_team()")

ABORTING_STUB(_ZN8BPrivate14MessageAdapter17ConvertToKMessageEPK8BMessageRNS_8KMessageE,
	"MessageAdapter::ConvertToKMessage()")
ABORTING_STUB(_ZN8BPrivate14MessageAdapter9UnflattenEjP8BMessageP7BDataIO,
	"MessageAdapter::Unflatten(BDataIO*)")
ABORTING_STUB(_ZN8BPrivate14MessageAdapter9UnflattenEjP8BMessagePKc,
	"MessageAdapter::Unflatten(const char*)")
ABORTING_STUB(_ZN8BPrivate8KMessage6SendToEiiiili, "KMessage::SendTo()")
ABORTING_STUB(_ZN8BPrivate8KMessageC1Ev, "KMessage::KMessage()")
ABORTING_STUB(_ZN8BPrivate8KMessageD1Ev, "KMessage::~KMessage()")
ABORTING_STUB(_ZN9BMemoryIOC1EPKvm, "BMemoryIO::BMemoryIO()")
ABORTING_STUB(_ZN9BMemoryIOD1Ev, "BMemoryIO::~BMemoryIO()")

ABORTING_STUB(_ZN8BPrivate16node_ref_flattenEPcPmPK8node_ref, "node_ref_flatten()")
ABORTING_STUB(_ZN8BPrivate17entry_ref_flattenEPcPmPK9entry_ref,
	"entry_ref_flatten()")
ABORTING_STUB(_ZN8BPrivate18node_ref_unflattenEP8node_refPKcm,
	"node_ref_unflatten()")
ABORTING_STUB(_ZN8BPrivate19entry_ref_unflattenEP9entry_refPKcm,
	"entry_ref_unflatten()")
ABORTING_STUB(_ZN8node_refC1Ev, "node_ref::node_ref()")
ABORTING_STUB(_ZN8node_refaSERKS_, "node_ref::operator=()")
ABORTING_STUB(_ZN9entry_refC1Ev, "entry_ref::entry_ref()")
ABORTING_STUB(_ZN9entry_refD1Ev, "entry_ref::~entry_ref()")
ABORTING_STUB(_ZN9entry_refaSERKS_, "entry_ref::operator=()")
ABORTING_STUB(_ZN5BPathC1EPK9entry_ref, "BPath::BPath(const entry_ref*)")
ABORTING_STUB(_ZN5BPathD1Ev, "BPath::~BPath()")
ABORTING_STUB(_ZNK5BPath4PathEv, "BPath::Path()")

ABORTING_STUB(_ZN7BStringC1Ev, "BString::BString()")
ABORTING_STUB(_ZN7BStringD1Ev, "BString::~BString()")
ABORTING_STUB(_ZN7BStringaSEPKc, "BString::operator=()")
ABORTING_STUB(_ZN11BStringList3AddERK7BString, "BStringList::Add()")
ABORTING_STUB(_ZN11BStringList9MakeEmptyEv, "BStringList::MakeEmpty()")
ABORTING_STUB(_ZNK11BStringList12CountStringsEv, "BStringList::CountStrings()")
ABORTING_STUB(_ZNK11BStringList8StringAtEi, "BStringList::StringAt()")

ABORTING_STUB(_kern_transfer_area, "_kern_transfer_area()")
ABORTING_STUB(create_area, "create_area()")
ABORTING_STUB(delete_area, "delete_area()")
ABORTING_STUB(set_area_protection, "set_area_protection()")
ABORTING_STUB(_get_area_info, "get_area_info()")
ABORTING_STUB(read_port, "read_port()")
ABORTING_STUB(write_port_etc, "write_port_etc()")
ABORTING_STUB(port_buffer_size_etc, "port_buffer_size_etc()")
ABORTING_STUB(port_count, "port_count()")
ABORTING_STUB(set_port_owner, "set_port_owner()")
ABORTING_STUB(_get_port_info, "get_port_info()")


// The application and its messenger: there is none, as in an add-on loaded
// by a server that is no BApplication of its own making.
class BApplication;
BApplication* be_app = NULL;

// Read only on the way to a reply; never reached.
extern "C" {
alignas(8) char gAppMessengerStorage[64] __asm__("be_app_messenger");
alignas(8) char gDefaultTokensStorage[256]
	__asm__("_ZN8BPrivate14gDefaultTokensE");
}

// KMessage's mark at the start of a message in the kernel's format: 'kMsG',
// as Unflatten() compares it.
extern "C" const uint32 kKMessageHeaderMagic
	__asm__("_ZN8BPrivate8KMessage19kMessageHeaderMagicE") = 0x6b4d7347;
