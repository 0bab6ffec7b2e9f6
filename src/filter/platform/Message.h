/*
 * Linux stand-in for the Haiku header of the same name: a message of named,
 * typed fields, each holding one or more values.
 *
 * Fields and values live in storage inside the object, so building a typical
 * input event costs no allocation beyond the BMessage itself; a message that
 * outgrows it moves to the heap. As on Haiku, the class keeps the storage of
 * messages deleted for the next ones made (of each thread, here), so that
 * making and deleting an event again and again does not allocate. Finding a
 * field, and a value of a field by its index, take constant time however
 * many there are.
 *
 * As on Haiku, a Find...() that fails sets its output to zero (FindString()
 * and FindData() to NULL), GetInfo() by name reports a count of 0 for a
 * field it does not find, and AddData() and ReplaceData() take no value of
 * 0 bytes; new BMessage takes the class's own operator new, which tests can
 * make fail (PlatformHooks.h).
 *
 * Beyond Haiku's API, a message has a change count and a serial, for a
 * caller that keeps a message's fields from one use to the next and writes
 * only their values: code built against it tests for B_MESSAGE_CHANGE_COUNT,
 * which Haiku's own header does not define.
 */
#ifndef _MESSAGE_H
#define _MESSAGE_H


#include <Point.h>
#include <SupportDefs.h>

#include <stddef.h>
#include <string.h>

#include <new>


#define B_MESSAGE_CHANGE_COUNT 1


class BMessage {
public:
			uint32				what;

								BMessage();
								BMessage(uint32 what);
								BMessage(const BMessage& other);
	virtual						~BMessage();

			BMessage&			operator=(const BMessage& other);

	// Statistics and miscellaneous info
			status_t			GetInfo(type_code typeRequested, int32 index,
									char** nameFound, type_code* typeFound,
									int32* countFound = NULL) const;
			status_t			GetInfo(const char* name, type_code* typeFound,
									int32* countFound = NULL) const;

			int32				CountNames(type_code type) const;
			bool				IsEmpty() const;
			void				PrintToStream() const;

	// Not in Haiku's BMessage (see B_MESSAGE_CHANGE_COUNT)
			uint64				ChangeCount() const { return fChangeCount; }
				// grows with every call that may change the fields,
				// successful or not (what is not a field: changing it
				// changes no count)
			uint64				Serial() const { return fSerial; }
				// no other message of the process has had it, also one
				// made where this one was: with the change count, a way to
				// tell that a message is the same one, unchanged
	inline	bool				ReplaceValueAt(int32 fieldIndex,
									type_code type, const void* data,
									size_t size);
				// replaces the one value of the field at \a fieldIndex,
				// which must have \a type and one value of \a size bytes,
				// at most 8, kept in its record; false, and nothing changed
				// but the count, when it has not

	// Removing data
			status_t			RemoveData(const char* name, int32 index = 0);
			status_t			RemoveName(const char* name);
			status_t			MakeEmpty();

	// Untyped data
			status_t			AddData(const char* name, type_code type,
									const void* data, ssize_t numBytes,
									bool isFixedSize = true, int32 count = 1);
			status_t			FindData(const char* name, type_code type,
									const void** data, ssize_t* numBytes) const;
			status_t			FindData(const char* name, type_code type,
									int32 index, const void** data,
									ssize_t* numBytes) const;
			status_t			ReplaceData(const char* name, type_code type,
									const void* data, ssize_t numBytes);
			status_t			ReplaceData(const char* name, type_code type,
									int32 index, const void* data,
									ssize_t numBytes);
			bool				HasData(const char* name, type_code type,
									int32 index = 0) const;

	// Strings
			status_t			AddString(const char* name, const char* string);
			status_t			FindString(const char* name,
									const char** string) const;
			status_t			FindString(const char* name, int32 index,
									const char** string) const;
			status_t			ReplaceString(const char* name,
									const char* string);
			status_t			ReplaceString(const char* name, int32 index,
									const char* string);
			status_t			SetString(const char* name, const char* string);
			bool				HasString(const char* name,
									int32 index = 0) const;
			const char*			GetString(const char* name,
									const char* defaultValue = NULL) const;
			const char*			GetString(const char* name, int32 index,
									const char* defaultValue) const;

