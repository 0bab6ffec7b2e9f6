/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "StrictJson.h"

#include <stdio.h>
#include <string.h>

#include <iterator>
#include <unordered_set>


namespace {

// Objects with more keys than this check for a repeated key in a hash set;
// smaller ones, nearly all, compare with the keys so far.
const size_t kKeysScannedInPlace = 16;


// How far the parser has read, and where the last string it read started.
// The parser reports values without their position; the reader's count tells
// where each one ends, and so, knowing its kind, where it starts.
struct ReadProgress {
	size_t		consumed = 0;
	size_t		stringStart = 0;
	bool		inString = false;
	bool		escaped = false;

	void Consume(char c)
	{
		if (inString) {
			if (escaped)
				escaped = false;
			else if (c == '\\')
				escaped = true;
			else if (c == '"')
				inString = false;
		} else if (c == '"') {
			inString = true;
			stringStart = consumed;
		}
		consumed++;
	}
};


// The text as the parser's input, one character at a time, counting them.
class ProgressIterator {
public:
	typedef std::input_iterator_tag	iterator_category;
	typedef char					value_type;
	typedef ptrdiff_t				difference_type;
	typedef const char*				pointer;
	typedef const char&				reference;

								ProgressIterator(const char* position,
									ReadProgress* progress)
									: fPosition(position),
									  fProgress(progress) {}

			reference			operator*() const { return *fPosition; }
			ProgressIterator&	operator++()
									{
										fProgress->Consume(*fPosition);
										fPosition++;
										return *this;
									}
			ProgressIterator	operator++(int)
									{
										ProgressIterator old = *this;
										++*this;
										return old;
									}
			bool				operator==(const ProgressIterator& other) const
									{ return fPosition == other.fPosition; }
			bool				operator!=(const ProgressIterator& other) const
									{ return fPosition != other.fPosition; }

private:
			const char*			fPosition;
			ReadProgress*		fProgress;
};


bool
IsNumberCharacter(char c)
{
	return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'
		|| c == 'e' || c == 'E';
}


// The library's messages start with "[json.exception...] parse error at
// ...: "; keep only what went wrong, and only the start of what it read.
std::string
Reason(const std::string& what)
{
	size_t colon = what.find(": ");
	std::string reason = colon == std::string::npos
		? what : what.substr(colon + 2);

	const std::string lastRead = "; last read: '";
	size_t read = reason.find(lastRead);
	if (read != std::string::npos) {
		// What was read may be followed by what was expected instead; the
		// text read may hold the same words, so what follows is made safe
		// to show too.
		size_t start = read + lastRead.size();
		size_t end = reason.rfind("'; expected ");
		std::string rest = "'";
		if (end != std::string::npos && end >= start)
			rest = TextExcerpt(reason.substr(end), 2 * kExcerptLength);
		else {
			end = reason.size();
			if (end > start && reason.back() == '\'')
				end--;
		}
		reason = reason.substr(0, start)
			+ TextExcerpt(reason.substr(start, end - start)) + rest;
	}
	return reason;
}


// Builds the value from the parser's events, as the library's own builder
// does but without its cost: keys go to the end of their object without a
// search, and repeated keys are found with a hash set in large objects. The
// parser itself keeps its nesting on the heap, and the builder refuses to go
// deeper than kMaxJsonDepth.
class Builder {
public:
	typedef Json::number_integer_t	number_integer_t;
	typedef Json::number_unsigned_t	number_unsigned_t;
	typedef Json::number_float_t	number_float_t;
	typedef Json::string_t			string_t;
	typedef Json::binary_t			binary_t;

								Builder(const std::string& text,
									const ReadProgress& progress, Json* root,
									JsonSpan* spans)
									: fText(text), fProgress(progress),
									  fRoot(root), fRootSpan(spans),
									  fObjectElement(NULL),
									  fFailed(false) {}

