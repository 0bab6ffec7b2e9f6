/*
 * Tests of the Linux BMessage: the behaviour the filter relies on.
 */


#include <AppDefs.h>
#include <Message.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>


namespace {

// Far beyond the sizes at which a message changes how it keeps its fields and
// values. Haiku's own BMessage takes time in proportion to its size for each
// value added, so built with it the tests use a size that ends in seconds.
#ifdef TANDEMIX_HAIKU_MESSAGE
const int32 kLargeCount = 20000;
#else
const int32 kLargeCount = 100000;
#endif

// The first character goes to the highest byte: "BOOL" gives 0x424f4f4c on any byte order. The
// cast to uint8 keeps a character above 0x7f from spreading its sign into the higher bytes. The
// code must have at least four characters.
uint32
FourCharCode(const char* code)
{
	return (uint32)(uint8)code[0] << 24 | (uint32)(uint8)code[1] << 16
		| (uint32)(uint8)code[2] << 8 | (uint32)(uint8)code[3];
}


// #pragma mark - Per-type traits


template<typename Type>
bool
ValuesEqual(Type a, Type b)
{
	// Exact comparison suits the floating point types too, since the values are stored and read
	// back without arithmetic.
	return a == b;
}


// Strings compare by content.
bool
ValuesEqual(const char* a, const char* b)
{
	// For two const char* arguments this overload is preferred to the template, which would
	// compare addresses. Two NULLs count as equal, and one NULL never equals a string; the zero
	// value of a failed string lookup relies on this.
	return a == b || (a != NULL && b != NULL && strcmp(a, b) == 0);
}


const char kSentinelString[] = "sentinel";


// Pastes the type name into the method names, so that Int8 yields calls of AddInt8(), FindInt8(),
// ReplaceInt8(), HasInt8() and GetInt8(). The typed tests below can then be written once against
// these static functions. The sentinel has to differ from the zero value of the type, or an output
// that was never written would pass for one that was zeroed.
#define DEFINE_TRAITS(typeName, type, typeCode, first, second, sentinel)	\
struct typeName##Traits {												\
	typedef type Type;													\
	static const char* Name() { return #typeName; }						\
	static constexpr type_code kCode = typeCode;						\
	static Type First() { return first; }								\
	static Type Second() { return second; }								\
	static Type Sentinel() { return sentinel; }							\
	static bool Equal(Type a, Type b) { return ValuesEqual(a, b); }		\
	static status_t Add(BMessage& message, const char* name, Type value)	\
		{ return message.Add##typeName(name, value); }					\
	static status_t Find(const BMessage& message, const char* name,		\
		Type* value)													\
		{ return message.Find##typeName(name, value); }					\
	static status_t FindAt(const BMessage& message, const char* name,	\
		int32 index, Type* value)										\
		{ return message.Find##typeName(name, index, value); }			\
	static status_t Replace(BMessage& message, const char* name,		\
		int32 index, Type value)										\
		{ return message.Replace##typeName(name, index, value); }		\
	static bool Has(const BMessage& message, const char* name,			\
		int32 index)													\
		{ return message.Has##typeName(name, index); }					\
	static Type Get(const BMessage& message, const char* name,			\
		int32 index, Type defaultValue)									\
		{ return message.Get##typeName(name, index, defaultValue); }	\
};

// A bool has two values, so its sentinel has to be true, the same as its second value. Several
// integers have their top bit set or use all their bytes, so a value cut short or extended with
// the wrong sign does not compare equal.
DEFINE_TRAITS(Bool, bool, B_BOOL_TYPE, false, true, true)
DEFINE_TRAITS(Int8, int8, B_INT8_TYPE, -3, 0x7f, 99)
DEFINE_TRAITS(UInt8, uint8, B_UINT8_TYPE, 0xff, 1, 99)
DEFINE_TRAITS(Int16, int16, B_INT16_TYPE, -300, 12345, 99)
DEFINE_TRAITS(UInt16, uint16, B_UINT16_TYPE, 0xffff, 2, 99)
DEFINE_TRAITS(Int32, int32, B_INT32_TYPE, -7, 0x12345678, 99)
DEFINE_TRAITS(UInt32, uint32, B_UINT32_TYPE, 0xdeadbeef, 3, 99)
DEFINE_TRAITS(Int64, int64, B_INT64_TYPE, -1, 0x123456789abcLL, 99)
DEFINE_TRAITS(UInt64, uint64, B_UINT64_TYPE, ~(uint64)0, 4, 99)
DEFINE_TRAITS(Float, float, B_FLOAT_TYPE, -0.25f, 1e10f, 99)
DEFINE_TRAITS(Double, double, B_DOUBLE_TYPE, 3.5, -1e-300, 99)
DEFINE_TRAITS(Point, BPoint, B_POINT_TYPE, BPoint(1.5f, -2), BPoint(640, 480),
	BPoint(99, 99))
DEFINE_TRAITS(String, const char*, B_STRING_TYPE, "first", "a second string",
	kSentinelString)

#undef DEFINE_TRAITS

}	// namespace


template<typename Traits>
class MessageTypedTest : public testing::Test {
protected:
	typedef typename Traits::Type Type;

	// Adds a field "other" whose type differs from the one under test.
	static void AddOtherTypedField(BMessage& message)
	{
		// StringTraits takes the int32 field; for the other twelve types a string field is sure to
		// differ.
		if (Traits::kCode == B_STRING_TYPE)
			ASSERT_EQ(B_OK, message.AddInt32("other", 1));
		else
			ASSERT_EQ(B_OK, message.AddString("other", "1"));
	}
};

// A type takes part in the typed tests by being listed here; defining its traits is not enough.
typedef testing::Types<BoolTraits, Int8Traits, UInt8Traits, Int16Traits,
	UInt16Traits, Int32Traits, UInt32Traits, Int64Traits, UInt64Traits,
	FloatTraits, DoubleTraits, PointTraits, StringTraits> AllTraits;

// GoogleTest calls GetName() for each type in the list, so a failing test is reported with a name
// such as Int8 instead of a bare number.
struct TraitsNames {
	template<typename Traits>
	static std::string GetName(int)
	{
		return Traits::Name();
	}
};

TYPED_TEST_SUITE(MessageTypedTest, AllTraits, TraitsNames);


TYPED_TEST(MessageTypedTest, KeepsValuesInAddOrder)
{
	typedef TypeParam Traits;
	BMessage message(B_MOUSE_DOWN);
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::First()));
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::Second()));

	// Starting from the sentinel shows that the lookup really wrote the value.
	typename Traits::Type value = Traits::Sentinel();
	ASSERT_EQ(B_OK, Traits::Find(message, "field", &value));
	EXPECT_TRUE(Traits::Equal(Traits::First(), value));
	ASSERT_EQ(B_OK, Traits::FindAt(message, "field", 1, &value));
	EXPECT_TRUE(Traits::Equal(Traits::Second(), value));

	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(B_OK, message.GetInfo("field", &type, &count));
	EXPECT_EQ(Traits::kCode, type);
	EXPECT_EQ(2, count);

	// Two values have the indexes 0 and 1, so index 2 is the first that is missing.
	EXPECT_TRUE(Traits::Has(message, "field", 1));
	EXPECT_FALSE(Traits::Has(message, "field", 2));
	EXPECT_FALSE(Traits::Has(message, "missing", 0));
	// The default is the first value, so a Get that fell back on it would be noticed. The next
	// check asks for a missing index and must get its default back.
	EXPECT_TRUE(Traits::Equal(Traits::Second(),
		Traits::Get(message, "field", 1, Traits::First())));
	EXPECT_TRUE(Traits::Equal(Traits::Sentinel(),
		Traits::Get(message, "field", 2, Traits::Sentinel())));
}


TYPED_TEST(MessageTypedTest, ReplaceChangesOnlyThatValue)
{
	typedef TypeParam Traits;
	BMessage message;
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::First()));
	// A value of another field sits between those of the field under test, so a replacement that
	// reached beyond its own value could damage it.
	ASSERT_EQ(B_OK, message.AddInt32("between", 5));
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::First()));
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::First()));

	ASSERT_EQ(B_OK, Traits::Replace(message, "field", 1, Traits::Second()));
	// Index 3 equals the count. Replacing there fails instead of appending.
	EXPECT_EQ(B_BAD_INDEX,
		Traits::Replace(message, "field", 3, Traits::Second()));

	typename Traits::Type expected[] = {
		Traits::First(), Traits::Second(), Traits::First()
	};
	for (int32 i = 0; i < 3; i++) {
		typename Traits::Type value = Traits::Sentinel();
		ASSERT_EQ(B_OK, Traits::FindAt(message, "field", i, &value));
		EXPECT_TRUE(Traits::Equal(expected[i], value)) << "index " << i;
	}
	EXPECT_EQ(5, message.GetInt32("between", 0));
}


