#include "base/serial/SerialXML.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_set>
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

bool HasTag(const XMLElement* element) { return element->Name() && *element->Name(); }

XMLElement* ParentElement(XMLElement* element) {
  return element && element->Parent() ? element->Parent()->ToElement() : nullptr;
}

// ---- elements with many attributes ----
//
// tinyxml2 checks each attribute it reads against every earlier one of its
// element, so an element with n attributes (an int or text array of n
// entries is n index attributes) takes time in the square of n. Before the
// parse, the attributes of every element with more than kManyAttributes are
// taken out of the text into a side table and the element keeps one marker
// attribute naming its table; the reader finds attributes through the
// table, by hash. The values are decoded by tinyxml2 itself, from one
// scratch document holding each value as the one attribute of an element
// of its own. A start tag the scan does not fully understand is left as it
// is; a name given twice keeps tinyxml2's error (the marker is written
// twice).

constexpr size_t kManyAttributes = 64;
constexpr char kSideMarker[] = "tav-side-attributes";

struct SideTable {
  std::vector<std::pair<String, String>> attributes;  // in document order
  std::unordered_map<std::string_view, size_t> byName;
};

// The tables of one parsed document; the marker's value is "<nonce>:<index>",
// the nonce drawn for each parse, so a marker in the input itself names no
// table.
struct SideTables {
  uint64_t nonce = 0;
  std::vector<std::unique_ptr<SideTable>> tables;
};

std::mutex gSideMutex;
std::unordered_map<const XMLDocument*, std::shared_ptr<const SideTables>>& AllSideTables() {
  static std::unordered_map<const XMLDocument*, std::shared_ptr<const SideTables>> sTables;
  return sTables;
}

void SetSideTables(const XMLDocument* document, std::shared_ptr<const SideTables> tables) {
  std::lock_guard<std::mutex> lock(gSideMutex);
  if (tables)
    AllSideTables()[document] = std::move(tables);
  else
    AllSideTables().erase(document);
}

// The side table of an element, null for an element without one.
const SideTable* SideTableOf(const XMLElement* element) {
  if (!element) return nullptr;
  const XMLAttribute* first = element->FirstAttribute();
  if (!first || std::strcmp(first->Name(), kSideMarker) != 0) return nullptr;
  std::shared_ptr<const SideTables> tables;
  {
    std::lock_guard<std::mutex> lock(gSideMutex);
    auto found = AllSideTables().find(element->GetDocument());
    if (found == AllSideTables().end()) return nullptr;
    tables = found->second;
  }
  uint64_t nonce = 0;
  size_t index = 0;
  const char* text = first->Value();
  const char* end = text + std::strlen(text);
  auto [colon, error] = std::from_chars(text, end, nonce);
  if (error != std::errc() || colon == end || *colon != ':' || nonce != tables->nonce) return nullptr;
  auto [last, indexError] = std::from_chars(colon + 1, end, index);
  if (indexError != std::errc() || last != end || index >= tables->tables.size()) return nullptr;
  // The tables live as long as the document's parse: the reader's own.
  return tables->tables[index].get();
}

// The value of the element's attribute, through its side table when it has
// one; null when there is none.
const char* AttributeValue(const XMLElement* element, const char* name) {
  if (!element || !name) return nullptr;
  if (const SideTable* table = SideTableOf(element)) {
    auto found = table->byName.find(name);
    return found == table->byName.end() ? nullptr : table->attributes[found->second].second.c_str();
  }
  return element->Attribute(name);
}

// Plain ASCII tests: the scan passes every character of the text, and the
// C library's classification is a call per character.
bool IsNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One attribute of a start tag as written: name and raw value, its quote.
struct RawAttribute {
  std::string_view name, value;
  char quote;
};