			bool				null()
									{ return _Value(nullptr, _End() - 4); }
			bool				boolean(bool value)
									{ return _Value(value,
										_End() - (value ? 4 : 5)); }
			bool				number_integer(number_integer_t value)
									{ return _Value(value, _NumberStart()); }
			bool				number_unsigned(number_unsigned_t value)
									{ return _Value(value, _NumberStart()); }
			bool				number_float(number_float_t value,
									const string_t&)
									{ return _Value(value, _NumberStart()); }
			bool				string(string_t& value)
									{ return _Value(value,
										fProgress.stringStart); }
			bool				binary(binary_t&)
									{ return _Fail("binary data",
										_End()); }

			bool				start_object(size_t);
			bool				key(string_t& key);
			bool				end_object();
			bool				start_array(size_t);
			bool				end_array();
			bool				parse_error(size_t position,
									const std::string& token,
									const Json::exception& exception);

			bool				Failed() const { return fFailed; }
			const std::string&	Reason() const { return fReason; }
			size_t				Offset() const { return fOffset; }

private:
			struct Level {
				Json*			value;
				JsonSpan*		span;
				std::unordered_set<std::string> keys;
					// an object's keys, once it has many
			};

			size_t				_End() const { return fProgress.consumed; }
			size_t				_NumberStart() const;

			template<typename Value>
			bool				_Value(Value&& value, size_t offset);
			bool				_Open(Json::value_t type, size_t offset);
			bool				_Fail(const std::string& reason,
									size_t offset);

			const std::string&	fText;
			const ReadProgress&	fProgress;
			Json*				fRoot;
			JsonSpan*			fRootSpan;

			std::vector<Level>	fLevels;
			Json*				fObjectElement;
			size_t				fKeyOffset = 0;
			Json*				fLastValue = NULL;
			JsonSpan*			fLastSpan = NULL;

