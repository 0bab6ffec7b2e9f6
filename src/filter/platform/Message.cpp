/*
 * BMessage on Linux.
 *
 * Storage: an array of field records (in field order) and a byte arena. The
 * arena holds each field's name, NUL-terminated, and each value as an entry: a
 * value_header (offset of the field's next value, size of the data) followed by
 * the data, the entry starting on an 8-byte boundary. A field's values form a
 * chain in add order, so values of several fields may interleave. A field of
 * more than kWalkedValueCount values also keeps a directory in the arena (its
 * capacity, then the offsets of its values in index order, and its record's
 * firstValue points there), so that any value is found without walking the
 * chain. Everything refers to the arena by offset, so the arena
 * can move and be copied as bytes. Removed or replaced values and outgrown
 * directories stay in the arena as garbage until it next grows, which
 * rebuilds it compactly.
 *
 * A field of one value of at most kMaxInlineSize bytes, as most fields of
 * input events are, keeps that value in its record instead, where reading it
 * takes no further step; a second value moves it to the arena.
 *
 * A message of more than kScannedFieldCount fields also keeps a hash table of
 * its fields by name, on the heap; smaller ones, nearly all, are searched in
 * order.
 */


#include <Message.h>
#include <PlatformHooks.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>


namespace {

struct value_header {
	uint32	next;
	uint32	size;
};

const uint32 kNoValue = 0xffffffff;
const uint32 kValueAlignment = 8;
const uint32 kMaxArenaSize = 1u << 30;

std::atomic<int32> gAllocationsLeft(-1);
	// before BMessage allocations fail; negative while none is to fail


// Whether the next BMessage allocation is to fail, as a test asked.
bool
allocation_fails()
{
	int32 left = gAllocationsLeft.load(std::memory_order_relaxed);
	while (left >= 0) {
		if (left == 0)
			return true;
		if (gAllocationsLeft.compare_exchange_weak(left, left - 1,
				std::memory_order_relaxed))
			return false;
	}
	return false;
}


inline uint32
align_value(uint32 offset)
{
	return (offset + kValueAlignment - 1) & ~(kValueAlignment - 1);
}


inline value_header
read_header(const char* arena, uint32 offset)
{
	value_header header;
	memcpy(&header, arena + offset, sizeof(header));
	return header;
}


inline void
write_header(char* arena, uint32 offset, const value_header& header)
{
	memcpy(arena + offset, &header, sizeof(header));
}


inline void
set_next(char* arena, uint32 offset, uint32 next)
{
	memcpy(arena + offset + offsetof(value_header, next), &next, sizeof(next));
}

/*!	How far a byte at place \a index in memory order of a word is shifted
	in the word's value.
*/
constexpr uint32
byte_shift(uint32 index)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	return 8 * (7 - index);
#else
	return 8 * index;
#endif
}


/*!	The high bit of each byte of \a word that is zero, and nothing else:
	exact for every byte, unlike the quicker test that may also mark bytes
	after a zero.
*/
inline uint64
zero_bytes(uint64 word)
{
	const uint64 kLow7 = 0x7f7f7f7f7f7f7f7fULL;
	return ~(((word & kLow7) + kLow7) | word | kLow7);
}


// The place in memory order of the first byte that zero_bytes() marked.
inline uint32
first_marked(uint64 marks)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	return (uint32)__builtin_clzll(marks) / 8;
#else
	return (uint32)__builtin_ctzll(marks) / 8;
#endif
}


std::atomic<bool> gShortcuts(true);
	// whether messages take their quicker ways (set_message_shortcuts())

inline bool
shortcuts()
{
	return gShortcuts.load(std::memory_order_relaxed);
}




/*!	Field names are short, so comparing them byte by byte in place costs less
	than a call into the C library, which mostly returns on the first byte.
*/
inline bool
names_equal(const char* a, const char* b)
{
	while (*a == *b) {
		if (*a == '\0')
			return true;
		a++;
		b++;
	}
	return false;
}


// FNV-1a, for the hash table of a message with many fields.
inline uint32
name_hash(const char* name)
{
	uint32 hash = 2166136261u;
	for (; *name != '\0'; name++) {
		hash ^= (uint8)*name;
		hash *= 16777619u;
	}
	return hash;
}


inline size_t
name_length(const char* name)
{
	size_t length = 0;
	while (name[length] != '\0')
		length++;
	return length;
}


// Copies a value, the common sizes of fixed-size values without a call.
inline void
copy_value(char* to, const void* from, uint32 size)
{
	switch (size) {
		case 1:
			memcpy(to, from, 1);
			break;
		case 4:
			memcpy(to, from, 4);
			break;
		case 8:
			memcpy(to, from, 8);
			break;
		default:
			memcpy(to, from, size);
			break;
	}
}


template<typename Type>
inline Type
read_value(const char* data)
{
	Type value;
	memcpy(&value, data, sizeof(Type));
	return value;
}


// The sanitizers check what is done with a message's storage after it is
// deleted only while nothing keeps it for the next one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#	define KEEPS_DELETED_MESSAGES 0
#elif defined(__has_feature)
#	if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) \
		|| __has_feature(memory_sanitizer)
#		define KEEPS_DELETED_MESSAGES 0
#	endif
#endif
#ifndef KEEPS_DELETED_MESSAGES
#	define KEEPS_DELETED_MESSAGES 1
#endif


#if KEEPS_DELETED_MESSAGES

/*!	The storage of the last messages a thread deleted, for the next ones it
	makes, as Haiku's BMessage keeps a cache of its own: an event made and
	deleted for every frame then takes no allocation. Plain thread-local
	data, which costs nothing to reach (a thread_local object with a
	destructor is reached through a call); what a thread keeps is freed
	when it ends, by a thread-specific key set when it first keeps one.
	Nothing is kept while the thread is ending, after that.
*/
struct deleted_messages {
	static const int32 kCapacity = 16;

	void*	blocks[kCapacity];
	int32	count;
	bool	registered;
	bool	closed;
};

__thread deleted_messages tDeletedMessages;
pthread_key_t sDeletedMessagesKey;
pthread_once_t sDeletedMessagesOnce = PTHREAD_ONCE_INIT;


