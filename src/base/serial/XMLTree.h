#pragma once
// The elements of a parsed XML document as the XML reader walks them: each
// with its name, its attributes in document order (values decoded) and its
// child elements. Text, comments, CDATA sections, declarations and other
// markup are checked and passed over; the reader reads none of them.
//
// Parsing is tinyxml2's (whitespace kept, entities processed): the same
// documents are accepted, with the same names and values, and a document it
// refuses gets its error. Most of the text goes through a scan of our own
// that builds the elements in a few flat arrays; anything the scan is not
// sure of (any error, unusual markup, deep nesting, a character reference
// outside its plain form) is handed to tinyxml2, whose elements are copied
// over or whose error is kept.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace TAV {

class XMLTree {
 public:
  static constexpr int kNone = -1;

  XMLTree();
  ~XMLTree();
  XMLTree(const XMLTree&) = delete;
  XMLTree& operator=(const XMLTree&) = delete;

  // Parses `text`; false, with Error() set, when it is not well-formed.
  bool Parse(std::string_view text);
  // The scan alone: false when it leaves the text to tinyxml2 (the tree is
  // then empty). For tests that hold both parsers against each other.
  bool Scan(std::string_view text);
  // Forgets the document.
  void Clear();

  // tinyxml2's error name and detail ("XML_ERROR_PARSING_ELEMENT: ..."),
  // empty when the last parse succeeded.
  const String& Error() const { return mError; }

  // The first element at document level, kNone for a document without one.
  int First() const { return mElements.empty() ? kNone : 0; }
  const char* Name(int element) const { return Text(mElements[element].name); }
  int Parent(int element) const { return mElements[element].parent; }
  // The first child element named `name` (any name for null), kNone when none.
  int FirstChild(int element, const char* name) const {
    return name ? FirstChildNamed(element, name) : mElements[element].firstChild;
  }
  // The next sibling element named `name` (any name for null), kNone when none.
  int NextSibling(int element, const char* name) const {
    return name ? NextSiblingNamed(element, name) : mElements[element].nextSibling;
  }

  // An element as a handle that reads like an element pointer
  // (`handle->Name()`, true when there is one).
  struct Handle {
    const XMLTree* tree;
    int element;
    const char* Name() const { return tree->Name(element); }
    const Handle* operator->() const { return this; }
    explicit operator bool() const { return element != kNone; }
  };

  // An element's attributes are the indices [FirstAttribute, EndAttribute).
  int FirstAttribute(int element) const { return mElements[element].firstAttribute; }
  int EndAttribute(int element) const {
    return mElements[element].firstAttribute + mElements[element].attributeCount;
  }
  const char* AttributeName(int attribute) const { return Text(mAttributes[attribute].name); }
  const char* AttributeValue(int attribute) const { return Text(mAttributes[attribute].value); }
  std::string_view AttributeNameView(int attribute) const {
    return {Text(mAttributes[attribute].name), mAttributes[attribute].nameLength};
  }
  std::string_view AttributeValueView(int attribute) const {
    return {Text(mAttributes[attribute].value), mAttributes[attribute].valueLength};
  }
  // True when the attribute is named `name` of `length` characters.
  bool AttributeIs(int attribute, const char* name, size_t length) const {
    const Attribute& a = mAttributes[attribute];
    return a.nameLength == length && SameBytes(Text(a.name), name, length);
  }
  // True when the attribute is named `name` (a zero-terminated name, not
  // measured first: the comparison stops at the first difference).
  bool AttributeIs(int attribute, const char* name) const {
    const Attribute& a = mAttributes[attribute];
    return SameBytes(Text(a.name), name, a.nameLength) && name[a.nameLength] == '\0';
  }
  // The element's attribute named `name`, kNone when it has none.
  int FindAttribute(int element, const char* name) const;
  // The same for a name of `length` characters (zero-terminated too).
  int FindAttribute(int element, const char* name, size_t length) const;
  // True when the attribute is named `prefix` followed by `index` in
  // decimal, as the writer prints an index.
  bool AttributeIsIndexed(int attribute, std::string_view prefix, int index) const {
    const Attribute& a = mAttributes[attribute];
    const char* name = Text(a.name);
    if (a.nameLength <= prefix.size() || a.nameLength - prefix.size() > 10 ||
        !SameBytes(name, prefix.data(), prefix.size()))
      return false;
    const char* digit = name + prefix.size();
    const char* end = name + a.nameLength;
    if (*digit == '0') return end - digit == 1 && index == 0;
    int64_t read = 0;
    for (; digit < end; ++digit) {
      if (*digit < '0' || *digit > '9') return false;
      read = read * 10 + (*digit - '0');
    }
    return read == index;
  }
  // The element's attribute named `prefix` followed by `index` in decimal
  // ("Values0", "Values1" ...), tried at `hint` first (where the writer
  // puts the one after the previous index); kNone when it has none.
  int FindIndexed(int element, std::string_view prefix, int index, int hint) const;
  // False when the element surely has no attribute named `name`: the
  // readers ask for every member and most are left out at their defaults.
  bool MayHaveAttribute(int element, const char* name) const {
    return (mElements[element].attributeBits & NameBit(name)) != 0;
  }
  // False when the element surely has no child element named `name`.
  bool MayHaveChild(int element, const char* name) const {
    return (mElements[element].childBits & NameBit(name)) != 0;
  }