			bool				fFailed;
			std::string			fReason;
			size_t				fOffset = 0;
};


// A number has been read, and perhaps the character after it, which no
// number holds.
size_t
Builder::_NumberStart() const
{
	size_t end = fProgress.consumed;
	if (end > 0 && !IsNumberCharacter(fText[end - 1]))
		end--;
	size_t start = end;
	while (start > 0 && IsNumberCharacter(fText[start - 1]))
		start--;
	return start;
}


template<typename Value>
bool
Builder::_Value(Value&& value, size_t offset)
{
	JsonSpan* span = NULL;
	Json* slot;
	if (fLevels.empty()) {
		*fRoot = Json(std::forward<Value>(value));
		slot = fRoot;
		span = fRootSpan;
	} else {
		Level& level = fLevels.back();
		if (level.value->is_array()) {
			Json::array_t& array = level.value->get_ref<Json::array_t&>();
			array.emplace_back(std::forward<Value>(value));
			slot = &array.back();
		} else {
			*fObjectElement = Json(std::forward<Value>(value));
			slot = fObjectElement;
		}
		if (level.span != NULL) {
			level.span->members.emplace_back();
			span = &level.span->members.back();
			span->keyOffset = level.value->is_object() ? fKeyOffset : offset;
		}
	}
	if (span != NULL)
		span->offset = offset;
	fLastValue = slot;
	fLastSpan = span;
	return true;
}


bool
Builder::_Open(Json::value_t type, size_t offset)
{
	if (fLevels.size() >= (size_t)kMaxJsonDepth) {
		return _Fail("arrays and objects are nested deeper than "
			+ std::to_string(kMaxJsonDepth) + " levels", offset);
	}
	_Value(type, offset);
	fLevels.push_back(Level{ fLastValue, fLastSpan, {} });
	return true;
}


bool
Builder::start_object(size_t)
{
	return _Open(Json::value_t::object, _End() - 1);
}


bool
Builder::key(string_t& key)
{
	Level& level = fLevels.back();
	Json::object_t& object = level.value->get_ref<Json::object_t&>();

	bool repeated = false;
	if (object.size() < kKeysScannedInPlace) {
		for (const auto& entry : object) {
			if (entry.first == key) {
				repeated = true;
				break;
			}
		}
	} else {
		if (level.keys.empty()) {
			for (const auto& entry : object)
				level.keys.insert(entry.first);
		}
		repeated = !level.keys.insert(key).second;
	}
	if (repeated) {
		return _Fail("the key \"" + TextExcerpt(key) + "\" is given twice",
			fProgress.stringStart);
	}

	object.emplace_back(key, nullptr);
	fObjectElement = &object.back().second;
	fKeyOffset = fProgress.stringStart;
	return true;
}


bool
Builder::end_object()
{
	fLevels.pop_back();
	return true;
}


bool
Builder::start_array(size_t)
{
	return _Open(Json::value_t::array, _End() - 1);
}


bool
Builder::end_array()
{
	fLevels.pop_back();
	return true;
}


bool
Builder::parse_error(size_t position, const std::string& token,
	const Json::exception& exception)
{
	if (exception.id == 406) {
		// A number too large for a double; the library throws this one even
		// when asked not to.
		return _Fail(TextExcerpt(token) + " is beyond the range of a double",
			_NumberStart());
	}
	size_t offset = position > 0 ? position - 1 : 0;
	if (offset + 1 < fText.size() && fText[offset] == '/'
		&& (fText[offset + 1] == '/' || fText[offset + 1] == '*')) {
		return _Fail(std::string("a comment (") + fText[offset]
			+ fText[offset + 1] + "), but JSON has no comments: remove it",
			offset);
	}
	if (offset < fText.size() && (fText[offset] == '}'
			|| fText[offset] == ']')) {
		// A comma after the last entry: said where the comma is, which is
		// most often the line before.
		size_t comma = offset;
		while (comma > 0 && (fText[comma - 1] == ' '
				|| fText[comma - 1] == '\t' || fText[comma - 1] == '\r'
				|| fText[comma - 1] == '\n'))
			comma--;
		if (comma > 0 && fText[comma - 1] == ',') {
			return _Fail(std::string("a comma after the last entry of ")
				+ (fText[offset] == '}' ? "an object" : "an array")
				+ ", which JSON does not allow: remove it", comma - 1);
		}
	}
	return _Fail(::Reason(exception.what()), offset);
}


bool
Builder::_Fail(const std::string& reason, size_t offset)
{
	if (!fFailed) {
		fFailed = true;
		fReason = reason;
		fOffset = offset;
	}
	return false;
}

}	// namespace


bool
ParseStrictJson(const std::string& text, Json* value, JsonError* error,
	JsonSpan* spans)
{
	// The library reads a NUL byte as the end of the text; give it only what
	// comes before one, and call the NUL the fault if the text ends there.
	const char* nul = (const char*)memchr(text.data(), '\0', text.size());
	size_t length = nul != NULL ? (size_t)(nul - text.data()) : text.size();

	Json result;
	JsonSpan resultSpans;
	ReadProgress progress;
	Builder builder(text, progress, &result,
		spans != NULL ? &resultSpans : NULL);
	bool parsed = Json::sax_parse(ProgressIterator(text.data(), &progress),
		ProgressIterator(text.data() + length, &progress), &builder);

	std::string reason;
	size_t offset = 0;
	if (!parsed || builder.Failed()) {
		reason = builder.Failed() ? builder.Reason() : "cannot be read";
		offset = builder.Offset();
	}
	if (nul != NULL && (reason.empty() || offset >= length)) {
		reason = "a NUL byte, which JSON text cannot hold (in a string, "
			"write \\u0000)";
		offset = length;
	}
	if (!reason.empty()) {
		error->reason = reason;
		error->offset = offset;
		LocateOffset(text, offset, &error->line, &error->column);
		return false;
	}

	*value = std::move(result);
	if (spans != NULL)
		*spans = std::move(resultSpans);
	return true;
}