void
free_deleted_messages(void* cache)
{
	deleted_messages* deleted = (deleted_messages*)cache;
	for (int32 i = 0; i < deleted->count; i++)
		::operator delete(deleted->blocks[i]);
	deleted->count = 0;
	deleted->closed = true;
}


void
make_deleted_messages_key()
{
	pthread_key_create(&sDeletedMessagesKey, &free_deleted_messages);
}


inline void*
take_deleted_message()
{
	deleted_messages& deleted = tDeletedMessages;
	return deleted.count > 0 ? deleted.blocks[--deleted.count] : NULL;
}


inline bool
keep_deleted_message(void* block)
{
	deleted_messages& deleted = tDeletedMessages;
	if (deleted.count == deleted_messages::kCapacity || deleted.closed)
		return false;
	if (!deleted.registered) {
		pthread_once(&sDeletedMessagesOnce, &make_deleted_messages_key);
		if (pthread_setspecific(sDeletedMessagesKey, &deleted) != 0)
			return false;
		deleted.registered = true;
	}
	deleted.blocks[deleted.count++] = block;
	return true;
}

#endif	// KEEPS_DELETED_MESSAGES

// A message's serial: the number of its thread, counted from 1 as threads
// make their first message, in the bits above kSerialBits, and below them
// how many messages the thread made before it.
const int kSerialBits = 40;
std::atomic<uint64> sSerialThreads(0);
__thread uint64 tNextSerial = 0;

}	// namespace


uint64
BMessage::_NextSerial()
{
	if (tNextSerial == 0) {
		tNextSerial = (sSerialThreads.fetch_add(1, std::memory_order_relaxed)
			+ 1) << kSerialBits;
	}
	return tNextSerial++;
}


/*!	Reads the first 16 bytes of \a name, every lookup and every field added
	starts here: byte by byte, never past the name's end, each into its
	place in a register (which a name's bytes copied into memory and read
	back as words would not spare), and worked out as the compiler builds
	for a name it knows.
*/
inline BMessage::name_key
BMessage::_ReadName(const char* name)
{
	uint64 head = 0;
	for (uint32 i = 0; i < sizeof(head); i++) {
		uint64 byte = (uint8)name[i];
		if (byte == 0)
			return name_key{ head, 0 };
		head |= byte << byte_shift(i);
	}
	uint64 next = 0;
	for (uint32 i = 0; i < sizeof(next); i++) {
		uint64 byte = (uint8)name[sizeof(head) + i];
		if (byte == 0)
			break;
		next |= byte << byte_shift(i);
	}
	return name_key{ head, next };
}


// Whether the name of \a key has 16 characters or more.
inline bool
BMessage::_IsLong(const name_key& key)
{
	// Its 16th byte is the last of the second word, in memory order.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	return (key.next & 0xff) != 0;
#else
	return (key.next >> 56) != 0;
#endif
}


// The length of the name of \a key, which has fewer than 16 characters.
inline uint32
BMessage::_ShortLength(const name_key& key)
{
	uint64 marks = zero_bytes(key.head);
	if (marks != 0)
		return first_marked(marks);
	return sizeof(key.head) + first_marked(zero_bytes(key.next));
}


void*
BMessage::operator new(size_t size)
{
	if (allocation_fails())
		throw std::bad_alloc();
#if KEEPS_DELETED_MESSAGES
	if (size == sizeof(BMessage) && shortcuts()) {
		if (void* block = take_deleted_message())
			return block;
	}
#endif
	return ::operator new(size);
}


void*
BMessage::operator new(size_t, void* pointer)
{
	return pointer;
}


void*
BMessage::operator new(size_t size, const std::nothrow_t& noThrow) noexcept
{
	if (allocation_fails())
		return NULL;
#if KEEPS_DELETED_MESSAGES
	if (size == sizeof(BMessage) && shortcuts()) {
		if (void* block = take_deleted_message())
			return block;
	}
#endif
	return ::operator new(size, noThrow);
}


void
BMessage::operator delete(void* pointer, size_t size)
{
#if KEEPS_DELETED_MESSAGES
	if (pointer != NULL && size == sizeof(BMessage) && shortcuts()
		&& keep_deleted_message(pointer))
		return;
#else
	(void)size;
#endif
	::operator delete(pointer);
}


void
set_message_allocation_failure(int32 successes)
{
	gAllocationsLeft.store(successes < 0 ? -1 : successes,
		std::memory_order_relaxed);
}


void
set_message_shortcuts(bool enabled)
{
	gShortcuts.store(enabled, std::memory_order_relaxed);
}


BMessage::BMessage()
	:
	what(0),
	fSerial(_NextSerial()),
	fChangeCount(0)
{
	_InitStorage();
}


BMessage::BMessage(uint32 _what)
	:
	what(_what),
	fSerial(_NextSerial()),
	fChangeCount(0)
{
	_InitStorage();
}


BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fSerial(_NextSerial()),
	fChangeCount(0)
{
	_InitStorage();
	_CopyFrom(other);
}


BMessage::~BMessage()
{
	_ReleaseStorage();
}


BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;

	fChangeCount++;
	_ReleaseStorage();
	_InitStorage();
	what = other.what;
	_CopyFrom(other);
	return *this;
}


// #pragma mark - Statistics and miscellaneous info


status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0 || index >= fFieldCount)
		return B_BAD_INDEX;

	if (typeRequested == B_ANY_TYPE) {
		const field_record& field = fFields[index];
		if (nameFound != NULL)
			*nameFound = const_cast<char*>(_NameAt(field.nameOffset));
		if (typeFound != NULL)
			*typeFound = field.type;
		if (countFound != NULL)
			*countFound = field.count;
		return B_OK;
	}

	int32 counter = 0;
	for (int32 i = 0; i < fFieldCount; i++) {
		const field_record& field = fFields[i];
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;

		if (counter++ == index) {
			if (nameFound != NULL)
				*nameFound = const_cast<char*>(_NameAt(field.nameOffset));
			if (typeFound != NULL)
				*typeFound = field.type;
			if (countFound != NULL)
				*countFound = field.count;
			return B_OK;
		}
	}

	return counter == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	// As on Haiku, a name not found has no values; its type stays as it was.
	if (countFound != NULL)
		*countFound = 0;
	if (name == NULL)
		return B_BAD_VALUE;

	int32 index = _FindField(name);
	if (index < 0)
		return B_NAME_NOT_FOUND;

	if (typeFound != NULL)
		*typeFound = fFields[index].type;
	if (countFound != NULL)
		*countFound = fFields[index].count;
	return B_OK;
}


