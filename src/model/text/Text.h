#pragma once
// Root.Text: the text functions of the Root plug-in. Text is a byte string;
// positions, lengths and counts are in bytes from 0, and out-of-range
// positions and counts clamp instead of failing. Letters, digits and case
// folding are ASCII only. "cs" is the case-sensitivity flag.
#include <cstdint>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Types.h"
#include "model/TypeRules.h"
#include "model/value/ValueType.h"

struct cJSON;

namespace TAV {
class Abstract;
class SerialXMLRead;
}  // namespace TAV

namespace Root {

// clang-format off
#define ROOT_TEXT_UNITS_NAMES(X, T)                                                                     \
  X(T, None) X(T, Memory_Auto1000) X(T, Memory_Auto1024) X(T, Memory_kB) X(T, Memory_MB) X(T, Memory_GB) \
  X(T, Memory_TB) X(T, Memory_PB) X(T, Memory_KiB) X(T, Memory_MiB) X(T, Memory_GiB) X(T, Memory_TiB)    \
  X(T, Memory_PiB)
#define ROOT_TEXT_EXPRESSION_WALK_FLAG_NAMES(X, T) \
  X(T, stop_symbol) X(T, stop_bracket) X(T, stop_scope) X(T, stop_comma) X(T, stop_quote)
// clang-format on

class APINode;
class MapStringVariant;
class Variant;

// The script functions; a case flag defaults to case-sensitive, the trim set
// to kTrimCharacters. Units, ExpressionWalkFlags and the intrinsic
// Concatenate have no function of their own.
// clang-format off
#define ROOT_TEXT_TRIM TAV::Literal{" \t\n\r\f\v"}
#define ROOT_TEXT_MEMBERS(X, C)                                                                   \
  X(C, BIND, Length, TAV::Function<&Text::Func_Length>)                                           \
  X(C, BIND, CaseUpper, TAV::Function<&Text::Func_CaseUpper>)                                     \
  X(C, BIND, CaseLower, TAV::Function<&Text::Func_CaseLower>)                                     \
  X(C, BIND, Left, TAV::Function<&Text::Func_Left>)                                               \
  X(C, BIND, Right, TAV::Function<&Text::Func_Right>)                                             \
  X(C, BIND, Middle, (TAV::Function<&Text::Func_Middle, 2147483647>))                             \
  X(C, BIND, CutLeft, TAV::Function<&Text::Func_CutLeft>)                                         \
  X(C, BIND, CutRight, TAV::Function<&Text::Func_CutRight>)                                       \
  X(C, BIND, CutSides, TAV::Function<&Text::Func_CutSides>)                                       \
  X(C, BIND, CutPortionLeft, (TAV::Function<&Text::Func_CutPortionLeft, true>))                   \
  X(C, BIND, CutPortionRight, (TAV::Function<&Text::Func_CutPortionRight, true>))                 \
  X(C, BIND, CutPortionSides, (TAV::Function<&Text::Func_CutPortionSides, true>))                 \
  X(C, BIND, TrimLeft, (TAV::Function<&Text::Func_TrimLeft, ROOT_TEXT_TRIM>))         \
  X(C, BIND, TrimRight, (TAV::Function<&Text::Func_TrimRight, ROOT_TEXT_TRIM>))       \
  X(C, BIND, TrimSides, (TAV::Function<&Text::Func_TrimSides, ROOT_TEXT_TRIM>))       \
  X(C, BIND, Equals, (TAV::Function<&Text::Func_Equals, true>))                                   \
  X(C, BIND, Compare, (TAV::Function<&Text::Func_Compare, true>))                                 \
  X(C, BIND, StartsWith, (TAV::Function<&Text::Func_StartsWith, true>))                           \
  X(C, BIND, EndsWith, (TAV::Function<&Text::Func_EndsWith, true>))                               \
  X(C, BIND, Surrounds, (TAV::Function<&Text::Func_Surrounds, true>))                             \
  X(C, BIND, Contains, (TAV::Function<&Text::Func_Contains, true>))                               \
  X(C, BIND, Find, (TAV::Function<&Text::Func_Find, 0, true, false>))                             \
  X(C, BIND, Replace, (TAV::Function<&Text::Func_Replace, true>))                                 \
  X(C, BIND, FormatUnits, (TAV::Function<&Text::Func_FormatUnits, true>))                         \
  X(C, BIND, RegexReplace, TAV::Function<&Text::Func_RegexReplace>)                               \
  X(C, BIND, RegexMatch, TAV::Function<&Text::Func_RegexMatch>)                                   \
  X(C, BIND, RegexSearch, TAV::Function<&Text::Func_RegexSearch>)                                 \
  X(C, BIND, Split, (TAV::Function<&Text::Func_Split, true, -1>))                                 \
  X(C, BIND, Join, TAV::Function<&Text::Func_Join>)                                               \
  X(C, BIND, LongestCommonPrefix, TAV::Function<&Text::Func_LongestCommonPrefix>)                 \
  X(C, BIND, ValidateIdentifier, TAV::Function<&Text::Func_ValidateIdentifier>)                   \
  X(C, BIND, CleanIdentifier, TAV::Function<&Text::Func_CleanIdentifier>)                         \
  X(C, BIND, ValidateEmail, TAV::Function<&Text::Func_ValidateEmail>)                             \
  X(C, BIND, ValidateFilename, TAV::Function<&Text::Func_ValidateFilename>)                       \
  X(C, BIND, NextIdentifierName, TAV::Function<&Text::Func_NextIdentifierName>)                   \
  X(C, BIND, WriteXMLObject, (TAV::Function<&Text::Func_WriteXMLObject, false>))                  \
  X(C, BIND, ReadXMLObject, (TAV::Function<&Text::Func_ReadXMLObject, false>))                    \
  X(C, BIND, WriteJSONDictionary, TAV::Function<&Text::Func_WriteJSONDictionary>)                 \
  X(C, BIND, ReadJSONDictionary, TAV::Function<&Text::Func_ReadJSONDictionary>)
// clang-format on

class Text : public TAV::FieldlessType<Text> {
 public:
  // The unit of FormatUnits. The binary units are not supported.
  TAV_MEMBER_ENUM(Units, ROOT_TEXT_UNITS_NAMES);
  // Where ExpressionWalk stops.
  TAV_MEMBER_FLAGS(ExpressionWalkFlags, ROOT_TEXT_EXPRESSION_WALK_FLAG_NAMES);