// As on Haiku, a lookup that fails sets its output to zero (false, 0,
// (0, 0), or NULL for strings and data), whatever it held before.
TYPED_TEST(MessageTypedTest, FailedFindZeroesItsOutput)
{
	typedef TypeParam Traits;
	BMessage message;
	ASSERT_EQ(B_OK, Traits::Add(message, "field", Traits::First()));
	// The base class depends on the template parameter, so its members are not found without
	// "this->".
	this->AddOtherTypedField(message);

	// The error tells which step of the lookup failed: no such name, a name with another type, or
	// the right field without that index. A NULL name is an error of its own and not a name that
	// was not found.
	const struct {
		const char*	name;
		int32		index;
		status_t	expected;
	} kCases[] = {
		{ "missing", 0, B_NAME_NOT_FOUND },
		{ "other", 0, B_BAD_TYPE },
		{ "field", 1, B_BAD_INDEX },
		{ "field", -1, B_BAD_INDEX },
		{ NULL, 0, B_BAD_VALUE },
	};
	// Value initialisation gives false, 0, (0, 0) or NULL, whichever fits the type.
	const typename Traits::Type zero = typename Traits::Type();
	for (const auto& testCase : kCases) {
		SCOPED_TRACE(testCase.name != NULL ? testCase.name : "NULL");
		typename Traits::Type value = Traits::Sentinel();
		EXPECT_EQ(testCase.expected,
			Traits::FindAt(message, testCase.name, testCase.index, &value));
		EXPECT_TRUE(Traits::Equal(zero, value));
		// Find() without an index looks at value 0, so the rows with index 1 and -1 do not apply
		// to it.
		if (testCase.index == 0) {
			value = Traits::Sentinel();
			EXPECT_EQ(testCase.expected,
				Traits::Find(message, testCase.name, &value));
			EXPECT_TRUE(Traits::Equal(zero, value));
		}

		// Starts as a valid pointer, so that the NULL expected below must come from FindData().
		const void* data = &value;
		ssize_t size = 77;
		EXPECT_EQ(testCase.expected, message.FindData(testCase.name,
			Traits::kCode, testCase.index, &data, &size));
		EXPECT_EQ(NULL, data);
	}
	// A Find...() of a fixed-size value with no place for it is no case:
	// Haiku's writes the zero there first.
}


TYPED_TEST(MessageTypedTest, AddingAnotherTypeFails)
{
	typedef TypeParam Traits;
	BMessage message;
	this->AddOtherTypedField(message);

	// The type of a field is fixed by its first value. A refused value must not be counted, and
	// the field keeps the one it had.
	EXPECT_EQ(B_BAD_TYPE, Traits::Add(message, "other", Traits::First()));
	int32 count = 0;
	ASSERT_EQ(B_OK, message.GetInfo("other", NULL, &count));
	EXPECT_EQ(1, count);
	// A NULL name must not create a field either, so "other" is still the sole one.
	EXPECT_EQ(B_BAD_VALUE, Traits::Add(message, NULL, Traits::First()));
	EXPECT_EQ(1, message.CountNames(B_ANY_TYPE));
}


// #pragma mark - Fields


