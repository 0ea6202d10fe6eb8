#include "base/serial/SerialXML.h"

#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <mbedtls/base64.h>

#include "base/Log.h"
#include "base/Strings.h"
#include "model/system/SystemInfo.h"

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace TAV {

namespace {

const char* NameOr(const char* name, const char* fallback = "") { return name ? name : fallback; }

// The index of the first of `names` equal to `text`, -1 when none is; the
// text is not copied. Lengths and first characters rule out most names
// before their texts are compared.
int IndexOfName(const StringArray& names, std::string_view text) {
  for (int i = 0; i < names.size(); ++i) {
    const String& name = names[i];
    if (name.size() == text.size() && (text.empty() || name[0] == text[0]) && name == text) return i;
  }
  return -1;
}

bool HasTag(const XMLElement* element) { return element->Name() && *element->Name(); }

XMLElement* ParentElement(XMLElement* element) {
  return element && element->Parent() ? element->Parent()->ToElement() : nullptr;
}

}  // namespace

String EncodeBase64(const uint8_t* data, size_t length) {
  size_t needed = 0;
  mbedtls_base64_encode(nullptr, 0, &needed, data, length);
  String text(needed, '\0');
  size_t written = 0;
  if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()), text.size(), &written, data, length) != 0)
    return {};
  text.resize(written);
  return text;
}

bool DecodeBase64(const String& text, Array<uint8_t>& bytes) {
  bytes.clear();
  const auto* source = reinterpret_cast<const unsigned char*>(text.data());
  size_t needed = 0;
  int status = mbedtls_base64_decode(nullptr, 0, &needed, source, text.size());
  if (status == MBEDTLS_ERR_BASE64_INVALID_CHARACTER) return false;
  // Sized from the decoded length only.
  bytes.resize(static_cast<int>(needed));
  size_t written = 0;
  if (mbedtls_base64_decode(bytes.data(), needed, &written, source, text.size()) != 0) {
    bytes.clear();
    return false;
  }
  bytes.resize(static_cast<int>(written));
  return true;
}

// ---- shared document handling ----

SerialXML::SerialXML() { mTextBased = true; }

SerialXML::~SerialXML() = default;

bool SerialXML::HasError() const { return mFileError != 0 || !mParseError.empty() || !mError.empty(); }

String SerialXML::GetError() const {
  if (mFileError != 0) return String(XMLDocument::ErrorIDToName(static_cast<tinyxml2::XMLError>(mFileError))) + ": ";
  if (!mParseError.empty()) return mParseError;
  return mError;
}

void SerialXML::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  if (!dynamic) FailedAssertion("dynamic");
  // The outer element, a member of its own; inside it the typed elements.
  int outer = 1;
  BeginMember(name, outer, false, false);
  if (outer == 0) {
    count = 0;
    mOuterMissing = true;
    return;
  }
  BeginMember(nullptr, count, array, false);
}

void SerialXML::NextElement(const char* name, bool array, bool dynamic) {
  if (!dynamic) FailedAssertion("dynamic");
  NextElement(nullptr, false, false);
}

void SerialXML::EndMember(const char* name, bool dynamic) {
  if (!dynamic) FailedAssertion("dynamic");
  if (mOuterMissing) {
    mOuterMissing = false;
    Serial::EndMember(name, false);
    return;
  }
  // Leave the outer element; both frames opened by BeginMember close.
  NextElement(name, false, false);
  Serial::EndMember(name, false);
  Serial::EndMember(name, false);
}

// ---- reader ----

SerialXMLRead::SerialXMLRead() : mTree(std::make_unique<XMLTree>()) {
  mReading = true;
  mParenting = true;
}

SerialXMLRead::SerialXMLRead(const String& path) : SerialXMLRead() { LoadFile(path); }

SerialXMLRead::~SerialXMLRead() = default;