  // Space, tab, line feed, carriage return, form feed, vertical tab.
  static const char* const kTrimCharacters;

  static int32_t Func_Length(const String& text);
  static String Func_CaseUpper(const String& text);
  static String Func_CaseLower(const String& text);

  static String Func_Left(const String& text, int32_t count);
  static String Func_Right(const String& text, int32_t count);
  static String Func_Middle(const String& text, int32_t start, int32_t count = 2147483647);
  static String Func_CutLeft(const String& text, int32_t count);
  static String Func_CutRight(const String& text, int32_t count);
  static String Func_CutSides(const String& text, int32_t left, int32_t right);
  static String Func_CutPortionLeft(const String& text, const String& prefix, bool cs = true);
  static String Func_CutPortionRight(const String& text, const String& suffix, bool cs = true);
  static String Func_CutPortionSides(const String& text, const String& prefix, const String& suffix, bool cs = true);
  static String Func_TrimLeft(const String& text, const String& characters = kTrimCharacters);
  static String Func_TrimRight(const String& text, const String& characters = kTrimCharacters);
  static String Func_TrimSides(const String& text, const String& characters = kTrimCharacters);

  // Case-insensitive comparisons fold to lower case and stop at a zero byte.
  static bool Func_Equals(const String& text, const String& other, bool cs = true);
  // other occurs in text at position start.
  static bool Func_Compare(const String& text, int32_t start, const String& other, bool cs = true);
  static bool Func_StartsWith(const String& text, const String& prefix, bool cs = true);
  static bool Func_EndsWith(const String& text, const String& suffix, bool cs = true);
  // Prefix and suffix may overlap.
  static bool Func_Surrounds(const String& text, const String& prefix, const String& suffix, bool cs = true);
  static bool Func_Contains(const String& text, const String& part, bool cs = true);
  // The first occurrence at or after start; with reverse, the last one that
  // begins at or before start. -1 when there is none.
  static int32_t Func_Find(const String& text, const String& part, int32_t start = 0, bool cs = true,
                           bool reverse = false);
  // Every occurrence replaced; an empty search text replaces nothing.
  static String Func_Replace(const String& text, const String& from, const String& to, bool cs = true);
  // limit counts pieces (unsigned, -1 none): the last piece keeps the rest.
  static TAV::StringArray Func_Split(const String& text, const String& separator, bool cs = true, int32_t limit = -1);
  static String Func_Join(const TAV::StringArray& parts, const String& separator);
  static String Func_LongestCommonPrefix(const TAV::StringArray& parts);
  // "1.54 kB", "999 B" ...; the binary units log an Error and give "".
  static String Func_FormatUnits(int64_t bytes, Enum_Units units, bool showUnits = true);