TEST(MessageTest, TypeCodesAreTheirFourCharacterCodes)
{
	// The names are compared with their codes as numbers, so a constant with its bytes reversed
	// would fail here.
	const struct {
		uint32		value;
		const char*	code;
	} kCases[] = {
		{ B_ANY_TYPE, "ANYT" }, { B_BOOL_TYPE, "BOOL" },
		{ B_DOUBLE_TYPE, "DBLE" }, { B_FLOAT_TYPE, "FLOT" },
		{ B_INT8_TYPE, "BYTE" }, { B_INT16_TYPE, "SHRT" },
		{ B_INT32_TYPE, "LONG" }, { B_INT64_TYPE, "LLNG" },
		{ B_POINT_TYPE, "BPNT" }, { B_STRING_TYPE, "CSTR" },
		{ B_UINT8_TYPE, "UBYT" }, { B_UINT16_TYPE, "USHT" },
		{ B_UINT32_TYPE, "ULNG" }, { B_UINT64_TYPE, "ULLG" },
		{ B_RAW_TYPE, "RAWT" },
		{ B_MOUSE_DOWN, "_MDN" }, { B_MOUSE_UP, "_MUP" },
		{ B_MOUSE_MOVED, "_MMV" }, { B_MOUSE_WHEEL_CHANGED, "_MWC" },
		{ B_MODIFIERS_CHANGED, "_MCH" }, { B_KEY_DOWN, "_KYD" },
		{ B_KEY_UP, "_KYU" }, { B_UNMAPPED_KEY_DOWN, "_UKD" },
		{ B_UNMAPPED_KEY_UP, "_UKU" }, { B_QUIT_REQUESTED, "_QRQ" },
		{ B_CUT, "CCUT" }, { B_COPY, "COPY" }, { B_PASTE, "PSTE" },
		{ B_SELECT_ALL, "SALL" }, { B_UNDO, "UNDO" }, { B_REDO, "REDO" },
	};
	for (const auto& testCase : kCases)
		EXPECT_EQ(FourCharCode(testCase.code), testCase.value) << testCase.code;
}


// The three values of "byte" are added with other fields between them, yet their indexes count
// within the field: 0, 1 and 2 give 'a', 'b' and 'c'.
TEST(MessageTest, InterleavedValuesAreFoundInAddOrder)
{
	BMessage message(B_KEY_DOWN);
	ASSERT_EQ(B_OK, message.AddInt8("byte", 'a'));
	ASSERT_EQ(B_OK, message.AddString("bytes", "abc"));
	ASSERT_EQ(B_OK, message.AddInt8("byte", 'b'));
	ASSERT_EQ(B_OK, message.AddInt32("key", 0x3c));
	ASSERT_EQ(B_OK, message.AddInt8("byte", 'c'));

	for (int32 i = 0; i < 3; i++) {
		int8 byte = 0;
		ASSERT_EQ(B_OK, message.FindInt8("byte", i, &byte));
		EXPECT_EQ('a' + i, byte);
	}
	// 42 is overwritten with 0 by the failed lookup; the value found before the call does not
	// survive.
	int8 byte = 42;
	EXPECT_EQ(B_BAD_INDEX, message.FindInt8("byte", 3, &byte));
	EXPECT_EQ(0, byte);
	EXPECT_STREQ("abc", message.GetString("bytes"));
	EXPECT_EQ(0x3c, message.GetInt32("key", 0));
}


TEST(MessageTest, GetInfoByPositionFollowsFieldOrder)
{
	BMessage message;
	const struct {
		const char*	name;
		type_code	type;
	} kFields[] = {
		{ "when", B_INT64_TYPE }, { "buttons", B_INT32_TYPE },
		{ "where", B_POINT_TYPE }, { "modifiers", B_INT32_TYPE },
		{ "be:delta", B_FLOAT_TYPE }, { "clicks", B_INT32_TYPE },
	};
	// The eight characters serve as raw bytes. An int64 or a point takes all of them, an int32 or
	// a float the first four, so the size fits the type given.
	for (const auto& field : kFields)
		ASSERT_EQ(B_OK, message.AddData(field.name, field.type, "12345678",
			field.type == B_INT64_TYPE || field.type == B_POINT_TYPE ? 8 : 4));
	// A second value goes to the existing field. "buttons" keeps position 1 and no seventh field
	// appears.
	ASSERT_EQ(B_OK, message.AddInt32("buttons", 2));

	// With a type given, GetInfo() counts the fields of that type alone. "buttons", "modifiers"
	// and "clicks" stand at 1, 3 and 5 among all fields but at 0, 1 and 2 among the int32 ones.
	int32 position = 0;
	int32 int32Position = 0;
	for (const auto& field : kFields) {
		char* name = NULL;
		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(B_OK,
			message.GetInfo(B_ANY_TYPE, position++, &name, &type, &count));
		EXPECT_STREQ(field.name, name);
		EXPECT_EQ(field.type, type);
		EXPECT_EQ(strcmp(field.name, "buttons") == 0 ? 2 : 1, count);

		if (field.type == B_INT32_TYPE) {
			ASSERT_EQ(B_OK, message.GetInfo(B_INT32_TYPE, int32Position++,
				&name, &type));
			EXPECT_STREQ(field.name, name);
		}
	}

	char* name = NULL;
	type_code type = 0;
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_ANY_TYPE, 6, &name, &type));
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_ANY_TYPE, -1, &name, &type));
	// Three int32 fields exist, so index 3 is past their end. There is no string field at all, and
	// that is reported as a bad type, even for index 0.
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_INT32_TYPE, 3, &name, &type));
	EXPECT_EQ(B_BAD_TYPE, message.GetInfo(B_STRING_TYPE, 0, &name, &type));

	// A name not found has no values, as on Haiku; the type is left alone.
	int32 count = 5;
	// A value that none of the fields has, so that a write to the type would be seen.
	type = B_RAW_TYPE;
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("missing", &type, &count));
	EXPECT_EQ(0, count);
	EXPECT_EQ(B_RAW_TYPE, type);
	count = 5;
	EXPECT_EQ(B_BAD_VALUE, message.GetInfo(NULL, &type, &count));
	EXPECT_EQ(0, count);
	// The count may be left out and the type may be NULL when just the existence of a name is
	// asked for.
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("missing", NULL));

	EXPECT_EQ(6, message.CountNames(B_ANY_TYPE));
	EXPECT_EQ(3, message.CountNames(B_INT32_TYPE));
	EXPECT_EQ(0, message.CountNames(B_STRING_TYPE));
}