void SerialXMLRead::LoadFile(const String& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    mTree->Clear();
    mParseError.clear();
    mFileError = tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    mCurrent = XMLTree::kNone;
    mCursorElement = XMLTree::kNone;
    return;
  }
  String text;
  char buffer[65536];
  for (size_t got = 0; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  // A file parses as its text does.
  Parse(text);
}

void SerialXMLRead::Parse(const String& text) {
  mFileError = 0;
  mCursorElement = XMLTree::kNone;
  mTree->Parse(text);
  mParseError = mTree->Error();
  mCurrent = mTree->First();
}

void SerialXMLRead::StepToNextOrParent(const char* name) {
  const int next = mTree->NextSibling(mCurrent, name);
  if (next != XMLTree::kNone) {
    mCurrent = next;
    return;
  }
  const int parent = mTree->Parent(mCurrent);
  if (parent == XMLTree::kNone) FatalError("Invalid read serialization.");
  mCurrent = parent;
}

void SerialXMLRead::FollowCurrent() {
  if (mCursorElement == mCurrent) return;
  mCursorElement = mCurrent;
  mCursor = mCurrent == XMLTree::kNone ? 0 : mTree->FirstAttribute(mCurrent);
}

int SerialXMLRead::FindAttribute(const char* name) {
  if (mCurrent == XMLTree::kNone || !name) return XMLTree::kNone;
  FollowCurrent();
  // Most often the one at the cursor; else, unless the element's name bits
  // rule it out, found by name.
  int found = mCursor;
  if (found >= mTree->EndAttribute(mCurrent) || !mTree->AttributeIs(found, name)) {
    if (!mTree->MayHaveAttribute(mCurrent, name)) return XMLTree::kNone;
    found = mTree->FindAttribute(mCurrent, name);
    if (found == XMLTree::kNone) return found;  // a default left out: the cursor stays
  }
  mCursor = found + 1;
  return found;
}

const char* SerialXMLRead::AttributeText(const char* name) {
  const int found = FindAttribute(name);
  return found == XMLTree::kNone ? nullptr : mTree->AttributeValue(found);
}