int32
BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return fFieldCount;

	int32 count = 0;
	for (int32 i = 0; i < fFieldCount; i++) {
		if (fFields[i].type == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	return fFieldCount == 0;
}


static void
print_type_code(uint32 code)
{
	char chars[4] = {
		(char)(code >> 24), (char)(code >> 16), (char)(code >> 8), (char)code
	};
	for (int i = 0; i < 4; i++) {
		if (chars[i] < 0x20 || chars[i] > 0x7e) {
			printf("0x%" B_PRIx32, code);
			return;
		}
	}
	printf("'%.4s'", chars);
}


void
BMessage::PrintToStream() const
{
	printf("BMessage(");
	print_type_code(what);
	printf(") {\n");

	for (int32 i = 0; i < fFieldCount; i++) {
		const field_record& field = fFields[i];
		bool isInline = _InlineSize(field) > 0;
		uint32 offset = isInline ? 0 : _FirstValue(field);
		for (int32 j = 0; j < field.count; j++) {
			value_header header = { kNoValue, _InlineSize(field) };
			const char* data = _InlineData(field);
			if (!isInline) {
				header = read_header(fArena, offset);
				data = fArena + offset + sizeof(value_header);
			}
			printf("        %s", _NameAt(field.nameOffset));
			if (field.count > 1)
				printf("[%" B_PRId32 "]", j);
			printf(" = ");

			switch (field.type) {
				case B_BOOL_TYPE:
					printf("bool(%s)\n", *data != 0 ? "true" : "false");
					break;
				case B_INT8_TYPE:
				case B_UINT8_TYPE:
					printf("int8(0x%x)\n", (unsigned)(uint8)*data);
					break;
				case B_INT16_TYPE:
				case B_UINT16_TYPE:
					printf("int16(%d)\n", (int)read_value<int16>(data));
					break;
				case B_INT32_TYPE:
				case B_UINT32_TYPE:
				{
					int32 value = read_value<int32>(data);
					printf("int32(%" B_PRId32 " or 0x%" B_PRIx32 ")\n", value,
						(uint32)value);
					break;
				}
				case B_INT64_TYPE:
				case B_UINT64_TYPE:
					printf("int64(%" B_PRId64 ")\n", read_value<int64>(data));
					break;
				case B_FLOAT_TYPE:
					printf("float(%.4f)\n", read_value<float>(data));
					break;
				case B_DOUBLE_TYPE:
					printf("double(%.8f)\n", read_value<double>(data));
					break;
				case B_POINT_TYPE:
				{
					BPoint point = read_value<BPoint>(data);
					printf("BPoint(x:%.1f, y:%.1f)\n", point.x, point.y);
					break;
				}
				case B_STRING_TYPE:
					printf("string(\"%.*s\", %" B_PRIu32 " bytes)\n",
						(int)strnlen(data, header.size), data, header.size);
					break;
				default:
					print_type_code(field.type);
					printf(", %" B_PRIu32 " bytes\n", header.size);
					break;
			}
			offset = header.next;
		}
	}

	printf("}\n");
}


// #pragma mark - Removing data


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	fChangeCount++;
	if (name == NULL)
		return B_BAD_VALUE;

	int32 fieldIndex = _FindField(name);
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;

	field_record& field = fFields[fieldIndex];
	if (index < 0 || index >= field.count)
		return B_BAD_INDEX;

	if (field.count == 1)
		return RemoveName(name);

	uint32 previous = index > 0 ? _ValueAt(field, index - 1) : kNoValue;
	uint32 offset = _ValueAt(field, index);

	uint32 next = read_header(fArena, offset).next;
	if (previous != kNoValue)
		set_next(fArena, previous, next);
	else if (field.count <= kWalkedValueCount)
		field.firstValue = next;
	if (field.lastValue == offset)
		field.lastValue = previous;

	if (field.count > kWalkedValueCount) {
		char* entries = fArena + field.firstValue + sizeof(uint32);
		memmove(entries + index * sizeof(uint32),
			entries + (index + 1) * sizeof(uint32),
			(field.count - index - 1) * sizeof(uint32));
		if (field.count - 1 == kWalkedValueCount) {
			// Small enough to be walked again.
			field.firstValue = _DirectoryEntry(field, 0);
		}
	}
	field.count--;
	return B_OK;
}


status_t
BMessage::RemoveName(const char* name)
{
	fChangeCount++;
	if (name == NULL)
		return B_BAD_VALUE;

	int32 index = _FindField(name);
	if (index < 0)
		return B_NAME_NOT_FOUND;

	memmove(fFields + index, fFields + index + 1,
		(fFieldCount - index - 1) * sizeof(field_record));
	fFieldCount--;
	_SetScannedFieldCount();
	if (fFieldCount == 0)
		fArenaSize = 0;
	if (fFieldSlots != NULL)
		_RebuildFieldSlots();
	return B_OK;
}


status_t
BMessage::MakeEmpty()
{
	fChangeCount++;
	_ReleaseStorage();
	_InitStorage();
	return B_OK;
}


// #pragma mark - Untyped data


status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool /*isFixedSize*/, int32 /*count*/)
{
	// As on Haiku, a value has at least one byte.
	if (numBytes <= 0 || data == NULL)
		return B_BAD_VALUE;
	if ((size_t)numBytes > kMaxArenaSize)
		return B_NO_MEMORY;
	if (type == B_ANY_TYPE)
		return B_BAD_VALUE;

	return _AddValue(name, type, data, (uint32)numBytes);
}


status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}


status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;

	// As on Haiku, a failed lookup gives no data.
	*data = NULL;
	const char* value;
	uint32 size;
	status_t status = _FindValue(name, type, index, &value, &size);
	if (status != B_OK)
		return status;

	*data = value;
	if (numBytes != NULL)
		*numBytes = size;
	return B_OK;
}


status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}