void
LocateOffset(const std::string& text, size_t offset, int* line, int* column)
{
	if (offset > text.size())
		offset = text.size();
	*line = 1;
	size_t lineStart = 0;
	const char* data = text.data();
	for (const char* newline = (const char*)memchr(data, '\n', offset);
			newline != NULL;
			newline = (const char*)memchr(newline + 1, '\n',
				offset - (size_t)(newline + 1 - data))) {
		(*line)++;
		lineStart = (size_t)(newline + 1 - data);
	}
	*column = (int)(offset - lineStart) + 1;
}


namespace {

// The length of the well-formed UTF-8 character at the start of text, 0 when
// there is none there.
size_t
CharacterLength(const unsigned char* text, size_t size)
{
	unsigned char lead = text[0];
	if (lead < 0x80)
		return 1;
	size_t length;
	unsigned char low = 0x80;
	unsigned char high = 0xbf;
	if (lead >= 0xc2 && lead <= 0xdf)
		length = 2;
	else if (lead >= 0xe0 && lead <= 0xef) {
		length = 3;
		if (lead == 0xe0)
			low = 0xa0;
		else if (lead == 0xed)
			high = 0x9f;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		length = 4;
		if (lead == 0xf0)
			low = 0x90;
		else if (lead == 0xf4)
			high = 0x8f;
	} else
		return 0;
	if (size < length || text[1] < low || text[1] > high)
		return 0;
	for (size_t i = 2; i < length; i++) {
		if ((text[i] & 0xc0) != 0x80)
			return 0;
	}
	return length;
}

}	// namespace


std::string
CutExcerpt(const std::string& text, size_t maxLength)
{
	if (text.size() <= maxLength)
		return text;
	size_t cut = maxLength;
	while (cut > 0 && ((unsigned char)text[cut] & 0xc0) == 0x80)
		cut--;
	return text.substr(0, cut) + "...";
}


std::string
TextExcerpt(const std::string& text, size_t maxLength)
{
	const unsigned char* bytes = (const unsigned char*)text.data();
	std::string excerpt;
	size_t i = 0;
	while (i < text.size()) {
		if (excerpt.size() >= maxLength)
			return excerpt + "...";
		size_t length = CharacterLength(bytes + i, text.size() - i);
		if (length == 0 || bytes[i] < 0x20 || bytes[i] == 0x7f) {
			char escape[8];
			snprintf(escape, sizeof(escape), "\\x%02x", bytes[i]);
			excerpt += escape;
			i++;
		} else {
			excerpt.append(text, i, length);
			i += length;
		}
	}
	return excerpt;
}


std::string
JsonExcerpt(const Json& value, size_t maxLength)
{
	struct Frame {
		Json::const_iterator	next;
		Json::const_iterator	end;
		bool					isObject;
		bool					first;
	};

	auto scalar = [maxLength](const Json& one, std::string* text) {
		size_t room = maxLength + 1 - std::min(text->size(), maxLength);
		if (one.is_string()) {
			*text += Json(CutExcerpt(one.get_ref<const std::string&>(),
				room)).dump(-1, ' ', false, Json::error_handler_t::replace);
		} else
			*text += one.dump();
	};

	std::string text;
	std::vector<Frame> stack;
	const Json* current = &value;
	while (text.size() <= maxLength) {
		if (current != NULL) {
			if (current->is_structured()) {
				text += current->is_object() ? '{' : '[';
				stack.push_back(Frame{ current->cbegin(), current->cend(),
					current->is_object(), true });
			} else
				scalar(*current, &text);
			current = NULL;
			continue;
		}
		if (stack.empty())
			break;

		Frame& frame = stack.back();
		if (frame.next == frame.end) {
			text += frame.isObject ? '}' : ']';
			stack.pop_back();
			continue;
		}
		if (!frame.first)
			text += ',';
		frame.first = false;
		if (frame.isObject) {
			scalar(Json(CutExcerpt(frame.next.key(), maxLength)), &text);
			text += ':';
		}
		current = &*frame.next;
		++frame.next;
	}

	if (text.size() > maxLength)
		return CutExcerpt(text, maxLength);
	return text;
}