namespace {
template <class T, class Query> void ReadAttribute(const char* text, T& value, T defaultValue, Query query) {
  if (!text || !query(text, value)) value = defaultValue;
}

// The number of `digits` (taken as an integer) times ten to `scale`, when
// the floating kind holds both the integer and the power of ten exactly:
// the value is then one correctly rounded multiplication or division of the
// two, which is what the correctly rounded conversion gives. False, for the
// conversion to take, for any other.
template <class T> bool ExactDecimal(uint64_t digits, int count, int scale, bool negative, T& value) {
  // The largest integer and power of ten the kind holds exactly.
  constexpr uint64_t kMostDigits = std::is_same_v<T, float> ? uint64_t(1) << 24 : uint64_t(1) << 53;
  constexpr int kMostPower = std::is_same_v<T, float> ? 10 : 22;
  static constexpr T kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Past 19 digits the integer may have wrapped.
  if (count > 19 || digits > kMostDigits || scale < -kMostPower || scale > kMostPower) return false;
  const T magnitude = scale < 0 ? static_cast<T>(digits) / kPowers[-scale] : static_cast<T>(digits) * kPowers[scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

// A number in the one plain form our writer gives it: an optional minus,
// digits, for a floating kind an optional fraction and exponent, and nothing
// else. tinyxml2 reads numbers with sscanf, which is slow; on this form the
// correctly rounded conversion gives exactly what sscanf gives, so any other
// text (spaces, a plus sign, hexadecimal, words, trailing characters, values
// out of range) is left to tinyxml2. An integer takes at most 9 digits (18
// for a 64-bit one), so it cannot overflow. A floating number's digits are
// gathered on the way, for an exact decimal to skip the conversion.
template <class T> bool PlainNumber(const char* text, T& value) {
  const char* p = text;
  const bool negative = *p == '-';
  p += negative;
  const char* digits = p;
  uint64_t gathered = 0;
  int scale = 0;
  for (; *p >= '0' && *p <= '9'; ++p) gathered = gathered * 10 + static_cast<unsigned>(*p - '0');
  const ptrdiff_t count = p - digits;
  if (count == 0) return false;
  if constexpr (std::is_integral_v<T>) {
    if (*p || count > (sizeof(T) > 4 ? 18 : 9)) return false;
  } else {
    ptrdiff_t figures = count;
    if (*p == '.') {
      const char* fraction = ++p;
      for (; *p >= '0' && *p <= '9'; ++p) gathered = gathered * 10 + static_cast<unsigned>(*p - '0');
      if (p == fraction) return false;
      figures += p - fraction;
      // Past 19 digits the fast path is not taken and the scale not used.
      scale = p - fraction <= 19 ? -static_cast<int>(p - fraction) : 0;
    }
    bool small = true;  // an exponent of at most four digits
    if (*p == 'e' || *p == 'E') {
      ++p;
      const bool below = *p == '-';
      if (*p == '-' || *p == '+') ++p;
      const char* exponent = p;
      int power = 0;
      for (; *p >= '0' && *p <= '9'; ++p)
        if (p - exponent < 4) power = power * 10 + (*p - '0');
      if (p == exponent) return false;
      small = p - exponent <= 4;
      scale += below ? -power : power;
    }
    if (*p) return false;
    if (small && figures <= 19 && ExactDecimal(gathered, static_cast<int>(figures), scale, negative, value))
      return true;
  }
  T read{};
  // from_chars takes no plus sign: the exponent's is skipped above only.
  auto [end, error] = std::from_chars(text, p, read);
  if (error != std::errc() || end != p) return false;
  value = read;
  return true;
}

// An int in its plain form: an optional minus and 1 to 9 digits, nothing
// else; false for any other text.
bool PlainInt(const char* text, int& value) {
  const bool negative = *text == '-';
  const char* p = text + negative;
  int read = 0, count = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++count) {
    if (count == 9) return false;
    read = read * 10 + (*p - '0');
  }
  if (count == 0 || *p) return false;
  value = negative ? -read : read;
  return true;
}

// tinyxml2's conversion with the plain form read first.
bool QueryInt(const char* text, int& value) { return PlainInt(text, value) || tinyxml2::XMLUtil::ToInt(text, &value); }

template <class T> bool QueryCut(const char* text, T& value) {
  int number = 0;
  if (!QueryInt(text, number)) return false;
  value = static_cast<T>(number);
  return true;
}

// The value of the attribute "<name><index>" of an indexed array, null
// after the last. The writer prints the indices in order, so the one after
// the previous index's attribute is tried first; any other order is found
// by name as before. An element with many attributes finds each by hash.
class IndexedAttributes {
 public:
  // `first` is where the first index is expected (the reader's cursor).
  IndexedAttributes(const XMLTree& tree, int element, const char* name, int first)
      : mTree(tree), mElement(element), mEnd(tree.EndAttribute(element)), mName(name), mNext(first) {}
  const char* Next() {
    int found = mNext;
    if (found >= mEnd || !mTree.AttributeIsIndexed(found, mName, mIndex)) {
      found = mTree.FindIndexed(mElement, mName, mIndex, mNext);
      if (found == XMLTree::kNone) return nullptr;
    }
    ++mIndex;
    mNext = found + 1;
    mFoundAny = true;
    return mTree.AttributeValue(found);
  }
  // The attribute after the last index attribute found, kNone when there was none.
  int After() const { return mFoundAny ? mNext : XMLTree::kNone; }

 private:
  const XMLTree& mTree;
  int mElement, mEnd;
  std::string_view mName;
  int mNext;
  int mIndex = 0;
  bool mFoundAny = false;
};
}  // namespace

void SerialXMLRead::Serialize(const char* name, bool& value, bool defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue,
                [](const char* text, bool& v) { return tinyxml2::XMLUtil::ToBool(text, &v); });
}
void SerialXMLRead::Serialize(const char* name, double& value, double defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, [](const char* text, double& v) {
    return PlainNumber(text, v) || tinyxml2::XMLUtil::ToDouble(text, &v);
  });
}
void SerialXMLRead::Serialize(const char* name, float& value, float defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, [](const char* text, float& v) {
    return PlainNumber(text, v) || tinyxml2::XMLUtil::ToFloat(text, &v);
  });
}
void SerialXMLRead::Serialize(const char* name, int64_t& value, int64_t defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, [](const char* text, int64_t& v) {
    return PlainNumber(text, v) || tinyxml2::XMLUtil::ToInt64(text, &v);
  });
}
void SerialXMLRead::Serialize(const char* name, int& value, int defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, QueryCut<int>);
}
void SerialXMLRead::Serialize(const char* name, short& value, short defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, QueryCut<short>);
}
void SerialXMLRead::Serialize(const char* name, uint8_t& value, uint8_t defaultValue) {
  ReadAttribute(AttributeText(name), value, defaultValue, QueryCut<uint8_t>);
}