status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (numBytes <= 0 || data == NULL)
		return B_BAD_VALUE;
	if ((size_t)numBytes > kMaxArenaSize)
		return B_NO_MEMORY;

	return _ReplaceValue(name, type, index, data, (uint32)numBytes);
}


bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const char* value;
	uint32 size;
	return _FindValue(name, type, index, &value, &size) == B_OK;
}


// #pragma mark - Strings


static status_t
string_size(const char* string, uint32* _size)
{
	if (string == NULL)
		return B_BAD_VALUE;

	size_t length = strlen(string);
	if (length >= kMaxArenaSize)
		return B_NO_MEMORY;

	*_size = (uint32)length + 1;
	return B_OK;
}


status_t
BMessage::AddString(const char* name, const char* string)
{
	uint32 size;
	status_t status = string_size(string, &size);
	if (status != B_OK)
		return status;

	return _AddValue(name, B_STRING_TYPE, string, size);
}


status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;

	*string = NULL;
	const char* value;
	uint32 size;
	status_t status = _FindValue(name, B_STRING_TYPE, index, &value, &size);
	if (status != B_OK)
		return status;

	*string = value;
	return B_OK;
}


status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	uint32 size;
	status_t status = string_size(string, &size);
	if (status != B_OK)
		return status;

	return _ReplaceValue(name, B_STRING_TYPE, index, string, size);
}


status_t
BMessage::SetString(const char* name, const char* string)
{
	uint32 size;
	status_t status = string_size(string, &size);
	if (status != B_OK)
		return status;

	return _SetValue(name, B_STRING_TYPE, string, size);
}


bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}


const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	return GetString(name, 0, defaultValue);
}


const char*
BMessage::GetString(const char* name, int32 index,
	const char* defaultValue) const
{
	const char* string;
	if (FindString(name, index, &string) != B_OK)
		return defaultValue;
	return string;
}


// #pragma mark - Fixed-size values


#define DEFINE_FIXED_ACCESSORS(typeName, type, argType, typeCode)			\
status_t																	\
BMessage::Add##typeName(const char* name, type value)						\
{																			\
	return _AddValue(name, typeCode, &value, sizeof(type));				\
}																			\
																			\
status_t																	\
BMessage::Find##typeName(const char* name, type* value) const				\
{																			\
	return _FindFixed(name, typeCode, 0, value, sizeof(type));			\
}																			\
																			\
status_t																	\
BMessage::Find##typeName(const char* name, int32 index, type* value) const	\
{																			\
	return _FindFixed(name, typeCode, index, value, sizeof(type));		\
}																			\
																			\
status_t																	\
BMessage::Replace##typeName(const char* name, type value)					\
{																			\
	return _ReplaceValue(name, typeCode, 0, &value, sizeof(type));		\
}																			\
																			\
status_t																	\
BMessage::Replace##typeName(const char* name, int32 index, type value)		\
{																			\
	return _ReplaceValue(name, typeCode, index, &value, sizeof(type));	\
}																			\
																			\
status_t																	\
BMessage::Set##typeName(const char* name, argType value)					\
{																			\
	return _SetValue(name, typeCode, &value, sizeof(type));				\
}																			\
																			\
bool																		\
BMessage::Has##typeName(const char* name, int32 index) const				\
{																			\
	return HasData(name, typeCode, index);									\
}																			\
																			\
type																		\
BMessage::Get##typeName(const char* name, argType defaultValue) const		\
{																			\
	return Get##typeName(name, 0, defaultValue);							\
}																			\
																			\
type																		\
BMessage::Get##typeName(const char* name, int32 index,						\
	argType defaultValue) const												\
{																			\
	type value = defaultValue;												\
	if (_FindFixed(name, typeCode, index, &value, sizeof(type)) != B_OK)	\
		return defaultValue;												\
	return value;															\
}


DEFINE_FIXED_ACCESSORS(Bool, bool, bool, B_BOOL_TYPE)
DEFINE_FIXED_ACCESSORS(Int8, int8, int8, B_INT8_TYPE)
DEFINE_FIXED_ACCESSORS(UInt8, uint8, uint8, B_UINT8_TYPE)
DEFINE_FIXED_ACCESSORS(Int16, int16, int16, B_INT16_TYPE)
DEFINE_FIXED_ACCESSORS(UInt16, uint16, uint16, B_UINT16_TYPE)
DEFINE_FIXED_ACCESSORS(Int32, int32, int32, B_INT32_TYPE)
DEFINE_FIXED_ACCESSORS(UInt32, uint32, uint32, B_UINT32_TYPE)
DEFINE_FIXED_ACCESSORS(Int64, int64, int64, B_INT64_TYPE)
DEFINE_FIXED_ACCESSORS(UInt64, uint64, uint64, B_UINT64_TYPE)
DEFINE_FIXED_ACCESSORS(Float, float, float, B_FLOAT_TYPE)
DEFINE_FIXED_ACCESSORS(Double, double, double, B_DOUBLE_TYPE)
DEFINE_FIXED_ACCESSORS(Point, BPoint, const BPoint&, B_POINT_TYPE)

#undef DEFINE_FIXED_ACCESSORS


// #pragma mark - private


void
BMessage::_InitStorage()
{
	fFields = fInlineFields;
	fFieldCount = 0;
	fScannedFieldCount = 0;
	fFieldCapacity = kInlineFieldCount;
	fFieldSlots = NULL;
	fFieldSlotMask = 0;
	fArena = fInlineArena;
	fArenaSize = 0;
	fArenaCapacity = kInlineArenaSize;
}


void
BMessage::_ReleaseStorage()
{
	if (fFields != fInlineFields)
		free(fFields);
	if (fArena != fInlineArena)
		free(fArena);
	if (fFieldSlots != NULL)
		free(fFieldSlots);
	fFields = fInlineFields;
	fArena = fInlineArena;
	fFieldSlots = NULL;
	fFieldSlotMask = 0;
}