// Reads the start tag at `at` (just past '<'); false for anything but a
// plain start tag of name="value" pairs. `end` becomes the index of its '>'
// or "/>".
bool ReadStartTag(std::string_view text, size_t at, std::string_view& name, std::vector<RawAttribute>& attributes,
                  size_t& end) {
  attributes.clear();
  size_t p = at;
  if (p >= text.size() || !IsNameStart(text[p])) return false;
  while (p < text.size() && IsNameChar(text[p])) ++p;
  name = text.substr(at, p - at);
  for (;;) {
    const size_t before = p;
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p >= text.size()) return false;
    if (text[p] == '>' || (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>')) {
      end = p;
      return true;
    }
    if (p == before || !IsNameStart(text[p])) return false;
    const size_t nameAt = p;
    while (p < text.size() && IsNameChar(text[p])) ++p;
    const std::string_view attributeName = text.substr(nameAt, p - nameAt);
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') return false;
    ++p;
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return false;
    const char quote = text[p];
    const size_t close = text.find(quote, p + 1);
    if (close == std::string_view::npos) return false;
    attributes.push_back({attributeName, text.substr(p + 1, close - p - 1), quote});
    p = close + 1;
  }
}

// The text with the attributes of every element that has many moved into
// side tables; none when no element has many, or the values do not decode.
std::optional<String> TakeManyAttributes(std::string_view text, SideTables& tables) {
  String out;
  String scratch;
  std::vector<std::vector<RawAttribute>> taken;
  std::vector<RawAttribute> attributes;
  size_t copied = 0;
  auto skipTo = [&](size_t from, std::string_view close) {
    const size_t found = text.find(close, from);
    return found == std::string_view::npos ? text.size() : found + close.size();
  };
  for (size_t at = text.find('<'); at != std::string_view::npos && at < text.size(); at = text.find('<', at)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      at = skipTo(at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at = skipTo(at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      at = skipTo(at + 2, "?>");
    } else if (rest.starts_with("<!") || rest.starts_with("</")) {
      at = skipTo(at + 2, ">");
    } else {
      std::string_view name;
      size_t end = 0;
      if (!ReadStartTag(text, at + 1, name, attributes, end)) {
        ++at;
        continue;
      }
      if (attributes.size() > kManyAttributes) {
        std::unordered_set<std::string_view> names;
        bool twice = false;
        for (const RawAttribute& attribute : attributes) twice = !names.insert(attribute.name).second || twice;
        const String marker =
            String(kSideMarker) + "=\"" + std::to_string(tables.nonce) + ":" + std::to_string(taken.size()) + "\"";
        out.append(text.substr(copied, at + 1 - copied));
        out.append(name);
        out += " " + marker;
        if (twice) out += " " + marker;
        // Line numbers after the tag stay as they were.
        for (size_t c = at; c < end; ++c)
          if (text[c] == '\n') out += '\n';
        copied = end;
        taken.push_back(attributes);
      }
      at = end;
    }
  }
  if (taken.empty()) return std::nullopt;
  out.append(text.substr(copied));
  // Every value as the one attribute of a scratch element, in order.
  scratch = "<s>";
  for (const auto& element : taken)
    for (const RawAttribute& attribute : element) {
      scratch += attribute.quote == '"' ? "<a v=\"" : "<a v='";
      scratch.append(attribute.value);
      scratch += attribute.quote == '"' ? "\"/>" : "'/>";
    }
  scratch += "</s>";
  XMLDocument values(true, tinyxml2::PRESERVE_WHITESPACE);
  values.Parse(scratch.data(), scratch.size());
  if (values.Error()) return std::nullopt;
  const XMLElement* value = values.RootElement() ? values.RootElement()->FirstChildElement() : nullptr;
  for (const auto& element : taken) {
    auto table = std::make_unique<SideTable>();
    table->attributes.reserve(element.size());
    for (const RawAttribute& attribute : element) {
      const char* decoded = value ? value->Attribute("v") : nullptr;
      if (!decoded) return std::nullopt;
      table->attributes.emplace_back(String(attribute.name), String(decoded));
      value = value->NextSiblingElement();
    }
    for (size_t i = 0; i < table->attributes.size(); ++i) table->byName.emplace(table->attributes[i].first, i);
    tables.tables.push_back(std::move(table));
  }
  return out;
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

SerialXML::SerialXML() : mDocument(new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE)) { mTextBased = true; }

SerialXML::~SerialXML() {
  SetSideTables(mDocument, nullptr);
  delete mDocument;
}

void SerialXML::LoadFile(const String& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    SetSideTables(mDocument, nullptr);
    mDocument->Clear();
    mFileError = tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    mCurrent = nullptr;
    mCursorElement = nullptr;
    return;
  }
  String text;
  char buffer[65536];
  for (size_t got = 0; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  // A file parses as its text does.
  Parse(text);
}

void SerialXML::Parse(const String& text) {
  mFileError = 0;
  mCursorElement = nullptr;
  auto tables = std::make_shared<SideTables>();
  tables->nonce = std::random_device()();
  tables->nonce = tables->nonce << 32 | std::random_device()();
  std::optional<String> rewritten = TakeManyAttributes(text, *tables);
  SetSideTables(mDocument, rewritten ? tables : nullptr);
  const String& parsed = rewritten ? *rewritten : text;
  mDocument->Parse(parsed.data(), parsed.size());
  mCurrent = mDocument->FirstChildElement();
}

class SerialXML::Printer : public tinyxml2::XMLPrinter {
 public:
  explicit Printer(const IndexRuns& runs) : XMLPrinter(nullptr, false), mRuns(runs) {}

  bool VisitEnter(const XMLElement& element, const XMLAttribute* attribute) override {
    const XMLElement* parent = element.Parent() ? element.Parent()->ToElement() : nullptr;
    OpenElement(element.Name(), parent ? CompactMode(*parent) : false);
    // A parsed element with many attributes prints those of its side table.
    if (const SideTable* side = SideTableOf(&element)) {
      for (const auto& [name, value] : side->attributes) PushAttribute(name.c_str(), value.c_str());
      attribute = attribute->Next();
    }
    for (; attribute; attribute = attribute->Next()) {
      PushAttribute(attribute->Name(), attribute->Value());
      auto run = mRuns.find(attribute);
      if (run == mRuns.end()) continue;
      const IndexRun& rest = run->second;
      for (int i = 0; i < rest.texts.size(); ++i)
        PushAttribute((rest.name + std::to_string(i + 1)).c_str(), rest.texts[i].c_str());
    }
    return true;
  }

 private:
  const IndexRuns& mRuns;
};

String SerialXML::GetText() {
  Printer printer(mIndexRuns);
  mDocument->Print(&printer);
  return String(printer.CStr(), static_cast<size_t>(printer.CStrSize()));
}

bool SerialXML::SaveFile(const String& path) {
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

bool SerialXML::HasError() const { return mFileError != 0 || mDocument->Error() || !mError.empty(); }

String SerialXML::GetError() const {
  if (mFileError != 0) return String(XMLDocument::ErrorIDToName(static_cast<tinyxml2::XMLError>(mFileError))) + ": ";
  if (mDocument->Error()) {
    const char* detail = mDocument->ErrorStr();
    String error = String(mDocument->ErrorName()) + ": " + (detail ? detail : "");
    // tinyxml2's own text does not say how deep is too deep.
    if (mDocument->ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED)
      error += " The reader's limit is " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH) + " nested elements.";
    return error;
  }
  return mError;
}

void SerialXML::StepToNextOrParent(const char* name, bool unnamedOnly) {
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

SerialXMLRead::SerialXMLRead() {
  mReading = true;
  mParenting = true;
}

SerialXMLRead::SerialXMLRead(const String& path) : SerialXMLRead() { LoadFile(path); }

void SerialXMLRead::FollowCurrent() {
  if (mCursorElement == mCurrent) return;
  mCursorElement = mCurrent;
  mCursor = mCurrent ? mCurrent->FirstAttribute() : nullptr;
  mCursorSide = mCursor && std::strcmp(mCursor->Name(), kSideMarker) == 0 ? SideTableOf(mCurrent) : nullptr;
}

const char* SerialXMLRead::AttributeText(const char* name) {
  if (!mCurrent || !name) return nullptr;
  FollowCurrent();
  if (mCursorSide) return AttributeValue(mCurrent, name);
  const XMLAttribute* found = mCursor;
  if (!found || std::strcmp(found->Name(), name) != 0) {
    found = mCurrent->FindAttribute(name);
    if (!found) return nullptr;  // a default left out: the cursor stays
  }
  mCursor = found->Next();
  return found->Value();
}

namespace {
template <class T, class Query> void ReadAttribute(const char* text, T& value, T defaultValue, Query query) {
  if (!text || !query(text, value)) value = defaultValue;
}

// A number in the one plain form our writer gives it: an optional minus,
// digits, for a floating kind an optional fraction and exponent, and nothing
// else. tinyxml2 reads numbers with sscanf, which is slow; on this form the
// correctly rounded conversion gives exactly what sscanf gives, so any other
// text (spaces, a plus sign, hexadecimal, words, trailing characters, values
// out of range) is left to tinyxml2. An integer takes at most 9 digits (18
// for a 64-bit one), so it cannot overflow.
template <class T> bool PlainNumber(const char* text, T& value) {
  const char* p = text;
  if (*p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  const ptrdiff_t count = p - digits;
  if (count == 0) return false;
  if constexpr (std::is_integral_v<T>) {
    if (*p || count > (sizeof(T) > 4 ? 18 : 9)) return false;
  } else {
    if (*p == '.') {
      const char* fraction = ++p;
      while (*p >= '0' && *p <= '9') ++p;
      if (p == fraction) return false;
    }
    if (*p == 'e' || *p == 'E') {
      ++p;
      if (*p == '-' || *p == '+') ++p;
      const char* exponent = p;
      while (*p >= '0' && *p <= '9') ++p;
      if (p == exponent) return false;
    }
    if (*p) return false;
  }
  T read{};
  // from_chars takes no plus sign: the exponent's is skipped above only.
  auto [end, error] = std::from_chars(text, p, read);
  if (error != std::errc() || end != p) return false;
  value = read;
  return true;
}

// tinyxml2's conversion with the plain form read first.
bool QueryInt(const char* text, int& value) { return PlainNumber(text, value) || tinyxml2::XMLUtil::ToInt(text, &value); }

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
  IndexedAttributes(const XMLElement* element, const char* name, const void* side, const XMLAttribute* first)
      : mElement(element), mSide(static_cast<const SideTable*>(side)), mKey(name), mFirst(first) {
    mNameLength = mKey.size();
  }
  const char* Next() {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), mIndex++);
    mKey.resize(mNameLength);
    mKey.append(digits, end);
    if (mSide) return AttributeValue(mElement, mKey.c_str());
    const XMLAttribute* next = mPrevious ? mPrevious->Next() : mFirst;
    if (!next || std::strcmp(next->Name(), mKey.c_str()) != 0) next = mElement->FindAttribute(mKey.c_str());
    if (next) mLastFound = next;
    mPrevious = next;
    return next ? next->Value() : nullptr;
  }
  // The last index attribute found, null when there was none.
  const XMLAttribute* LastFound() const { return mLastFound; }

 private:
  const XMLElement* mElement;
  const SideTable* mSide;
  String mKey;
  size_t mNameLength = 0;
  const XMLAttribute* mFirst;
  int mIndex = 0;
  const XMLAttribute* mPrevious = nullptr;
  const XMLAttribute* mLastFound = nullptr;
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
    value = mCurrent && mCurrent->Name() ? mCurrent->Name() : defaultValue;
    return;
  }
  const char* text = AttributeText(name);
  value = text ? String(text) : defaultValue;
}