void SerialXMLRead::Serialize(const char* name, String& value, const String& defaultValue) {
  if (!name) {  // the element's own tag
    value = mCurrent != XMLTree::kNone ? mTree->Name(mCurrent) : defaultValue;
    return;
  }
  if (const int found = FindAttribute(name); found != XMLTree::kNone) {
    const std::string_view text = mTree->AttributeValueView(found);
    value.assign(text.data(), text.size());
  } else {
    value = defaultValue;
  }
}

void SerialXMLRead::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  const char* text = name ? AttributeText(name) : (mCurrent != XMLTree::kNone ? mTree->Name(mCurrent) : nullptr);
  value = defaultValue;
  if (!text || !*text) return;
  int index = IndexOfName(names, text);
  if (index >= 0) {
    value = index;
    return;
  }
  // API description files name their elements after the node kind.
  if (!name && mMemberName) {
    String member = mMemberName, tag = text;
    if ((member == "Object" && tag == "APINode") || (member == "API" && tag == "API")) return;
  }
  Log(0, Root::SystemInfo::LaunchModeLevel(Level::Warning),
      String("Unknown XML enum constant for '") + NameOr(name, NameOr(mMemberName)) + "': " + text + ".");
}

template <class T> void SerialXMLRead::ReadFlags(const char* name, const StringArray& names, T& value, T defaultValue) {
  if (!name) FailedAssertion("attribute");
  const char* text = AttributeText(name);
  if (!text) {
    value = defaultValue;
    return;
  }
  constexpr int kBits = sizeof(T) * 8;
  value = 0;
  // The comma-separated names, each looked up in place (an empty one too).
  const std::string_view all(text);
  for (size_t start = 0;;) {
    const size_t comma = all.find(',', start);
    const std::string_view token = all.substr(start, comma == std::string_view::npos ? comma : comma - start);
    int index = IndexOfName(names, token);
    if (index < 0) {
      Log(0, Level::Verbose, String("Unknown XML flag constant for '") + name + "': " + String(token) + ".");
    } else if (kBits == 32 || index < kBits) {
      value |= static_cast<T>(T(1) << (index % kBits));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

void SerialXMLRead::SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue) {
  ReadFlags(name, names, value, defaultValue);
}
void SerialXMLRead::SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) {
  ReadFlags(name, names, value, defaultValue);
}

void SerialXMLRead::Serialize(const char* name, Array<uint8_t>& value) {
  const char* text = AttributeText(name);
  if (!text || !*text) {
    value.clear();
    return;
  }
  DecodeBase64(text, value);
}

void SerialXMLRead::Serialize(const char* name, Array<int>& value) {
  value.clear();
  if (mCurrent == XMLTree::kNone || !name) return;
  FollowCurrent();
  IndexedAttributes indices(*mTree, mCurrent, name, mCursor);
  for (const char* text = indices.Next(); text; text = indices.Next()) {
    int number = 0;
    if (!QueryInt(text, number)) break;
    value.push_back(number);
  }
  if (indices.After() != XMLTree::kNone) mCursor = indices.After();
}

void SerialXMLRead::Serialize(const char* name, Array<String>& value) {
  value.clear();
  if (mCurrent == XMLTree::kNone || !name) return;
  FollowCurrent();
  IndexedAttributes indices(*mTree, mCurrent, name, mCursor);
  for (const char* text = indices.Next(); text; text = indices.Next()) value.push_back(text);
  if (indices.After() != XMLTree::kNone) mCursor = indices.After();
}

void SerialXMLRead::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::BeginMember(name, count, array, dynamic);
    return;
  }
  Serial::BeginMember(name, count, array, false);
  int first = XMLTree::kNone;
  uint64_t found = 0;
  if (mCurrent != XMLTree::kNone) {
    first = mTree->FirstChild(mCurrent, name);
    for (int e = first; e != XMLTree::kNone; e = mTree->NextSibling(e, name)) ++found;
  }
  if (found > kMaxSerialBytes || (!array && found > 1)) {
    Log(0, Level::Error, String("Invalid count value for ") + NameOr(name) + ": " + std::to_string(found));
    count = 0;
    return;
  }
  count = static_cast<int>(found);
  if (first != XMLTree::kNone) mCurrent = first;
}