/*!	Copies the fields of \a other into this message, whose storage must be
	freshly initialized. If memory runs out, this message stays empty: a
	constructor or an assignment has no way to report it.
*/
void
BMessage::_CopyFrom(const BMessage& other)
{
	if (other.fFieldCount > fFieldCapacity) {
		field_record* fields = (field_record*)malloc(
			other.fFieldCount * sizeof(field_record));
		if (fields == NULL)
			return;
		fFields = fields;
		fFieldCapacity = other.fFieldCount;
	}

	if (other.fArenaSize > fArenaCapacity) {
		char* arena = (char*)malloc(other.fArenaSize);
		if (arena == NULL)
			return;
		fArena = arena;
		fArenaCapacity = other.fArenaSize;
	}

	if (other.fFieldSlots != NULL) {
		size_t size = ((size_t)other.fFieldSlotMask + 1) * sizeof(uint32);
		fFieldSlots = (uint32*)malloc(size);
		if (fFieldSlots == NULL)
			return;
		memcpy(fFieldSlots, other.fFieldSlots, size);
		fFieldSlotMask = other.fFieldSlotMask;
	}

	if (other.fFieldCount > 0) {
		memcpy(fFields, other.fFields,
			other.fFieldCount * sizeof(field_record));
	}
	if (other.fArenaSize > 0)
		memcpy(fArena, other.fArena, other.fArenaSize);
	fFieldCount = other.fFieldCount;
	fScannedFieldCount = other.fScannedFieldCount;
	fArenaSize = other.fArenaSize;
}


// The lookups are on the path of every Find call: they are kept inline in
// it rather than called one from the other.
__attribute__((always_inline)) inline int32
BMessage::_FindField(const char* name) const
{
	return _FindField(name, _ReadName(name));
}


__attribute__((always_inline)) inline int32
BMessage::_FindField(const char* name, const name_key& key) const
{
	// A record holds a name's first 16 bytes with zeros after its end, so
	// equal words mean equal names of up to 15 characters, and for a longer
	// name that the other is as long: its tail is compared then.
	// A message of many fields scans none (fScannedFieldCount is 0) and
	// uses its hash table; the test for that comes after the loop, off the
	// path of every name found.
	for (int32 i = 0; i < fScannedFieldCount; i++) {
		const field_record& field = fFields[i];
		if (key.head != field.nameHead || key.next != field.nameNext)
			continue;
		if (!_IsLong(key)
			|| names_equal(_NameAt(field.nameOffset) + kKeyLength,
				name + kKeyLength))
			return i;
	}
	if (fFieldCount > kScannedFieldCount)
		return _FindHashedField(name);
	return -1;
}


/*!	Finds value \a index of field \a name, which must have type \a type
	unless that is B_ANY_TYPE, and gives its data and size.
*/
__attribute__((always_inline)) inline status_t
BMessage::_FindValue(const char* name, type_code type, int32 index,
	const char** _data, uint32* _size) const
{
	if (name == NULL)
		return B_BAD_VALUE;

	int32 fieldIndex = _FindField(name);
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;

	const field_record& field = fFields[fieldIndex];
	if (type != B_ANY_TYPE && field.type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field.count)
		return B_BAD_INDEX;

	*_data = _ValueData(field, index, _size);
	return B_OK;
}


// The data and size of value \a index, which must exist, of \a field.
__attribute__((always_inline)) inline const char*
BMessage::_ValueData(const field_record& field, int32 index,
	uint32* _size) const
{
	uint32 inlineSize = _InlineSize(field);
	if (inlineSize > 0) {
		*_size = inlineSize;
		return _InlineData(field);
	}
	uint32 offset = _ValueAt(field, index);
	*_size = read_header(fArena, offset).size;
	return fArena + offset + sizeof(value_header);
}


/*!	The entry of value \a index, which must exist, of \a field: the last one
	is at hand, a small field is walked, a large one has a directory.
*/
__attribute__((always_inline)) inline uint32
BMessage::_ValueAt(const field_record& field, int32 index) const
{
	if (index == field.count - 1)
		return field.lastValue;
	if (field.count > kWalkedValueCount)
		return _DirectoryEntry(field, index);

	uint32 offset = field.firstValue;
	for (int32 i = 0; i < index; i++)
		offset = read_header(fArena, offset).next;
	return offset;
}


/*!	Adds the field \a name, which the message does not have, with its one
	value of at most kMaxInlineSize bytes in its record, as _AddValue() would,
	when that takes none of its reservations, so that nothing moves, and the
	name does not lie in the message's own storage: the way of nearly every
	field of an event built. False, and nothing done, otherwise.
*/
__attribute__((always_inline)) inline bool
BMessage::_AddSmallField(const char* name, const name_key& key,
	type_code type, const void* data, uint32 size)
{
	static const uint32 kLongestName = 255;

	if (size - 1 >= kMaxInlineSize || fFieldCount >= fFieldCapacity
		|| fFieldCount >= kScannedFieldCount || fFieldSlots != NULL
		|| (uintptr_t)name - (uintptr_t)fArena < fArenaCapacity
		|| !shortcuts())
		return false;

	// A name of 16 characters or more is copied on as far as its end, where
	// there is room for the longest the way takes.
	bool isLong = _IsLong(key);
	uint32 room = fArenaCapacity - fArenaSize;
	if (room < (isLong ? kLongestName + 1 : kKeyLength))
		return false;
	char* arena = fArena + fArenaSize;
	memcpy(arena, &key.head, sizeof(key.head));
	memcpy(arena + sizeof(key.head), &key.next, sizeof(key.next));
	uint32 nameLength;
	if (isLong) {
		nameLength = kKeyLength;
		while ((arena[nameLength] = name[nameLength]) != '\0') {
			if (++nameLength > kLongestName)
				return false;
		}
	} else
		nameLength = _ShortLength(key);

	field_record& field = fFields[fFieldCount];
	field.nameHead = key.head;
	field.nameNext = key.next;
	field.nameLength = nameLength | size << kNameLengthBits;
	field.nameOffset = fArenaSize;
	field.type = type;
	field.count = 1;
	field.firstValue = kNoValue;
	field.lastValue = kNoValue;
	copy_value(_InlineData(field), data, size);

	fArenaSize += nameLength + 1;
	fFieldCount++;
	fScannedFieldCount = fFieldCount;
	return true;
}