TEST(MessageTest, RemovedFieldsLeaveTheOthersInOrder)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddInt32("a", 1));
	ASSERT_EQ(B_OK, message.AddInt32("b", 2));
	ASSERT_EQ(B_OK, message.AddInt32("b", 3));
	ASSERT_EQ(B_OK, message.AddInt32("b", 4));
	ASSERT_EQ(B_OK, message.AddInt32("c", 5));

	// The values after the removed one move down: 2, 3, 4 become 2, 4, and index 2 no longer
	// exists.
	EXPECT_EQ(B_OK, message.RemoveData("b", 1));
	EXPECT_EQ(2, message.GetInt32("b", 0, 0));
	EXPECT_EQ(4, message.GetInt32("b", 1, 0));
	EXPECT_EQ(B_BAD_INDEX, message.RemoveData("b", 2));

	EXPECT_EQ(B_OK, message.RemoveName("a"));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.RemoveName("a"));
	EXPECT_EQ(B_BAD_VALUE, message.RemoveName(NULL));
	// A removed name that is added again counts as new and goes to the end, while "b", which still
	// exists, keeps its place as it gains a value. The order is therefore b, c, a.
	EXPECT_EQ(B_OK, message.AddInt32("a", 6));
	ASSERT_EQ(B_OK, message.AddInt32("b", 7));

	const char* kOrder[] = { "b", "c", "a" };
	for (int32 i = 0; i < 3; i++) {
		char* name = NULL;
		ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, i, &name, NULL));
		EXPECT_STREQ(kOrder[i], name);
	}
	EXPECT_EQ(7, message.GetInt32("b", 2, 0));

	// Without an index the first value is removed. It was the last one of "c", and a field without
	// values does not remain.
	EXPECT_EQ(B_OK, message.RemoveData("c"));
	EXPECT_FALSE(message.HasInt32("c"));
	EXPECT_EQ(2, message.CountNames(B_ANY_TYPE));

	EXPECT_FALSE(message.IsEmpty());
	message.MakeEmpty();
	EXPECT_TRUE(message.IsEmpty());
	int32 value = 9;
	EXPECT_EQ(B_NAME_NOT_FOUND, message.FindInt32("b", &value));
	EXPECT_EQ(0, value);
}


TEST(MessageTest, StringsComeBackIntact)
{
	// The third string holds a character of three bytes in UTF-8 and the last is 2000 characters
	// long, so both content and length have to survive.
	const std::string kStrings[] = {
		"", "x", "Tandemix \xe2\x86\x95 scroll", std::string(2000, 'l'),
	};
	BMessage message;
	for (const std::string& string : kStrings) {
		ASSERT_EQ(B_OK, message.AddString("string", string.c_str()));
		// Puts a value of another field after each string, so the strings are not simply
		// neighbours.
		ASSERT_EQ(B_OK, message.AddInt8("filler", 0));
	}

	int32 index = 0;
	for (const std::string& string : kStrings) {
		const char* found = NULL;
		ASSERT_EQ(B_OK, message.FindString("string", index++, &found));
		EXPECT_EQ(string, found);
	}
	EXPECT_EQ(B_BAD_VALUE, message.AddString("string", NULL));
	// The cast selects the overload for const char*; a plain NULL would not say which output type
	// is meant.
	EXPECT_EQ(B_BAD_VALUE, message.FindString("string", (const char**)NULL));
}


TEST(MessageTest, ReplacedAndReaddedStringsSurviveGrowth)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddString("text", "short"));
	ASSERT_EQ(B_OK, message.AddInt32("count", 0));

	std::string text;
	// The text grows by one character in each pass, up to 500, so each replacement needs more room
	// than the value it replaces.
	for (int32 i = 0; i < 500; i++) {
		text += char('a' + i % 26);
		ASSERT_EQ(B_OK, message.ReplaceString("text", text.c_str()));
		ASSERT_EQ(B_OK, message.ReplaceInt32("count", i));
	}
	EXPECT_EQ(text, message.GetString("text", ""));
	EXPECT_EQ(499, message.GetInt32("count", -1));

	// Values read from the message, copied and added back to it while its
	// storage moves. (Haiku's BMessage takes no value or name that points
	// into the message being added to: it may move that storage first.)
	for (int32 i = 0; i < 40; i++) {
		const char* found = NULL;
		ASSERT_EQ(B_OK, message.FindString("text", &found));
		// The pointer from FindString() is good until the message is changed, so the text is
		// copied before the next add.
		const std::string copy = found;
		ASSERT_EQ(B_OK, message.AddString("copies", copy.c_str()));
		char* name = NULL;
		ASSERT_EQ(B_OK, message.GetInfo(B_INT32_TYPE, 0, &name, NULL));
		const std::string nameCopy = name;
		// The first int32 field is "count", so this adds to it by the name the message itself
		// gave. Value 0 is still 499 from the loop above, and the value added in pass i gets index
		// i + 1.
		ASSERT_EQ(B_OK, message.AddInt32(nameCopy.c_str(), i));
	}
	for (int32 i = 0; i < 40; i++) {
		EXPECT_EQ(text, message.GetString("copies", i, ""));
		EXPECT_EQ(i, message.GetInt32("count", i + 1, -1));
	}
}


TEST(MessageTest, SetAddsOrReplacesTheFirstValue)
{
	BMessage message;
	// The first call finds no field and adds one; the second replaces its value, so the count
	// stays 1. SetInt32() cannot change the type of the field, and the 2.0 must survive its
	// failure.
	EXPECT_EQ(B_OK, message.SetFloat("delta", 1.0f));
	EXPECT_EQ(B_OK, message.SetFloat("delta", 2.0f));
	EXPECT_EQ(B_BAD_TYPE, message.SetInt32("delta", 2));
	int32 count = 0;
	ASSERT_EQ(B_OK, message.GetInfo("delta", NULL, &count));
	EXPECT_EQ(1, count);
	EXPECT_EQ(2.0f, message.GetFloat("delta", 0.0f));
}