void SerialXMLRead::NextElement(const char* name, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::NextElement(name, array, dynamic);
    return;
  }
  if (mCurrent == XMLTree::kNone) FatalError("Invalid read serialization.");
  StepToNextOrParent(name);
}

void SerialXMLRead::EndMember(const char* name, bool dynamic) {
  if (dynamic) {
    SerialXML::EndMember(name, dynamic);
    return;
  }
  Serial::EndMember(name, false);
}

void SerialXMLRead::AbandonMember(const char* name, bool dynamic) {
  auto parentOf = [this](int element) { return element == XMLTree::kNone ? element : mTree->Parent(element); };
  // A refused member has made its first element current: go back above it.
  if (dynamic && !mOuterMissing) {
    const int owner = parentOf(parentOf(mCurrent));
    if (owner != XMLTree::kNone) mCurrent = owner;
    Serial::EndMember(name, false);
    Serial::EndMember(name, false);
    return;
  }
  if (dynamic) {
    mOuterMissing = false;
  } else if (mCurrent != XMLTree::kNone && name && std::strcmp(mTree->Name(mCurrent), name) == 0) {
    const int owner = mTree->Parent(mCurrent);
    if (owner != XMLTree::kNone) mCurrent = owner;
  }
  Serial::EndMember(name, false);
}

void SerialXMLRead::SerializeOverride(const char* name, bool& flag) {
  flag = mCurrent != XMLTree::kNone && name &&
         (mTree->FindAttribute(mCurrent, name) != XMLTree::kNone ||
          mTree->FirstChild(mCurrent, name) != XMLTree::kNone);
}

// ---- writer ----

SerialXMLWrite::SerialXMLWrite() : mDocument(new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE)) {
  mOmitDefaults = true;
  mLendsPointers = true;
  mDocument->InsertEndChild(mDocument->NewDeclaration());
  mCurrent = mDocument->NewElement("Root");
  mDocument->InsertEndChild(mCurrent);
}

SerialXMLWrite::~SerialXMLWrite() { delete mDocument; }

class SerialXMLWrite::Printer : public tinyxml2::XMLPrinter {
 public:
  explicit Printer(const IndexRuns& runs) : XMLPrinter(nullptr, false), mRuns(runs) {}

  bool VisitEnter(const XMLElement& element, const XMLAttribute* attribute) override {
    const XMLElement* parent = element.Parent() ? element.Parent()->ToElement() : nullptr;
    OpenElement(element.Name(), parent ? CompactMode(*parent) : false);
    mInAttributes = true;
    for (; attribute; attribute = attribute->Next()) {
      PushAttribute(attribute->Name(), attribute->Value());
      auto run = mRuns.find(attribute);
      if (run == mRuns.end()) continue;
      const IndexRun& rest = run->second;
      for (int i = 0; i < rest.texts.size(); ++i)
        PushAttribute((rest.name + std::to_string(i + 1)).c_str(), rest.texts[i].c_str());
    }
    mInAttributes = false;
    return true;
  }