/*!	Every value added comes here, kept inline in every Add...() call: the
	way of nearly every one, a new field of one small value, takes no call.
*/
__attribute__((always_inline)) inline status_t
BMessage::_AddValue(const char* name, type_code type, const void* data,
	uint32 size)
{
	fChangeCount++;
	if (name == NULL || (data == NULL && size > 0))
		return B_BAD_VALUE;

	// The name is read once for both the search and a new field.
	name_key key = _ReadName(name);
	int32 fieldIndex = _FindField(name, key);
	if (fieldIndex < 0 && _AddSmallField(name, key, type, data, size))
		return B_OK;
	return _AddToField(name, key, fieldIndex, type, data, size);
}


/*!	The rest of _AddValue(): adds the value to the field at \a fieldIndex, or
	to a new one when that is negative, \a key being the name read.
*/
status_t
BMessage::_AddToField(const char* name, const name_key& key,
	int32 fieldIndex, type_code type, const void* data, uint32 size)
{
	if (fieldIndex >= 0 && fFields[fieldIndex].type != type)
		return B_BAD_TYPE;

	if (_Owns(name) || _Owns(data)) {
		// The arguments come from this message, whose storage may move while
		// adding: add copies of them instead.
		size_t nameLength = strlen(name) + 1;
		char* copy = (char*)malloc(nameLength + size);
		if (copy == NULL)
			return B_NO_MEMORY;
		memcpy(copy, name, nameLength);
		if (size > 0)
			memcpy(copy + nameLength, data, size);
		status_t status = _AddValue(copy, type, copy + nameLength, size);
		free(copy);
		return status;
	}

	size_t nameLength = 0;
	uint32 directoryGrowth = 0;
	uint32 spill = 0;
	if (fieldIndex < 0) {
		nameLength = (_IsLong(key)
			? kKeyLength + name_length(name + kKeyLength)
			: _ShortLength(key)) + 1;
		if (nameLength > 1u << kNameLengthBits)
			return B_BAD_VALUE;
		if (fFieldCount == fFieldCapacity && _ReserveField() != B_OK)
			return B_NO_MEMORY;
		if (fFieldCount + 1 > kScannedFieldCount
			&& _ReserveFieldSlot() != B_OK)
			return B_NO_MEMORY;
	} else if (_InlineSize(fFields[fieldIndex]) > 0) {
		// The value in the record moves to the arena ahead of the new one.
		spill = kValueAlignment - 1 + sizeof(value_header) + kMaxInlineSize;
	} else if (fFields[fieldIndex].count >= kWalkedValueCount)
		directoryGrowth = _DirectoryGrowth(fFields[fieldIndex]);

	// A name shorter than its record's words is written as them, all 16
	// bytes. The one small value of a new field goes into its record.
	bool inlineValue = fieldIndex < 0 && size > 0 && size <= kMaxInlineSize;
	uint32 nameRoom = nameLength > 0 && nameLength < kKeyLength
		? kKeyLength : (uint32)nameLength;
	uint32 needed = nameRoom + spill + (inlineValue ? 0
		: kValueAlignment - 1 + sizeof(value_header) + size);
	if (size > kMaxArenaSize || needed > kMaxArenaSize - directoryGrowth)
		return B_NO_MEMORY;
	needed += directoryGrowth;
	if (needed > fArenaCapacity - fArenaSize && _ReserveArena(needed) != B_OK)
		return B_NO_MEMORY;

	if (fieldIndex < 0) {
		field_record& field = fFields[fFieldCount];
		field.nameHead = key.head;
		field.nameNext = key.next;
		field.nameLength = (uint32)nameLength - 1;
		field.nameOffset = fArenaSize;
		field.type = type;
		field.count = 0;
		field.firstValue = kNoValue;
		field.lastValue = kNoValue;
		if (nameRoom == kKeyLength) {
			memcpy(fArena + fArenaSize, &key.head, sizeof(key.head));
			memcpy(fArena + fArenaSize + sizeof(key.head), &key.next,
				sizeof(key.next));
		} else
			memcpy(fArena + fArenaSize, name, nameLength);
		fArenaSize += nameLength;
		fieldIndex = fFieldCount++;
		_SetScannedFieldCount();
		if (fFieldSlots != NULL)
			_InsertFieldSlot(fieldIndex);

		if (inlineValue) {
			field.nameLength |= size << kNameLengthBits;
			copy_value(_InlineData(field), data, size);
			field.count = 1;
			return B_OK;
		}
	}

	field_record& field = fFields[fieldIndex];
	if (spill > 0)
		_SpillInlineValue(field);
	uint32 offset = _AppendValue(data, size);
	if (field.count == 0)
		field.firstValue = offset;
	else
		set_next(fArena, field.lastValue, offset);
	field.lastValue = offset;
	field.count++;
	if (field.count > kWalkedValueCount)
		_AppendToDirectory(field, offset);
	return B_OK;
}


status_t
BMessage::_ReplaceValue(const char* name, type_code type, int32 index,
	const void* data, uint32 size)
{
	fChangeCount++;
	if (data == NULL && size > 0)
		return B_BAD_VALUE;

	const char* value;
	uint32 valueSize;
	status_t status = _FindValue(name, type, index, &value, &valueSize);
	if (status != B_OK)
		return status;

	if (valueSize == size) {
		memmove(const_cast<char*>(value), data, size);
		return B_OK;
	}

	field_record* record = &fFields[_FindField(name)];
	if (_InlineSize(*record) > 0 && size > 0 && size <= kMaxInlineSize) {
		memmove(_InlineData(*record), data, size);
		record->nameLength = _NameLength(*record) | size << kNameLengthBits;
		return B_OK;
	}

	if (_Owns(name) || _Owns(data)) {
		// As in _AddValue(): the storage may move under the arguments.
		size_t nameLength = strlen(name) + 1;
		char* copy = (char*)malloc(nameLength + size);
		if (copy == NULL)
			return B_NO_MEMORY;
		memcpy(copy, name, nameLength);
		if (size > 0)
			memcpy(copy + nameLength, data, size);
		status = _ReplaceValue(copy, type, index, copy + nameLength, size);
		free(copy);
		return status;
	}

	if (size > kMaxArenaSize
		|| _ReserveArena(kValueAlignment - 1 + sizeof(value_header) + size)
			!= B_OK) {
		return B_NO_MEMORY;
	}

	// Reserving may have rebuilt the arena, so look the value up afresh.
	field_record& field = fFields[_FindField(name)];
	if (_InlineSize(field) > 0) {
		// Its one value grows out of the record.
		field.firstValue = field.lastValue = _AppendValue(data, size);
		field.nameLength = _NameLength(field);
		return B_OK;
	}
	uint32 previous = index > 0 ? _ValueAt(field, index - 1) : kNoValue;
	uint32 old = _ValueAt(field, index);

	uint32 replacement = _AppendValue(data, size);
	set_next(fArena, replacement, read_header(fArena, old).next);
	if (previous != kNoValue)
		set_next(fArena, previous, replacement);
	else if (field.count <= kWalkedValueCount)
		field.firstValue = replacement;
	if (field.lastValue == old)
		field.lastValue = replacement;
	if (field.count > kWalkedValueCount)
		_SetDirectoryEntry(field, index, replacement);
	return B_OK;
}