void SerialXMLRead::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  const char* text = name ? AttributeText(name) : (mCurrent ? mCurrent->Name() : nullptr);
  value = defaultValue;
  if (!text || !*text) return;
  int index = ArrayIndexOf(names, text);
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
  for (const String& token : Split(text, ",")) {
    int index = ArrayIndexOf(names, token);
    if (index < 0) {
      Log(0, Level::Verbose, String("Unknown XML flag constant for '") + name + "': " + token + ".");
    } else if (kBits == 32 || index < kBits) {
      value |= static_cast<T>(T(1) << (index % kBits));
    }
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
  if (!mCurrent || !name) return;
  FollowCurrent();
  IndexedAttributes indices(mCurrent, name, mCursorSide, mCursor);
  for (const char* text = indices.Next(); text; text = indices.Next()) {
    int number = 0;
    if (!QueryInt(text, number)) break;
    value.push_back(number);
  }
  if (indices.LastFound()) mCursor = indices.LastFound()->Next();
}

void SerialXMLRead::Serialize(const char* name, Array<String>& value) {
  value.clear();
  if (!mCurrent || !name) return;
  FollowCurrent();
  IndexedAttributes indices(mCurrent, name, mCursorSide, mCursor);
  for (const char* text = indices.Next(); text; text = indices.Next()) value.push_back(text);
  if (indices.LastFound()) mCursor = indices.LastFound()->Next();
}