	// Fixed-size values
			status_t			AddBool(const char* name, bool aBoolean);
			status_t			FindBool(const char* name,
									bool* aBoolean) const;
			status_t			FindBool(const char* name,
									int32 index, bool* aBoolean) const;
			status_t			ReplaceBool(const char* name, bool aBoolean);
			status_t			ReplaceBool(const char* name,
									int32 index, bool aBoolean);
			status_t			SetBool(const char* name, bool aBoolean);
			bool				HasBool(const char* name,
									int32 index = 0) const;
			bool				GetBool(const char* name,
									bool defaultValue = false) const;
			bool				GetBool(const char* name,
									int32 index, bool defaultValue) const;

			status_t			AddInt8(const char* name, int8 value);
			status_t			FindInt8(const char* name, int8* value) const;
			status_t			FindInt8(const char* name,
									int32 index, int8* value) const;
			status_t			ReplaceInt8(const char* name, int8 value);
			status_t			ReplaceInt8(const char* name,
									int32 index, int8 value);
			status_t			SetInt8(const char* name, int8 value);
			bool				HasInt8(const char* name,
									int32 index = 0) const;
			int8				GetInt8(const char* name,
									int8 defaultValue) const;
			int8				GetInt8(const char* name,
									int32 index, int8 defaultValue) const;

			status_t			AddUInt8(const char* name, uint8 value);
			status_t			FindUInt8(const char* name, uint8* value) const;
			status_t			FindUInt8(const char* name,
									int32 index, uint8* value) const;
			status_t			ReplaceUInt8(const char* name, uint8 value);
			status_t			ReplaceUInt8(const char* name,
									int32 index, uint8 value);
			status_t			SetUInt8(const char* name, uint8 value);
			bool				HasUInt8(const char* name,
									int32 index = 0) const;
			uint8				GetUInt8(const char* name,
									uint8 defaultValue) const;
			uint8				GetUInt8(const char* name,
									int32 index, uint8 defaultValue) const;

			status_t			AddInt16(const char* name, int16 value);
			status_t			FindInt16(const char* name, int16* value) const;
			status_t			FindInt16(const char* name,
									int32 index, int16* value) const;
			status_t			ReplaceInt16(const char* name, int16 value);
			status_t			ReplaceInt16(const char* name,
									int32 index, int16 value);
			status_t			SetInt16(const char* name, int16 value);
			bool				HasInt16(const char* name,
									int32 index = 0) const;
			int16				GetInt16(const char* name,
									int16 defaultValue) const;
			int16				GetInt16(const char* name,
									int32 index, int16 defaultValue) const;

			status_t			AddUInt16(const char* name, uint16 value);
			status_t			FindUInt16(const char* name,
									uint16* value) const;
			status_t			FindUInt16(const char* name,
									int32 index, uint16* value) const;
			status_t			ReplaceUInt16(const char* name, uint16 value);
			status_t			ReplaceUInt16(const char* name,
									int32 index, uint16 value);
			status_t			SetUInt16(const char* name, uint16 value);
			bool				HasUInt16(const char* name,
									int32 index = 0) const;
			uint16				GetUInt16(const char* name,
									uint16 defaultValue) const;
			uint16				GetUInt16(const char* name,
									int32 index, uint16 defaultValue) const;

			status_t			AddInt32(const char* name, int32 value);
			status_t			FindInt32(const char* name, int32* value) const;
			status_t			FindInt32(const char* name,
									int32 index, int32* value) const;
			status_t			ReplaceInt32(const char* name, int32 value);
			status_t			ReplaceInt32(const char* name,
									int32 index, int32 value);
			status_t			SetInt32(const char* name, int32 value);
			bool				HasInt32(const char* name,
									int32 index = 0) const;
			int32				GetInt32(const char* name,
									int32 defaultValue) const;
			int32				GetInt32(const char* name,
									int32 index, int32 defaultValue) const;

			status_t			AddUInt32(const char* name, uint32 value);
			status_t			FindUInt32(const char* name,
									uint32* value) const;
			status_t			FindUInt32(const char* name,
									int32 index, uint32* value) const;
			status_t			ReplaceUInt32(const char* name, uint32 value);
			status_t			ReplaceUInt32(const char* name,
									int32 index, uint32 value);
			status_t			SetUInt32(const char* name, uint32 value);
			bool				HasUInt32(const char* name,
									int32 index = 0) const;
			uint32				GetUInt32(const char* name,
									uint32 defaultValue) const;
			uint32				GetUInt32(const char* name,
									int32 index, uint32 defaultValue) const;

			status_t			AddInt64(const char* name, int64 value);
			status_t			FindInt64(const char* name, int64* value) const;
			status_t			FindInt64(const char* name,
									int32 index, int64* value) const;
			status_t			ReplaceInt64(const char* name, int64 value);
			status_t			ReplaceInt64(const char* name,
									int32 index, int64 value);
			status_t			SetInt64(const char* name, int64 value);
			bool				HasInt64(const char* name,
									int32 index = 0) const;
			int64				GetInt64(const char* name,
									int64 defaultValue) const;
			int64				GetInt64(const char* name,
									int32 index, int64 defaultValue) const;