status_t
BMessage::_SetValue(const char* name, type_code type, const void* data,
	uint32 size)
{
	if (name == NULL)
		return B_BAD_VALUE;

	if (_FindField(name) >= 0)
		return _ReplaceValue(name, type, 0, data, size);
	return _AddValue(name, type, data, size);
}


__attribute__((always_inline)) inline status_t
BMessage::_FindFixed(const char* name, type_code type, int32 index,
	void* data, uint32 size) const
{
	if (data == NULL)
		return B_BAD_VALUE;

	const char* value;
	uint32 valueSize;
	status_t status = _FindValue(name, type, index, &value, &valueSize);
	if (status == B_OK && valueSize != size)
		status = B_BAD_DATA;
	if (status != B_OK) {
		// As on Haiku, a failed lookup gives zero: false, 0, (0, 0). Every
		// fixed-size type has all bits clear there.
		memset(data, 0, size);
		return status;
	}

	copy_value((char*)data, value, size);
	return B_OK;
}


// Whether \a pointer points into storage that adding may move: the arena or
// the records, which hold small values.
inline bool
BMessage::_Owns(const void* pointer) const
{
	uintptr_t address = (uintptr_t)pointer;
	uintptr_t arena = (uintptr_t)fArena;
	uintptr_t fields = (uintptr_t)fFields;
	return (address >= arena && address < arena + fArenaCapacity)
		|| (address >= fields
			&& address < fields + fFieldCapacity * sizeof(field_record));
}


/*!	Returns the arena size a compact rebuild of the current fields takes.
*/
uint32
BMessage::_LiveSize() const
{
	uint32 size = 0;
	for (int32 i = 0; i < fFieldCount; i++) {
		const field_record& field = fFields[i];
		size += strlen(_NameAt(field.nameOffset)) + 1;
		if (_InlineSize(field) > 0)
			continue;
		if (field.count > kWalkedValueCount) {
			size = align_value(size)
				+ (1 + _DirectoryCapacity(field)) * sizeof(uint32);
		}

		uint32 offset = _FirstValue(field);
		for (int32 j = 0; j < field.count; j++) {
			value_header header = read_header(fArena, offset);
			size = align_value(size) + sizeof(value_header) + header.size;
			offset = header.next;
		}
	}
	return size;
}


/*!	Makes room for \a size more bytes at the end of the arena. When the arena
	has to grow, it is rebuilt without garbage into a new buffer, which moves
	every name and value: offsets held before stay valid only on success
	without growth, so callers look values up again afterwards.
*/
status_t
BMessage::_ReserveArena(uint32 size)
{
	if (size <= fArenaCapacity - fArenaSize)
		return B_OK;

	uint32 liveSize = _LiveSize();
	if (size > kMaxArenaSize - liveSize)
		return B_NO_MEMORY;

	uint32 required = liveSize + size;
	uint32 capacity = fArenaCapacity;
	while (capacity < required)
		capacity *= 2;

	char* arena = (char*)malloc(capacity);
	if (arena == NULL)
		return B_NO_MEMORY;

	uint32 arenaSize = 0;
	for (int32 i = 0; i < fFieldCount; i++) {
		field_record& field = fFields[i];
		const char* name = _NameAt(field.nameOffset);
		size_t nameLength = strlen(name) + 1;
		memcpy(arena + arenaSize, name, nameLength);
		field.nameOffset = arenaSize;
		arenaSize += nameLength;
		if (_InlineSize(field) > 0)
			continue;

		// A directory keeps its capacity, which callers have counted on
		// when they reserved room for it to grow.
		uint32 offset = _FirstValue(field);
		bool hasDirectory = field.count > kWalkedValueCount;
		uint32 directory = 0;
		if (hasDirectory) {
			uint32 entries = _DirectoryCapacity(field);
			directory = align_value(arenaSize);
			memcpy(arena + directory, &entries, sizeof(entries));
			arenaSize = directory + (1 + entries) * sizeof(uint32);
			field.firstValue = directory;
		}

		uint32 previous = kNoValue;
		for (int32 j = 0; j < field.count; j++) {
			value_header header = read_header(fArena, offset);
			uint32 newOffset = align_value(arenaSize);
			memcpy(arena + newOffset, fArena + offset,
				sizeof(value_header) + header.size);
			set_next(arena, newOffset, kNoValue);
			if (hasDirectory) {
				memcpy(arena + directory + (1 + j) * sizeof(uint32),
					&newOffset, sizeof(newOffset));
			}
			if (previous != kNoValue)
				set_next(arena, previous, newOffset);
			else if (!hasDirectory)
				field.firstValue = newOffset;
			previous = newOffset;
			arenaSize = newOffset + sizeof(value_header) + header.size;
			offset = header.next;
		}
		field.lastValue = previous;
	}

	if (fArena != fInlineArena)
		free(fArena);
	fArena = arena;
	fArenaSize = arenaSize;
	fArenaCapacity = capacity;
	return B_OK;
}


status_t
BMessage::_ReserveField()
{
	if (fFieldCount < fFieldCapacity)
		return B_OK;
	if (fFieldCapacity > INT32_MAX / 2 / (int32)sizeof(field_record))
		return B_NO_MEMORY;

	int32 capacity = fFieldCapacity * 2;
	field_record* fields
		= (field_record*)malloc(capacity * sizeof(field_record));
	if (fields == NULL)
		return B_NO_MEMORY;

	memcpy(fields, fFields, fFieldCount * sizeof(field_record));
	if (fFields != fInlineFields)
		free(fFields);
	fFields = fields;
	fFieldCapacity = capacity;
	return B_OK;
}