// #pragma mark - Copies


namespace {

// Fills a message past its inline storage: many fields, long strings and the
// values of one field interleaved with the others.
void
FillLargeMessage(BMessage& message)
{
	message.what = B_MOUSE_WHEEL_CHANGED;
	ASSERT_EQ(B_OK, message.AddInt64("when", 123456789012LL));
	// Each pass adds one new field and one value each to "strings" and "where". Together with
	// "when" that makes 43 fields, and the strings run from 50 to 440 characters.
	// ExpectLargeMessage() repeats these formulas, so both have to be changed together.
	for (int32 i = 0; i < 40; i++) {
		std::string name = "field" + std::to_string(i);
		ASSERT_EQ(B_OK, message.AddInt32(name.c_str(), i * 3));
		ASSERT_EQ(B_OK, message.AddString("strings",
			std::string(50 + i * 10, char('A' + i % 26)).c_str()));
		ASSERT_EQ(B_OK, message.AddPoint("where", BPoint(i, -i)));
	}
}


void
ExpectLargeMessage(const BMessage& message)
{
	EXPECT_EQ((uint32)B_MOUSE_WHEEL_CHANGED, message.what);
	EXPECT_EQ(123456789012LL, message.GetInt64("when", 0));
	// Forty numbered fields plus "when", "strings" and "where".
	EXPECT_EQ(43, message.CountNames(B_ANY_TYPE));
	for (int32 i = 0; i < 40; i++) {
		std::string name = "field" + std::to_string(i);
		// The default -1 is no multiple of 3, so a missing field cannot pass for a stored value.
		EXPECT_EQ(i * 3, message.GetInt32(name.c_str(), -1));
		EXPECT_EQ(std::string(50 + i * 10, char('A' + i % 26)),
			message.GetString("strings", i, ""));
		EXPECT_EQ(BPoint(i, -i), message.GetPoint("where", i, BPoint()));
	}
}

}	// namespace


TEST(MessageTest, CopiesAreDeep)
{
	enum { kSmall, kLarge };
	for (int size : { kSmall, kLarge }) {
		SCOPED_TRACE(size == kSmall ? "small" : "large");
		// Made with new so that it can be deleted while the copies are still in use.
		BMessage* original = new BMessage;
		if (size == kLarge)
			FillLargeMessage(*original);
		else {
			original->what = B_MOUSE_WHEEL_CHANGED;
			ASSERT_EQ(B_OK, original->AddString("name", "value"));
		}

		BMessage constructed(*original);
		// The target has another what and a long field of its own. Both must be gone after the
		// assignment, which replaces the content and does not merge it.
		BMessage assigned(B_KEY_UP);
		ASSERT_EQ(B_OK, assigned.AddString("stale", std::string(900, 's')
			.c_str()));
		assigned = *original;

		const char* originalString = NULL;
		const char* copiedString = NULL;
		const char* name = size == kSmall ? "name" : "strings";
		ASSERT_EQ(B_OK, original->FindString(name, &originalString));
		ASSERT_EQ(B_OK, constructed.FindString(name, &copiedString));
		// Compares the addresses and not the texts: equal pointers would mean that the two
		// messages share storage.
		EXPECT_NE(originalString, copiedString);

		// Overwrites the original before deleting it, so that a copy that still pointed into it
		// would show other content.
		original->MakeEmpty();
		ASSERT_EQ(B_OK, original->AddString(name, "changed"));
		delete original;

		for (BMessage* copy : { &constructed, &assigned }) {
			EXPECT_FALSE(copy->HasString("stale"));
			if (size == kLarge)
				ExpectLargeMessage(*copy);
			else {
				EXPECT_EQ((uint32)B_MOUSE_WHEEL_CHANGED, copy->what);
				EXPECT_STREQ("value", copy->GetString("name"));
			}
			// A copy keeps working as a message of its own.
			ASSERT_EQ(B_OK, copy->AddString(name, std::string(700, 'z')
				.c_str()));
		}
	}

	BMessage self;
	FillLargeMessage(self);
	BMessage& alias = self;
	// Assigns the message to itself. An assignment that cleared the target before reading the
	// source would lose all the fields.
	self = alias;
	ExpectLargeMessage(self);
}


// #pragma mark - Large messages


namespace {

// A field of many values beside a second, interleaved one, and what they
// must hold, kept side by side through the operations that change them.
class ValueModel {
public:
	// Seeding with the count makes each size repeat the same choices in every run. A count of 1
	// gives the number -3 and the text "0"; each third number brings a text with it.
	explicit					ValueModel(int32 count)
									:
									fRandom(count)
								{
									for (int32 i = 0; i < count; i++) {
										_AddNumber(i * 7 - 3);
										if (i % 3 == 0)
											_AddText(std::to_string(i));
									}
								}

			// Gives access to the real message. A change made through it bypasses the vectors, and
			// the next Expect() would then fail.
			BMessage&			Message() { return fMessage; }

			void				ReplaceSome()
								{
									// An index may be picked more than once; the vector is updated
									// along with the message each time, so both still agree. The
									// vector must not be empty here, because _Pick() divides by
									// its size.
									for (int32 i = 0; i < 40; i++) {
										int32 index = _Pick(fNumbers.size());
										fNumbers[index] = -index;
										ASSERT_EQ(B_OK, fMessage.ReplaceInt32(
											"numbers", index, -index));
										if (fTexts.empty())
											continue;
										// Longer than before, so the value
										// moves.
										index = _Pick(fTexts.size());
										// The texts add up: one picked twice is 60 characters
										// longer than at first.
										fTexts[index] += std::string(30, 'r');
										ASSERT_EQ(B_OK, fMessage.ReplaceString(
											"texts", index,
											fTexts[index].c_str()));
									}
								}