			status_t			AddUInt64(const char* name, uint64 value);
			status_t			FindUInt64(const char* name,
									uint64* value) const;
			status_t			FindUInt64(const char* name,
									int32 index, uint64* value) const;
			status_t			ReplaceUInt64(const char* name, uint64 value);
			status_t			ReplaceUInt64(const char* name,
									int32 index, uint64 value);
			status_t			SetUInt64(const char* name, uint64 value);
			bool				HasUInt64(const char* name,
									int32 index = 0) const;
			uint64				GetUInt64(const char* name,
									uint64 defaultValue) const;
			uint64				GetUInt64(const char* name,
									int32 index, uint64 defaultValue) const;

			status_t			AddFloat(const char* name, float value);
			status_t			FindFloat(const char* name, float* value) const;
			status_t			FindFloat(const char* name,
									int32 index, float* value) const;
			status_t			ReplaceFloat(const char* name, float value);
			status_t			ReplaceFloat(const char* name,
									int32 index, float value);
			status_t			SetFloat(const char* name, float value);
			bool				HasFloat(const char* name,
									int32 index = 0) const;
			float				GetFloat(const char* name,
									float defaultValue) const;
			float				GetFloat(const char* name,
									int32 index, float defaultValue) const;

			status_t			AddDouble(const char* name, double value);
			status_t			FindDouble(const char* name,
									double* value) const;
			status_t			FindDouble(const char* name,
									int32 index, double* value) const;
			status_t			ReplaceDouble(const char* name, double value);
			status_t			ReplaceDouble(const char* name,
									int32 index, double value);
			status_t			SetDouble(const char* name, double value);
			bool				HasDouble(const char* name,
									int32 index = 0) const;
			double				GetDouble(const char* name,
									double defaultValue) const;
			double				GetDouble(const char* name,
									int32 index, double defaultValue) const;

			status_t			AddPoint(const char* name, BPoint point);
			status_t			FindPoint(const char* name,
									BPoint* point) const;
			status_t			FindPoint(const char* name,
									int32 index, BPoint* point) const;
			status_t			ReplacePoint(const char* name, BPoint point);
			status_t			ReplacePoint(const char* name,
									int32 index, BPoint point);
			status_t			SetPoint(const char* name, const BPoint& point);
			bool				HasPoint(const char* name,
									int32 index = 0) const;
			BPoint				GetPoint(const char* name,
									const BPoint& defaultValue) const;
			BPoint				GetPoint(const char* name,
									int32 index,
									const BPoint& defaultValue) const;

	// As on Haiku, messages come from an allocator of the class's own. The
	// std::nothrow form returns NULL when memory runs out.
			void*				operator new(size_t size);
			void*				operator new(size_t, void* pointer);
			void*				operator new(size_t size,
									const std::nothrow_t& noThrow) noexcept;
			void				operator delete(void* pointer, size_t size);

private:
			struct field_record {
				uint64			nameHead;
					// the name's first 8 bytes, NUL and zeros after its end
				uint64			nameNext;
					// its next 8 bytes, the same way: names of up to 15
					// characters are equal when both words are
				uint32			nameLength;
					// the name's length in the low kNameLengthBits; above
					// them the size of an inline value, 0 for none
				uint32			nameOffset;
				type_code		type;
				int32			count;
				uint32			firstValue;
					// in a field of more than kWalkedValueCount values, the
					// offset of its directory instead: the directory lives in
					// the arena, so that the records, and the object, stay
					// small enough for the allocator's fastest path
				uint32			lastValue;
					// a field of one value of at most 8 bytes keeps it here
					// and in firstValue, not in the arena, so that it is read
					// straight from the record
			};

			// A name as a lookup reads it: its first 16 bytes as they lie
			// in memory, as in field_record. A name of 16 characters or
			// more, whose tail is still to be read, has no zero among them.
			struct name_key {
				uint64			head;
				uint64			next;
			};

	static	const uint32		kNameLengthBits = 24;
	static	const uint32		kKeyLength = 2 * sizeof(uint64);
	static	const uint32		kMaxInlineSize = 8;