/*!	Appends a value entry holding \a data; the room must have been reserved.
	Returns the offset of the entry.
*/
uint32
BMessage::_AppendValue(const void* data, uint32 size)
{
	uint32 offset = align_value(fArenaSize);
	value_header header = { kNoValue, size };
	write_header(fArena, offset, header);
	if (size > 0)
		copy_value(fArena + offset + sizeof(value_header), data, size);
	fArenaSize = offset + sizeof(value_header) + size;
	return offset;
}


/*!	Moves the one value of \a field from its record into the arena, where
	room for it has been reserved.
*/
status_t
BMessage::_SpillInlineValue(field_record& field)
{
	char value[kMaxInlineSize];
	uint32 size = _InlineSize(field);
	memcpy(value, _InlineData(field), size);
	field.firstValue = field.lastValue = _AppendValue(value, size);
	field.nameLength = _NameLength(field);
	return B_OK;
}


uint32
BMessage::_FirstValue(const field_record& field) const
{
	if (field.count > kWalkedValueCount)
		return _DirectoryEntry(field, 0);
	return field.firstValue;
}


uint32
BMessage::_DirectoryCapacity(const field_record& field) const
{
	uint32 capacity;
	memcpy(&capacity, fArena + field.firstValue, sizeof(capacity));
	return capacity;
}


/*!	The offset of value \a index in the directory of \a field, which must
	have one.
*/
uint32
BMessage::_DirectoryEntry(const field_record& field, int32 index) const
{
	uint32 offset;
	memcpy(&offset, fArena + field.firstValue + (1 + index) * sizeof(uint32),
		sizeof(offset));
	return offset;
}


void
BMessage::_SetDirectoryEntry(const field_record& field, int32 index,
	uint32 offset)
{
	memcpy(fArena + field.firstValue + (1 + index) * sizeof(uint32), &offset,
		sizeof(offset));
}


/*!	The arena bytes that adding a value to \a field may take beyond the
	value itself: room for the field's directory when the value makes one
	needed or outgrows it.
*/
uint32
BMessage::_DirectoryGrowth(const field_record& field) const
{
	if (field.count < kWalkedValueCount)
		return 0;
	uint32 capacity = 2 * kWalkedValueCount;
	if (field.count > kWalkedValueCount) {
		capacity = _DirectoryCapacity(field);
		if ((uint32)field.count < capacity)
			return 0;
		if (capacity > kMaxArenaSize / sizeof(uint32) / 2)
			return kMaxArenaSize;
		capacity *= 2;
	}
	return kValueAlignment - 1 + (1 + capacity) * sizeof(uint32);
}


/*!	Records the value just added to \a field, at \a offset, in its
	directory, making or growing the directory first where needed; the room
	has been reserved (_DirectoryGrowth()).
*/
void
BMessage::_AppendToDirectory(field_record& field, uint32 offset)
{
	uint32 count = (uint32)field.count;
	uint32 capacity = count - 1 > (uint32)kWalkedValueCount
		? _DirectoryCapacity(field) : 0;
	if (count > capacity) {
		uint32 newCapacity = capacity > 0 ? capacity * 2 : 2 * kWalkedValueCount;
		uint32 directory = align_value(fArenaSize);
		memcpy(fArena + directory, &newCapacity, sizeof(newCapacity));
		char* entries = fArena + directory + sizeof(uint32);
		if (capacity > 0) {
			memcpy(entries, fArena + field.firstValue + sizeof(uint32),
				(count - 1) * sizeof(uint32));
		} else {
			// The field has just outgrown walking: its chain has every value
			// before this one.
			uint32 value = field.firstValue;
			for (uint32 i = 0; i + 1 < count; i++) {
				memcpy(entries + i * sizeof(uint32), &value, sizeof(value));
				value = read_header(fArena, value).next;
			}
		}
		fArenaSize = directory + (1 + newCapacity) * sizeof(uint32);
		field.firstValue = directory;
	}
	_SetDirectoryEntry(field, count - 1, offset);
}


// #pragma mark - Hash table of fields


int32
BMessage::_FindHashedField(const char* name) const
{
	uint32 slot = name_hash(name) & fFieldSlotMask;
	while (fFieldSlots[slot] != 0) {
		int32 index = (int32)fFieldSlots[slot] - 1;
		if (names_equal(_NameAt(fFields[index].nameOffset), name))
			return index;
		slot = (slot + 1) & fFieldSlotMask;
	}
	return -1;
}


/*!	Makes the hash table ready to take one more field, keeping it at most
	half full.
*/
status_t
BMessage::_ReserveFieldSlot()
{
	uint32 wanted = (uint32)fFieldCount + 1;
	uint32 slots = fFieldSlots != NULL ? fFieldSlotMask + 1 : 0;
	if (wanted <= slots / 2)
		return B_OK;

	uint32 capacity = slots > 0 ? slots : 4 * (uint32)kScannedFieldCount;
	while (wanted > capacity / 2) {
		if (capacity > UINT32_MAX / 2 / sizeof(uint32))
			return B_NO_MEMORY;
		capacity *= 2;
	}
	uint32* table = (uint32*)malloc(capacity * sizeof(uint32));
	if (table == NULL)
		return B_NO_MEMORY;

	free(fFieldSlots);
	fFieldSlots = table;
	fFieldSlotMask = capacity - 1;
	_RebuildFieldSlots();
	return B_OK;
}


void
BMessage::_InsertFieldSlot(int32 index)
{
	uint32 slot = name_hash(_NameAt(fFields[index].nameOffset))
		& fFieldSlotMask;
	while (fFieldSlots[slot] != 0)
		slot = (slot + 1) & fFieldSlotMask;
	fFieldSlots[slot] = (uint32)index + 1;
}


void
BMessage::_RebuildFieldSlots()
{
	memset(fFieldSlots, 0, ((size_t)fFieldSlotMask + 1) * sizeof(uint32));
	for (int32 i = 0; i < fFieldCount; i++)
		_InsertFieldSlot(i);
}