 protected:
  // A reader turns a carriage return in an attribute value into a line
  // feed, as it does every line end; written as a character reference it
  // reads back as itself. Only a value can hold one: names cannot.
  using XMLPrinter::Write;
  void Write(const char* data, size_t size) override {
    if (!mInAttributes) return XMLPrinter::Write(data, size);
    for (const char* end = data + size; data < end;) {
      const char* cr = static_cast<const char*>(std::memchr(data, '\r', static_cast<size_t>(end - data)));
      const char* stop = cr ? cr : end;
      if (stop > data) XMLPrinter::Write(data, static_cast<size_t>(stop - data));
      if (!cr) break;
      XMLPrinter::Write("&#xD;", 5);
      data = cr + 1;
    }
  }

 private:
  const IndexRuns& mRuns;
  bool mInAttributes = false;
};

String SerialXMLWrite::GetText() {
  Printer printer(mIndexRuns);
  mDocument->Print(&printer);
  return String(printer.CStr(), static_cast<size_t>(printer.CStrSize()));
}

bool SerialXMLWrite::SaveFile(const String& path) {
  Printer printer(mIndexRuns);
  mDocument->Print(&printer);
  // Written with CR LF line ends on every platform.
  String text = ReplaceAll(String(printer.CStr()), "\n", "\r\n");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    mFileError = tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  return written;
}

void SerialXMLWrite::StepToNextOrParent(const char* name, bool unnamedOnly) {
  XMLElement* next = nullptr;
  if (unnamedOnly) {
    for (next = mCurrent->NextSiblingElement(); next && HasTag(next); next = next->NextSiblingElement()) {
    }
  } else {
    next = name ? mCurrent->NextSiblingElement(name) : mCurrent->NextSiblingElement();
  }
  if (next) {
    mCurrent = next;
    return;
  }
  XMLElement* parent = ParentElement(mCurrent);
  if (!parent) FatalError("Invalid read serialization.");
  mCurrent = parent;
}

namespace {
// A value the reader gives back as the default when it is left out: a zero
// of the other sign compares equal but is not the same value.
template <class T> bool SameValue(const T& value, const T& defaultValue) {
  if constexpr (std::is_floating_point_v<T>)
    return value == defaultValue && std::signbit(value) == std::signbit(defaultValue);
  else
    return value == defaultValue;
}
}  // namespace

template <class T> void SerialXMLWrite::WriteValue(const char* name, const T& value, const T& defaultValue) {
  if (!name || !mCurrent || (mOmitDefaults && SameValue(value, defaultValue))) return;
  mCurrent->SetAttribute(name, value);
}