	static	const int32			kInlineFieldCount = 12;
	static	const uint32		kInlineArenaSize = 512;
	// Fields of up to this many values are walked to reach a value; larger
	// ones keep a directory of their values.
	static	const int32			kWalkedValueCount = 8;
	// Messages of up to this many fields are searched in order; larger ones
	// keep a hash table of their fields.
	static	const int32			kScannedFieldCount = 16;

	static	uint64				_NextSerial();
	static	name_key			_ReadName(const char* name);
	static	bool				_IsLong(const name_key& key);
	static	uint32				_ShortLength(const name_key& key);

			void				_InitStorage();
			void				_ReleaseStorage();
			void				_CopyFrom(const BMessage& other);

	// Defined inline in Message.cpp, the only place that calls them.
	inline	int32				_FindField(const char* name) const;
	inline	int32				_FindField(const char* name,
									const name_key& key) const;
			int32				_FindHashedField(const char* name) const;
			status_t			_ReserveFieldSlot();
			void				_InsertFieldSlot(int32 index);
			void				_RebuildFieldSlots();
			void				_SetScannedFieldCount()
									{
										fScannedFieldCount
											= fFieldCount <= kScannedFieldCount
												? fFieldCount : 0;
									}
	inline	uint32				_ValueAt(const field_record& field,
									int32 index) const;
			uint32				_FirstValue(const field_record& field) const;
			uint32				_DirectoryCapacity(
									const field_record& field) const;
			uint32				_DirectoryEntry(const field_record& field,
									int32 index) const;
			void				_SetDirectoryEntry(const field_record& field,
									int32 index, uint32 offset);
			uint32				_DirectoryGrowth(const field_record& field)
									const;
			void				_AppendToDirectory(field_record& field,
									uint32 offset);
	inline	status_t			_FindValue(const char* name, type_code type,
									int32 index, const char** _data,
									uint32* _size) const;
	inline	status_t			_AddValue(const char* name, type_code type,
									const void* data, uint32 size);
	inline	bool				_AddSmallField(const char* name,
									const name_key& key, type_code type,
									const void* data, uint32 size);
			status_t			_AddToField(const char* name,
									const name_key& key, int32 fieldIndex,
									type_code type, const void* data,
									uint32 size);
			status_t			_ReplaceValue(const char* name,
									type_code type, int32 index,
									const void* data, uint32 size);
			status_t			_SetValue(const char* name, type_code type,
									const void* data, uint32 size);
	inline	status_t			_FindFixed(const char* name, type_code type,
									int32 index, void* data,
									uint32 size) const;

			bool				_Owns(const void* pointer) const;
			uint32				_LiveSize() const;
			status_t			_ReserveArena(uint32 size);
			status_t			_ReserveField();
			uint32				_AppendValue(const void* data, uint32 size);

			const char*			_NameAt(uint32 offset) const
									{ return fArena + offset; }

	static	uint32				_NameLength(const field_record& field)
									{ return field.nameLength
										& ((1u << kNameLengthBits) - 1); }
	static	uint32				_InlineSize(const field_record& field)
									{ return field.nameLength
										>> kNameLengthBits; }
	static	const char*			_InlineData(const field_record& field)
									{ return (const char*)&field
										+ offsetof(field_record, firstValue); }
	static	char*				_InlineData(field_record& field)
									{ return (char*)&field
										+ offsetof(field_record, firstValue); }
	inline	const char*			_ValueData(const field_record& field,
									int32 index, uint32* _size) const;
			status_t			_SpillInlineValue(field_record& field);

private:
			uint64				fSerial;
			uint64				fChangeCount;

			field_record*		fFields;
			int32				fFieldCount;
			int32				fScannedFieldCount;
				// the fields _FindField() searches in order: all or none
			int32				fFieldCapacity;
			char*				fArena;
			uint32				fArenaSize;
			uint32				fArenaCapacity;

			uint32*				fFieldSlots;
				// once there were more than kScannedFieldCount fields: a hash
				// table of field index + 1, 0 for an empty slot
			uint32				fFieldSlotMask;

			field_record		fInlineFields[kInlineFieldCount];
			alignas(8) char		fInlineArena[kInlineArenaSize];
};


__attribute__((always_inline)) inline bool
BMessage::ReplaceValueAt(int32 fieldIndex, type_code type, const void* data,
	size_t size)
{
	fChangeCount++;
	if (fieldIndex < 0 || fieldIndex >= fFieldCount)
		return false;
	field_record& field = fFields[fieldIndex];
	// A value in the record is a field's only one.
	if (field.type != type || size == 0 || _InlineSize(field) != size)
		return false;
	memcpy(_InlineData(field), data, size);
	return true;
}


#endif	// _MESSAGE_H