 private:
  // Offsets into mText, where every name and value ends with a zero, and
  // the lengths of names and values.
  struct Element {
    size_t name = 0;
    uint32_t nameLength = 0;
    int parent = kNone, firstChild = kNone, nextSibling = kNone;
    int firstAttribute = 0, attributeCount = 0;
    int table = kNone;  // where its hash table starts in mSlots, for many attributes
    // The NameBit of each of its attributes' names and of its child
    // elements' names: a name whose bit is not set is surely not there.
    uint64_t attributeBits = 0, childBits = 0;
    // The LengthBit of each of its attributes' names, which tells apart the
    // names NameBit does not (those of an indexed array: "Values0",
    // "Values1" ...), for a name whose length is known.
    uint64_t lengthBits = 0;
  };
  // One of 64 bits chosen by a name's first three characters (fewer for a
  // shorter name), read without measuring the name.
  static uint64_t NameBit(const char* name) {
    const unsigned c0 = static_cast<unsigned char>(name[0]);
    const unsigned c1 = c0 ? static_cast<unsigned char>(name[1]) : 0;
    const unsigned c2 = c1 ? static_cast<unsigned char>(name[2]) : 0;
    return uint64_t(1) << ((((c0 << 16) | (c1 << 8) | c2) * 0x9E3779B1u) >> 26);
  }
  // One of 64 bits chosen by a name's length and its first and last two
  // characters.
  static uint64_t LengthBit(const char* name, size_t length) { return uint64_t(1) << LengthBitIndex(name, length); }
  // Which bit that is, 0 to 63.
  static unsigned LengthBitIndex(const char* name, size_t length) {
    return LengthBitIndex(length, name[0], length > 1 ? name[length - 2] : '\0', name[length - 1]);
  }
  // The same from the length and those three characters.
  static unsigned LengthBitIndex(size_t length, char first, char before, char last) {
    const uint32_t key = static_cast<uint32_t>(length) << 24 ^ static_cast<unsigned char>(first) << 16 ^
                         static_cast<unsigned char>(before) << 8 ^ static_cast<unsigned char>(last);
    return (key * 0x9E3779B1u) >> 26;
  }
  // The first `length` bytes of both are the same; for the short names
  // compared here a plain loop beats a call.
  static bool SameBytes(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  struct Attribute {
    size_t name = 0, value = 0;
    uint32_t nameLength = 0, valueLength = 0;
  };
  const char* Text(size_t offset) const { return mText.data() + offset; }
  // True when the element is named `name`.
  bool ElementIs(int element, const char* name) const {
    const Element& e = mElements[element];
    return SameBytes(Text(e.name), name, e.nameLength) && name[e.nameLength] == '\0';
  }
  // FirstChild and NextSibling for a name.
  int FirstChildNamed(int element, const char* name) const;
  int NextSiblingNamed(int element, const char* name) const;
  // Appends an element under `parent` (kNone: at document level).
  int AddElement(size_t name, size_t nameLength, int parent);
  // Ends an element's attributes at the last one added; false when a name
  // is given twice. An element with many gets its hash table.
  bool EndAttributes(int element);
  // tinyxml2's parse of the text, its elements copied over.
  bool ParseFully(std::string_view text);

  String mText;
  std::vector<Element> mElements;
  std::vector<Attribute> mAttributes;
  std::vector<int> mLastChild;  // per element, while building
  int mLastTop = kNone;         // the last element at document level, while building
  String mError;
  // The hash tables of the elements with many attributes, open addressing:
  // each a power of two at least twice its element's count of slots holding
  // attribute indices, kNone where empty.
  std::vector<int> mSlots;
  std::vector<int> mOpen;  // the scan's open elements
};

}  // namespace TAV