void SerialXMLWrite::Serialize(const char* name, bool& value, bool defaultValue) {
  WriteValue(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, double& value, double defaultValue) {
  WriteValue(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, float& value, float defaultValue) {
  WriteValue(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, int64_t& value, int64_t defaultValue) {
  WriteValue(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, int& value, int defaultValue) {
  WriteValue(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, short& value, short defaultValue) {
  WriteValue<int>(name, value, defaultValue);
}
void SerialXMLWrite::Serialize(const char* name, uint8_t& value, uint8_t defaultValue) {
  WriteValue<int>(name, value, defaultValue);
}

void SerialXMLWrite::Serialize(const char* name, String& value, const String& defaultValue) {
  if (!name) {  // the element's own tag
    if (value.empty()) FatalError("Cannot write empty value.");
    if (mCurrent) mCurrent->SetName(value.c_str());
    return;
  }
  if (!mCurrent || (mOmitDefaults && value == defaultValue)) return;
  mCurrent->SetAttribute(name, value.c_str());
}

void SerialXMLWrite::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  if (name && mOmitDefaults && value == defaultValue) return;
  const String& text = names.at(value);
  if (!name) {
    if (text.empty()) FatalError("Cannot write empty value.");
    if (mCurrent) mCurrent->SetName(text.c_str());
    return;
  }
  if (mCurrent) mCurrent->SetAttribute(name, text.c_str());
}

template <class T>
void SerialXMLWrite::WriteFlags(const char* name, const StringArray& names, T value, T defaultValue) {
  if (!name) FailedAssertion("attribute");
  if (value == defaultValue || !mCurrent) return;
  constexpr int kBits = sizeof(T) * 8;
  StringArray set;
  for (int i = 0; i < names.size() && (kBits == 32 || i < kBits); ++i) {
    if (value & static_cast<T>(T(1) << (i % kBits))) set.push_back(names[i]);
  }
  mCurrent->SetAttribute(name, Join(set, ",").c_str());
}

void SerialXMLWrite::SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue) {
  WriteFlags(name, names, value, defaultValue);
}
void SerialXMLWrite::SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) {
  WriteFlags(name, names, value, defaultValue);
}

void SerialXMLWrite::Serialize(const char* name, Array<uint8_t>& value) {
  if (!name || !mCurrent || value.empty()) return;
  mCurrent->SetAttribute(name, EncodeBase64(value.data(), static_cast<size_t>(value.size())).c_str());
}

namespace {
// An index attribute's text: decimal for an int, as tinyxml2 writes one.
String IndexText(int value) { return std::to_string(value); }
const String& IndexText(const String& value) { return value; }
}  // namespace

template <class T> void SerialXMLWrite::WriteIndexed(const char* name, const Array<T>& value) {
  if (!name || !mCurrent || value.empty()) return;
  const String first = name + String("0");
  mCurrent->SetAttribute(first.c_str(), IndexText(value[0]).c_str());
  IndexRun& run = mIndexRuns[mCurrent->FindAttribute(first.c_str())];
  run.name = name;
  run.texts.clear();
  run.texts.Reserve(value.size() - 1);
  for (int i = 1; i < value.size(); ++i) run.texts.push_back(IndexText(value[i]));
}

void SerialXMLWrite::ForgetRuns(const XMLElement* element) {
  if (mIndexRuns.empty()) return;
  for (const XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) mIndexRuns.erase(a);
  for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    ForgetRuns(child);
}

void SerialXMLWrite::Serialize(const char* name, Array<int>& value) { WriteIndexed(name, value); }

void SerialXMLWrite::Serialize(const char* name, Array<String>& value) { WriteIndexed(name, value); }

void SerialXMLWrite::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::BeginMember(name, count, array, dynamic);
    return;
  }
  Serial::BeginMember(name, count, array, false);
  if (count <= 0 || !mCurrent) return;
  XMLElement* first = nullptr;
  for (int i = 0; i < count; ++i) {
    XMLElement* element = mDocument->NewElement(NameOr(name));
    mCurrent->InsertEndChild(element);
    if (!first) first = element;
  }
  mCurrent = first;
}

void SerialXMLWrite::NextElement(const char* name, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::NextElement(name, array, dynamic);
    return;
  }
  if (!mCurrent) FatalError("Invalid read serialization.");
  if (!HasTag(mCurrent)) FatalError("Left empty XML element.");
  StepToNextOrParent(name, name == nullptr);
}

void SerialXMLWrite::EndMember(const char* name, bool dynamic) {
  if (dynamic) {
    SerialXML::EndMember(name, dynamic);
    return;
  }
  Serial::EndMember(name, false);
}

void SerialXMLWrite::SerializeOverride(const char* name, bool& flag) {
  // A style property is stored only when it is overridden.
  if (flag || !mCurrent || !name) return;
  if (const XMLAttribute* attribute = mCurrent->FindAttribute(name)) {
    mIndexRuns.erase(attribute);
    mCurrent->DeleteAttribute(name);
  } else if (XMLElement* child = mCurrent->FirstChildElement(name)) {
    ForgetRuns(child);
    mCurrent->DeleteChild(child);
  }
}

}  // namespace TAV