			void				RemoveSome()
								{
									// Stops at one number, since removing the last value would
									// remove the field and make GetInfo() in Expect() fail. Of 17
									// numbers 16 are removed, of 100 just 20.
									for (int32 i = 0; i < 20
										&& fNumbers.size() > 1; i++) {
										int32 index = _Pick(fNumbers.size());
										// Both sides drop the same index, and the later values
										// move down by one in both.
										fNumbers.erase(fNumbers.begin() + index);
										ASSERT_EQ(B_OK, fMessage.RemoveData(
											"numbers", index));
									}
								}

			void				AddMore(int32 count)
								{
									// Numbers start at 1000000, far from the values of the
									// constructor. The lengths of the texts run from 0 to 49 and
									// then start over.
									for (int32 i = 0; i < count; i++) {
										_AddNumber(1000000 + i);
										_AddText(std::string(i % 50, 'a'));
									}
								}

			// Checks the message passed in against the vectors, which lets a copy be held to the
			// same content as the original. It also moves fRandom on, so a later call reads the
			// numbers in another order.
			void				Expect(const BMessage& message)
								{
									int32 count = 0;
									ASSERT_EQ(B_OK, message.GetInfo("numbers",
										NULL, &count));
									ASSERT_EQ((int32)fNumbers.size(), count);
									// Every value, in an order of no pattern.
									for (size_t i = 0; i < fNumbers.size();
											i++) {
										int32 index = _Pick(fNumbers.size());
										ASSERT_EQ(fNumbers[index],
											message.GetInt32("numbers", index,
												-1)) << index;
									}
									// "?" is returned for a text that is missing, and none of the
									// model's texts is that string.
									for (size_t i = 0; i < fTexts.size(); i++) {
										ASSERT_EQ(fTexts[i], message.GetString(
											"texts", i, "?")) << i;
									}
									// The size is the first index past the end, so a value too
									// many would be found here.
									EXPECT_FALSE(message.HasInt32("numbers",
										fNumbers.size()));
								}

private:
			void				_AddNumber(int32 value)
								{
									// An ASSERT leaves its function with a plain return, so it has
									// to be in a void function; the constructor reaches it through
									// this helper.
									fNumbers.push_back(value);
									ASSERT_EQ(B_OK, fMessage.AddInt32(
										"numbers", value));
								}
			void				_AddText(const std::string& text)
								{
									fTexts.push_back(text);
									ASSERT_EQ(B_OK, fMessage.AddString("texts",
										text.c_str()));
								}
			int32				_Pick(size_t size)
								{
									// A linear congruential step that wraps at 32 bits. The shift
									// drops the lowest bits, which repeat after few steps in such
									// a sequence. With a count of 2 the first state is 2207042835,
									// which shifted is 8621261, and modulo 2 that picks index 1.
									// The size must not be 0.
									fRandom = fRandom * 1103515245u + 12345u;
									return (int32)((fRandom >> 8) % size);
								}

			BMessage			fMessage;
			std::vector<int32>	fNumbers;
			std::vector<std::string> fTexts;
			// Advanced by each _Pick(), so adding a call anywhere changes all later choices.
			uint32				fRandom;
};

}	// namespace


TEST(MessageTest, ValuesByIndexSurviveEveryChange)
{
	// Around the sizes where a field starts to keep a directory of its
	// values, and far beyond.
	for (int32 count : { 1, 2, 7, 8, 9, 10, 16, 17, 100, kLargeCount }) {
		SCOPED_TRACE(count);
		ValueModel model(count);
		// Expect() follows each kind of change, so a failure points to the step that broke the
		// values.
		model.Expect(model.Message());
		model.ReplaceSome();
		model.Expect(model.Message());
		model.RemoveSome();
		model.Expect(model.Message());
		// Lets small fields grow again after shrinking. Of 8 numbers one is left after
		// RemoveSome(); 24 more make 25, so the field passes the directory size a second time.
		model.AddMore(count / 2 + 20);
		model.Expect(model.Message());

		BMessage copy(model.Message());
		model.Expect(copy);
		BMessage assigned;
		// Assigned from the copy and not from the model's message, so this is a copy of a copy.
		assigned = copy;
		model.Expect(assigned);
		// The copy grows on its own.
		model.AddMore(5);
		model.Expect(model.Message());
	}
}


TEST(MessageTest, ManyFieldsAreFoundByName)
{
	// Around the size where a message starts to keep a table of its fields,
	// and far beyond.
	for (int32 count : { 15, 16, 17, 18, 64, kLargeCount }) {
		SCOPED_TRACE(count);
		BMessage message;
		for (int32 i = 0; i < count; i++) {
			ASSERT_EQ(B_OK, message.AddInt32(("field " + std::to_string(i))
				.c_str(), i));
		}
		// The name exists, so this becomes its second value and the number of fields stays the
		// same.
		ASSERT_EQ(B_OK, message.AddInt32("field 0", -1));
		// Finding the name is what makes this fail; a lookup that missed it would add a second
		// field called "field 1".
		EXPECT_EQ(B_BAD_TYPE, message.AddString("field 1", "x"));

		// Some removed from the middle and the start; the rest keep their
		// order and their values.
		std::vector<int32> kept;
		for (int32 i = 0; i < count; i++)
			kept.push_back(i);
		// For a count of 15 these are 7, 0 and 14, which leaves 12 fields. The three always differ
		// for the counts used, so each removal finds its field and std::find() its entry.
		for (int32 removed : { count / 2, 0, count - 1 }) {
			ASSERT_EQ(B_OK, message.RemoveName(("field "
				+ std::to_string(removed)).c_str()));
			kept.erase(std::find(kept.begin(), kept.end(), removed));
		}
		ASSERT_EQ(B_OK, message.AddInt32("late", 7));
		// -1 stands for "late" in the list of kept numbers. It comes last, because a new field
		// follows all those that remain.
		kept.push_back(-1);

		// The second message is a copy made after the removals, so its lookup by name is tested
		// apart from the original's.
		for (const BMessage* each : { &message, new BMessage(message) }) {
			ASSERT_EQ((int32)kept.size(), each->CountNames(B_ANY_TYPE));
			for (size_t position = 0; position < kept.size(); position++) {
				int32 i = kept[position];
				std::string name = i < 0 ? "late" : "field " + std::to_string(i);
				char* found = NULL;
				// Checks the order by position, while GetInt32() below finds the same field by
				// name; both ways must agree after the removals.
				ASSERT_EQ(B_OK, each->GetInfo(B_ANY_TYPE, position, &found,
					NULL));
				ASSERT_STREQ(name.c_str(), found);
				// No field here holds -2, so the default cannot pass for a value.
				ASSERT_EQ(i < 0 ? 7 : i, each->GetInt32(name.c_str(), -2));
			}
			// These come close to real names but are shorter, longer or spelled with another
			// digit. The name has to match as a whole.
			for (const char* missing : { "field", "field 00", "",
					"field 0 ", "field 1x" }) {
				EXPECT_FALSE(each->HasInt32(missing)) << missing;
			}
			// A removed name must not be found through a leftover entry.
			EXPECT_FALSE(each->HasInt32(("field " + std::to_string(count / 2))
				.c_str()));
			// The copy belongs to this loop; the original is a local variable and must not be
			// deleted.
			if (each != &message)
				delete each;
		}
	}
}