  // ECMAScript patterns, compiled on each call. Match needs the whole text,
  // Search finds the first match; both give the match and then each group,
  // or nothing. A pattern that does not compile, or a call too large to
  // run safely, gives the empty result.
  static TAV::StringArray Func_RegexMatch(const String& text, const String& pattern);
  static TAV::StringArray Func_RegexSearch(const String& text, const String& pattern);
  static String Func_RegexReplace(const String& text, const String& pattern, const String& format);

  static bool Func_ValidateIdentifier(const String& text);
  // 'my var' gives 'my_var', 'My Var' gives 'MyVar', '9lives' gives '_lives'.
  static String Func_CleanIdentifier(const String& text);
  // 'Button' gives 'Button2', 'Item9' gives 'Item10', '12' gives '_13'.
  static String Func_NextIdentifierName(const String& text);
  static bool Func_ValidateEmail(const String& text);
  static bool Func_ValidateFilename(const String& text);

  // Walks from position by step (+1 or -1) over one expression run and
  // returns the last position that belongs to it.
  static int32_t ExpressionWalk(const String& text, int32_t position, int32_t step, int32_t flags);
  // The top-level comma-separated pieces, untrimmed.
  static TAV::StringArray ExpressionSplit(const String& text);

  // JSON text as a dictionary of variants and back. Numbers come back as
  // doubles; text that does not parse, or whose root is not an object, gives
  // an empty dictionary; a value without a JSON form is written as "<Error>".
  static MapStringVariant Func_ReadJSONDictionary(const String& text);
  static String Func_WriteJSONDictionary(const MapStringVariant& dictionary);

  // Any object as indented XML text and back. The plain form writes the
  // object's members into the "Root" element, so the reader is told the
  // class; the typed form writes the object as the member "Object" with its
  // dynamic type, so the reader makes that class and only checks that it is
  // `type` or derives from it. Failures are logged and give "" or null.
  static String Func_WriteXMLObject(const TAV::StrongPtr<TAV::Abstract>& object, bool typed = false);
  static TAV::StrongPtr<TAV::Abstract> Func_ReadXMLObject(const String& text, const TAV::StrongPtr<APINode>& type,
                                                          bool typed = false);
  // The named items from `first` on, later names replacing earlier ones.
  static MapStringVariant JSONToDictionary(const cJSON* first);
  static Variant JSONToVariant(const cJSON* item);
  // New cJSON items, owned by the caller.
  static cJSON* DictionaryToJSON(const MapStringVariant& dictionary);
  static cJSON* VariantToJSON(const Variant& value);
};

// An object from the reader. Typed: the member "Object", refused with
// "Serialized object as a '...' instead of as an expected '...'." unless it
// is of the type or derived from it; a document without one gives empty, and
// with `missingIsError` an Error. Not typed: a new instance of the type reads
// its members; an empty type logs "Cannot read an object without a type.".
TAV::StrongPtr<TAV::Abstract> ReadXMLObject(TAV::SerialXMLRead& reader, const TAV::StrongPtr<APINode>& type, bool typed,
                                            bool missingIsError);

}  // namespace Root