void SerialXMLRead::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::BeginMember(name, count, array, dynamic);
    return;
  }
  Serial::BeginMember(name, count, array, false);
  XMLElement* first = nullptr;
  uint64_t found = 0;
  if (mCurrent) {
    first = name ? mCurrent->FirstChildElement(name) : mCurrent->FirstChildElement();
    for (XMLElement* e = first; e; e = name ? e->NextSiblingElement(name) : e->NextSiblingElement()) ++found;
  }
  if (found > kMaxSerialBytes || (!array && found > 1)) {
    Log(0, Level::Error, String("Invalid count value for ") + NameOr(name) + ": " + std::to_string(found));
    count = 0;
    return;
  }
  count = static_cast<int>(found);
  if (first) mCurrent = first;
}

void SerialXMLRead::NextElement(const char* name, bool array, bool dynamic) {
  if (dynamic) {
    SerialXML::NextElement(name, array, dynamic);
    return;
  }
  if (!mCurrent) FatalError("Invalid read serialization.");
  StepToNextOrParent(name, false);
}

void SerialXMLRead::EndMember(const char* name, bool dynamic) {
  if (dynamic) {
    SerialXML::EndMember(name, dynamic);
    return;
  }
  Serial::EndMember(name, false);
}

void SerialXMLRead::AbandonMember(const char* name, bool dynamic) {
  // A refused member has made its first element current: go back above it.
  if (dynamic && !mOuterMissing) {
    XMLElement* outer = ParentElement(mCurrent);
    if (XMLElement* owner = ParentElement(outer)) mCurrent = owner;
    Serial::EndMember(name, false);
    Serial::EndMember(name, false);
    return;
  }
  if (dynamic) {
    mOuterMissing = false;
  } else if (mCurrent && name && mCurrent->Name() && String(mCurrent->Name()) == name) {
    if (XMLElement* owner = ParentElement(mCurrent)) mCurrent = owner;
  }
  Serial::EndMember(name, false);
}

void SerialXMLRead::SerializeOverride(const char* name, bool& flag) {
  flag = mCurrent && name && (AttributeValue(mCurrent, name) || mCurrent->FirstChildElement(name));
}

// ---- writer ----

SerialXMLWrite::SerialXMLWrite() {
  mOmitDefaults = true;
  mLendsPointers = true;
  mDocument->InsertEndChild(mDocument->NewDeclaration());
  mCurrent = mDocument->NewElement("Root");
  mDocument->InsertEndChild(mCurrent);
}

template <class T> void SerialXMLWrite::WriteValue(const char* name, const T& value, const T& defaultValue) {
  if (!name || !mCurrent || (mOmitDefaults && value == defaultValue)) return;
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