// A message that once had many fields and lost most of them, then grows
// again: fields added while it was small are found once it is large, and
// adding one again adds a value, not a second field of that name.
TEST(MessageTest, FieldsAddedAfterRemovalsAreFoundAsItGrowsAgain)
{
	BMessage message;
	for (int32 i = 0; i < 20; i++)
		ASSERT_EQ(B_OK, message.AddInt32(("old " + std::to_string(i))
			.c_str(), i));
	for (int32 i = 0; i < 10; i++) {
		ASSERT_EQ(B_OK, message.RemoveName(("old " + std::to_string(i))
			.c_str()));
	}
	for (int32 i = 0; i < 10; i++)
		ASSERT_EQ(B_OK, message.AddInt32(("new " + std::to_string(i))
			.c_str(), i));

	ASSERT_EQ(20, message.CountNames(B_ANY_TYPE));
	for (int32 i = 0; i < 10; i++) {
		std::string name = "new " + std::to_string(i);
		EXPECT_EQ(i, message.GetInt32(name.c_str(), -1)) << name;
		ASSERT_EQ(B_OK, message.AddInt32(name.c_str(), -i));
		EXPECT_EQ(-i, message.GetInt32(name.c_str(), 1, 1)) << name;
		std::string kept = "old " + std::to_string(i + 10);
		EXPECT_EQ(i + 10, message.GetInt32(kept.c_str(), -1)) << kept;
	}
	EXPECT_EQ(20, message.CountNames(B_ANY_TYPE));
}


// A field of one small value keeps it in its record; these are the changes
// that move it out, back in and along with the message.
TEST(MessageTest, SmallValuesSurviveMovingBetweenRecordAndArena)
{
	struct Step {
		const char*	what;
		size_t		size;
			// of the value added or put in place of value 0
	};
	// The row of 4, 9 and 4 bytes makes a value grow and shrink again. In the last row the first
	// of two values is removed, so the field is back to a single one of 1 byte before 7 bytes are
	// added.
	const std::vector<std::vector<Step> > cases = {
		{ { "add", 4 } },
		{ { "add", 8 }, { "replace", 8 } },
		{ { "add", 1 }, { "replace", 8 }, { "replace", 2 } },
		{ { "add", 4 }, { "replace", 9 }, { "replace", 4 } },
		{ { "add", 9 }, { "replace", 3 } },
		{ { "add", 1 }, { "replace", 5 } },
		{ { "add", 4 }, { "replace", 1 } },
		{ { "add", 4 }, { "add", 4 }, { "replace", 6 } },
		{ { "add", 8 }, { "add", 1 }, { "remove", 0 }, { "add", 7 } },
	};

	for (size_t row = 0; row < cases.size(); row++) {
		SCOPED_TRACE(row);
		BMessage message;
		std::vector<std::string> model;
		char fill = 'a';
		for (const Step& step : cases[row]) {
			// The letter moves on with each step, a removal included, so no two values look alike.
			// The last row ends with "b" and seven times "d".
			std::string value(step.size, fill++);
			std::string what = step.what;
			if (what == "add") {
				// The false says that the values of the field are not of one fixed size, as the
				// rows mix several sizes.
				ASSERT_EQ(B_OK, message.AddData("field", B_RAW_TYPE,
					value.data(), value.size(), false));
				model.push_back(value);
			} else if (what == "replace") {
				ASSERT_EQ(B_OK, message.ReplaceData("field", B_RAW_TYPE, 0,
					value.data(), value.size()));
				model[0] = value;
			} else {
				ASSERT_EQ(B_OK, message.RemoveData("field", 0));
				// Mirrors RemoveData(): the remaining value moves down to index 0.
				model.erase(model.begin());
			}

			// Other fields around it, many enough that the records and the
			// arena move, then a copy.
			for (int32 i = 0; i < 20; i++) {
				// The row, the number and the kind of step make up the name. A second step of the
				// same kind in a row meets the same names and adds further values to those fields.
				std::string name = "other " + std::to_string(row) + "."
					+ std::to_string(i) + what;
				ASSERT_EQ(B_OK, message.AddInt32(name.c_str(), i));
			}
			ASSERT_EQ(B_OK, message.AddString("padding",
				std::string(600, 'p').c_str()));
			BMessage copy(message);
			// The message is checked after its storage had to grow, and the copy after its values
			// were carried over to another message.
			for (const BMessage* check : { &message, &copy }) {
				for (size_t i = 0; i < model.size(); i++) {
					const void* data;
					ssize_t size;
					ASSERT_EQ(B_OK, check->FindData("field", B_RAW_TYPE, i,
						&data, &size)) << i;
					// The bytes have no terminator, so the string is built with the size that
					// FindData() returned.
					EXPECT_EQ(std::string((const char*)data, size), model[i])
						<< i;
				}
				EXPECT_FALSE(check->HasData("field", B_RAW_TYPE, model.size()));
			}
			// Leaves the other fields in place and clears the long string, so that the next step
			// adds it anew.
			ASSERT_EQ(B_OK, message.RemoveName("padding"));
		}
	}
}


// Names of every length to well past the 16 bytes a lookup keeps, with
// others alike but for their last character or their length, each written
// right before a page that cannot be read: every one is found again by its
// name written there or anywhere else, none by another, and no name is
// read past its end.
TEST(MessageTest, NamesOfEveryLengthAreTheirOwn)
{
	const size_t kPageSize = (size_t)sysconf(_SC_PAGESIZE);
	char* pages = (char*)mmap(NULL, 2 * kPageSize, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	ASSERT_NE(MAP_FAILED, (void*)pages);
	ASSERT_EQ(0, mprotect(pages + kPageSize, kPageSize, PROT_NONE));
	auto atPageEnd = [&](const std::string& name) {
		char* placed = pages + kPageSize - name.size() - 1;
		memcpy(placed, name.c_str(), name.size() + 1);
		return placed;
	};

	const std::string kLetters = "be:wheel_delta_xy:0123456789abcdefghijkl";
	for (size_t length = 0; length + 1 < kLetters.size(); length++) {
		SCOPED_TRACE(length);
		std::string name = kLetters.substr(0, length);
		std::vector<std::string> names = { name, name + "#" };
		if (length > 0)
			names.push_back(name.substr(0, length - 1) + "#");
		std::string missing = kLetters.substr(0, length + 1);

		BMessage message;
		for (size_t i = 0; i < names.size(); i++)
			ASSERT_EQ(B_OK, message.AddInt32(atPageEnd(names[i]), (int32)i));
		ASSERT_EQ((int32)names.size(), message.CountNames(B_ANY_TYPE));
		for (size_t i = 0; i < names.size(); i++) {
			EXPECT_EQ((int32)i, message.GetInt32(atPageEnd(names[i]), -1))
				<< names[i];
			EXPECT_EQ((int32)i, message.GetInt32(names[i].c_str(), -1))
				<< names[i];
			// In a block of its own size, where the address sanitizer's
			// build would see a read past its end.
			std::unique_ptr<char[]> block(new char[names[i].size() + 1]);
			memcpy(block.get(), names[i].c_str(), names[i].size() + 1);
			EXPECT_EQ((int32)i, message.GetInt32(block.get(), -1))
				<< names[i];
			char* found = NULL;
			ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, (int32)i, &found,
				NULL));
			EXPECT_STREQ(names[i].c_str(), found);
		}
		EXPECT_FALSE(message.HasInt32(atPageEnd(missing))) << missing;
		EXPECT_FALSE(message.HasInt32(missing.c_str())) << missing;

		// Added again, by a name of the message's own, it is the same field.
		char* own = NULL;
		ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, 0, &own, NULL));
		ASSERT_EQ(B_OK, message.AddInt32(own, 7));
		EXPECT_EQ((int32)names.size(), message.CountNames(B_ANY_TYPE));
		EXPECT_EQ(7, message.GetInt32(name.c_str(), 1, -1));
	}
	munmap(pages, 2 * kPageSize);
}


// Messages are made and deleted on any thread, by threads that come and go:
// one thread's messages deleted by another, and threads that end holding
// what they deleted, each message whole whatever storage it was made in.
TEST(MessageTest, MessagesComeAndGoOnAnyThread)
{
	for (int32 round = 0; round < 8; round++) {
		std::vector<BMessage*> made(64);
		std::thread maker([&made, round]() {
			for (int32 i = 0; i < 200; i++)
				delete new BMessage('tst1');
			for (size_t i = 0; i < made.size(); i++) {
				made[i] = new BMessage('tst2');
				made[i]->AddInt64("when", round * 1000 + (int64)i);
				made[i]->AddFloat("be:wheel_delta_y", (float)i);
			}
		});
		maker.join();
		std::thread deleter([&made, round]() {
			for (size_t i = 0; i < made.size(); i++) {
				EXPECT_EQ(round * 1000 + (int64)i,
					made[i]->GetInt64("when", -1));
				EXPECT_EQ((float)i, made[i]->GetFloat("be:wheel_delta_y",
					-1));
				delete made[i];
			}
			BMessage* again = new BMessage('tst3');
			EXPECT_TRUE(again->IsEmpty());
			delete again;
		});
		deleter.join();
	}
}


// As on Haiku, a value has at least one byte: AddData() and ReplaceData()
// of none, or of no data, fail and leave the message as it was.
TEST(MessageTest, DataOfNoBytesIsRefused)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddData("field", B_RAW_TYPE, "x", 1, false));
	// The rows separate the two causes: a size of 0 or less with data present, and a NULL pointer
	// even with a size of 3.
	const struct {
		const char*	data;
		ssize_t		size;
	} kCases[] = {
		{ "", 0 },
		{ "abc", 0 },
		{ "abc", -1 },
		{ NULL, 0 },
		{ NULL, 3 },
	};
	for (const auto& testCase : kCases) {
		SCOPED_TRACE(testCase.size);
		// Tried on an existing field and on a new name, since a refused value must neither be
		// appended nor leave an empty field behind.
		EXPECT_EQ(B_BAD_VALUE, message.AddData("field", B_RAW_TYPE,
			testCase.data, testCase.size, false));
		EXPECT_EQ(B_BAD_VALUE, message.AddData("new", B_RAW_TYPE,
			testCase.data, testCase.size, false));
		// Index 0 exists and the type is right, so nothing but the data can be the reason for the
		// failure.
		EXPECT_EQ(B_BAD_VALUE, message.ReplaceData("field", B_RAW_TYPE, 0,
			testCase.data, testCase.size));
	}
	EXPECT_FALSE(message.HasData("new", B_RAW_TYPE));
	int32 count = 0;
	ASSERT_EQ(B_OK, message.GetInfo("field", NULL, &count));
	// None of the five refused additions may have left a value, and the replacement must not have
	// touched the "x".
	EXPECT_EQ(1, count);
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, message.FindData("field", B_RAW_TYPE, &data, &size));
	EXPECT_EQ("x", std::string((const char*)data, size));
}
