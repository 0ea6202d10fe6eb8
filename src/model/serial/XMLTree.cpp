#include "base/serial/XMLTree.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <unordered_set>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TAV {

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// ---- the scan ----

// Character classes as tinyxml2 has them in the C locale: blanks are
// isspace's; a name starts with a letter, '_', ':' or any byte of a
// multi-byte character and goes on with those, digits, '.' and '-'.
enum : uint8_t { kBlank = 1, kNameStart = 2, kNameChar = 4 };
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
      classes[c] |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') classes[c] |= kNameChar;
    if (c == ' ' || (c >= '\t' && c <= '\r')) classes[c] |= kBlank;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();
bool Is(char c, uint8_t kind) { return (kClasses[static_cast<unsigned char>(c)] & kind) != 0; }
char* SkipBlanks(char* p) {
  while (Is(*p, kBlank)) ++p;
  return p;
}
char* SkipNameChars(char* p) {
  while (Is(*p, kNameChar)) ++p;
  return p;
}

// The scan's copy of the text ends with a zero and this many more, so that
// a search may read a block of 16 bytes from anywhere up to that zero.
constexpr size_t kPadding = 16;

// The first byte from `p` on that is `a`, `b`, `c` or a zero; the text holds
// no zero before its end, so the search stops there at the latest. Sixteen
// bytes at a time: attribute values and the indentation between elements
// are most of a document.
char* FindStop(char* p, char a, char b, char c) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c), zero = _mm_setzero_si128();
  for (;; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                                      _mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, zero)));
    if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#else
  while (*p != a && *p != b && *p != c && *p != '\0') ++p;
  return p;
#endif
}

// Up to this many attributes a start tag is checked for a name given twice,
// and an element searched, one attribute after another; beyond, by hash.
constexpr int kLinearAttributes = 32;

// The slots of the hash table of an element of `count` attributes.
size_t TableSize(int count) {
  size_t size = 1;
  while (size < 2 * static_cast<size_t>(count)) size <<= 1;
  return size;
}

// FNV-1a, its high bits folded in, as the table takes the low ones.
size_t HashName(const char* name, size_t length) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * 0x100000001b3ull;
  return static_cast<size_t>(hash ^ (hash >> 29));
}

// tinyxml2 counts the document as one level of nesting and refuses the
// content of an element at its limit; the scan leaves a document that comes
// near it to tinyxml2, whose error names the limit.
constexpr size_t kScanDepth = TINYXML2_MAX_ELEMENT_DEPTH - 3;

// A character reference in its plain form: "&#" and 1 to 7 decimal digits,
// or "&#x" and 1 to 6 hexadecimal ones, then ";", for a character from 1 to
// 0x1FFFFF (what tinyxml2 writes as UTF-8). Its code, and its length in
// `length`; 0 for any other form, which is left to tinyxml2.
uint32_t PlainReference(const char* p, const char* end, size_t& length) {
  const bool hex = end - p > 2 && p[2] == 'x';
  const char* digits = p + (hex ? 3 : 2);
  const size_t most = hex ? 6 : 7;
  const char* limit = end - digits > static_cast<ptrdiff_t>(most) ? digits + most + 1 : end;
  const char* semicolon = static_cast<const char*>(std::memchr(digits, ';', static_cast<size_t>(limit - digits)));
  if (!semicolon || semicolon == digits) return 0;
  uint32_t code = 0;
  auto [last, error] = std::from_chars(digits, semicolon, code, hex ? 16 : 10);
  if (error != std::errc() || last != semicolon || code > 0x1FFFFF) return 0;
  length = static_cast<size_t>(semicolon + 1 - p);
  return code;
}

// The code as UTF-8 at `out`, as tinyxml2 writes it; the end of what was written.
char* WriteUTF8(uint32_t code, char* out) {
  static constexpr uint8_t kLead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
  const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  for (int i = length - 1; i > 0; --i) {
    out[i] = static_cast<char>((code | 0x80) & 0xBF);
    code >>= 6;
  }
  out[0] = static_cast<char>(code | kLead[length]);
  return out + length;
}

struct NamedEntity {
  std::string_view name;
  char value;
};
constexpr NamedEntity kEntities[] = {{"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};

// Decodes an attribute value in place as tinyxml2 does: CR LF, LF CR and a
// lone CR become LF, the five named entities and character references
// their characters, and any other '&' is stepped over. Nothing decoded is
// longer than its source. The new end; null when a reference is left to
// tinyxml2.
char* DecodeValue(char* p, char* end) {
  char* out = p;
  while (p < end) {
    const char c = *p;
    if (c == '\r' || c == '\n') {
      const char pair = c == '\r' ? '\n' : '\r';
      p += end - p > 1 && p[1] == pair ? 2 : 1;
      *out++ = '\n';
    } else if (c != '&') {
      *out++ = *p++;
    } else if (end - p > 1 && p[1] == '#') {
      size_t length = 0;
      const uint32_t code = PlainReference(p, end, length);
      if (code == 0) return nullptr;
      out = WriteUTF8(code, out);
      p += length;
    } else {
      const NamedEntity* found = nullptr;
      for (const NamedEntity& entity : kEntities) {
        const size_t size = entity.name.size();
        if (static_cast<size_t>(end - p) > size + 1 && std::string_view(p + 1, size) == entity.name &&
            p[size + 1] == ';') {
          found = &entity;
          break;
        }
      }
      if (found) {
        *out++ = found->value;
        p += found->name.size() + 2;
      } else {
        // tinyxml2 steps over any other '&' without writing it: what the
        // buffer holds there stays, the '&' itself unless an entity before
        // it in the value was shortened.
        ++out;
        ++p;
      }
    }
  }
  return out;
}

char* SkipPast(char* from, const char* close) {
  char* found = std::strstr(from, close);
  return found ? found + std::strlen(close) : nullptr;
}

// ---- the full parse ----
//
// What the scan leaves goes to tinyxml2. It checks each attribute it reads
// against every earlier one of its element, so an element with n attributes
// (an int or text array of n entries is n index attributes) takes time in
// the square of n. Before its parse, the attributes of every element with
// more than kManyAttributes are taken out of the text into a side table and
// the element keeps one marker attribute naming its table, whose
// attributes are copied in its place. The values are decoded by tinyxml2 itself, from one
// scratch document holding each value as the one attribute of an element
// of its own. A start tag the scan does not fully understand is left as it
// is; a name given twice keeps tinyxml2's error (the marker is written
// twice).

constexpr size_t kManyAttributes = 64;
constexpr char kSideMarker[] = "tav-side-attributes";

struct SideTable {
  std::vector<std::pair<String, String>> attributes;  // in document order
};

// The tables of one parsed document; the marker's value is "<nonce>:<index>",
// the nonce drawn for each parse, so a marker in the input itself names no
// table.
struct SideTables {
  uint64_t nonce = 0;
  std::vector<std::unique_ptr<SideTable>> tables;
};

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
  if (p >= text.size() || !Is(text[p], kNameStart)) return false;
  while (p < text.size() && Is(text[p], kNameChar)) ++p;
  name = text.substr(at, p - at);
  for (;;) {
    const size_t before = p;
    while (p < text.size() && Is(text[p], kBlank)) ++p;
    if (p >= text.size()) return false;
    if (text[p] == '>' || (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>')) {
      end = p;
      return true;
    }
    if (p == before || !Is(text[p], kNameStart)) return false;
    const size_t nameAt = p;
    while (p < text.size() && Is(text[p], kNameChar)) ++p;
    const std::string_view attributeName = text.substr(nameAt, p - nameAt);
    while (p < text.size() && Is(text[p], kBlank)) ++p;
    if (p >= text.size() || text[p] != '=') return false;
    ++p;
    while (p < text.size() && Is(text[p], kBlank)) ++p;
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
    tables.tables.push_back(std::move(table));
  }
  return out;
}

// The side table named by the element's marker, null for an element without one.
const SideTable* SideTableOf(const XMLElement* element, const SideTables& tables) {
  const XMLAttribute* first = element->FirstAttribute();
  if (!first || std::strcmp(first->Name(), kSideMarker) != 0) return nullptr;
  uint64_t nonce = 0;
  size_t index = 0;
  const char* text = first->Value();
  const char* end = text + std::strlen(text);
  auto [colon, error] = std::from_chars(text, end, nonce);
  if (error != std::errc() || colon == end || *colon != ':' || nonce != tables.nonce) return nullptr;
  auto [last, indexError] = std::from_chars(colon + 1, end, index);
  if (indexError != std::errc() || last != end || index >= tables.tables.size()) return nullptr;
  return tables.tables[index].get();
}

}  // namespace

XMLTree::XMLTree() = default;
XMLTree::~XMLTree() = default;

void XMLTree::Clear() {
  mText.clear();
  mElements.clear();
  mAttributes.clear();
  mLastChild.clear();
  mLastTop = kNone;
  mError.clear();
  mSlots.clear();
  mOpen.clear();
}

bool XMLTree::Parse(std::string_view text) { return Scan(text) || ParseFully(text); }

bool XMLTree::EndAttributes(int element) {
  Element& e = mElements[element];
  e.attributeCount = static_cast<int>(mAttributes.size()) - e.firstAttribute;
  const int first = e.firstAttribute, end = first + e.attributeCount;
  // The element's name ends with its zero by now, as do its attributes'.
  if (e.parent != kNone) mElements[e.parent].childBits |= NameBit(Name(element));
  uint64_t nameBits = 0, lengthBits = 0;
  if (e.attributeCount <= kLinearAttributes) {
    // A name can only be given twice where its bit was set by an earlier
    // one: only such a name is compared with the names before it.
    for (int a = first; a < end; ++a) {
      const Attribute& attribute = mAttributes[a];
      const char* name = Text(attribute.name);
      const uint64_t bit = LengthBit(name, attribute.nameLength);
      if (lengthBits & bit)
        for (int b = first; b < a; ++b)
          if (AttributeIs(b, name, attribute.nameLength)) return false;
      lengthBits |= bit;
      nameBits |= NameBit(name);
    }
    e.attributeBits = nameBits;
    e.lengthBits = lengthBits;
    return true;
  }
  for (int a = first; a < end; ++a) {
    const char* name = AttributeName(a);
    nameBits |= NameBit(name);
    lengthBits |= LengthBit(name, mAttributes[a].nameLength);
  }
  e.attributeBits = nameBits;
  e.lengthBits = lengthBits;
  const size_t size = TableSize(e.attributeCount), mask = size - 1;
  e.table = static_cast<int>(mSlots.size());
  mSlots.resize(mSlots.size() + size, kNone);
  int* slots = mSlots.data() + e.table;
  for (int a = first; a < end; ++a) {
    const char* name = AttributeName(a);
    const size_t length = mAttributes[a].nameLength;
    size_t slot = HashName(name, length) & mask;
    for (; slots[slot] != kNone; slot = (slot + 1) & mask)
      if (AttributeIs(slots[slot], name, length)) return false;
    slots[slot] = a;
  }
  return true;
}

int XMLTree::AddElement(size_t name, size_t nameLength, int parent) {
  const int index = static_cast<int>(mElements.size());
  Element& element = mElements.emplace_back();
  element.name = name;
  element.nameLength = static_cast<uint32_t>(nameLength);
  element.parent = parent;
  mLastChild.push_back(kNone);
  int& last = parent == kNone ? mLastTop : mLastChild[parent];
  if (last != kNone)
    mElements[last].nextSibling = index;
  else if (parent != kNone)
    mElements[parent].firstChild = index;
  last = index;
  return index;
}

bool XMLTree::Scan(std::string_view text) {
  Clear();
  // A zero character ends tinyxml2's text early; such text is left to it.
  if (text.size() >= INT_MAX || std::memchr(text.data(), 0, text.size())) return false;
  auto leave = [this] {
    Clear();
    return false;
  };
  mText.reserve(text.size() + 1 + kPadding);
  mText.assign(text.data(), text.size());
  mText.append(1 + kPadding, '\0');
  // Room for the elements and attributes of a typical stored document, so
  // that the arrays are not copied as they grow: a stored object is an
  // element of a few dozen characters, an attribute some fifteen. Pages of
  // the room left unused are never touched; a guess past some megabytes
  // (a huge text that may hold no element at all) is left to growth.
  const size_t elements = std::min<size_t>(text.size() / 64, size_t(1) << 18);
  mElements.reserve(elements);
  mLastChild.reserve(elements);
  mAttributes.reserve(std::min<size_t>(text.size() / 16, size_t(1) << 20));
  char* const begin = mText.data();
  char* const end = begin + text.size();
  char* p = SkipBlanks(begin);
  if (std::string_view(p, static_cast<size_t>(end - p)).starts_with("\xEF\xBB\xBF")) p += 3;
  if (p == end) return leave();  // an empty document
  // Declarations may only come first in the document.
  bool declarationsOnly = true;
  for (;;) {
    const bool top = mOpen.empty();
    if (top) {
      p = SkipBlanks(p);
      if (p == end) break;
    } else {
      // Inside an element its text is passed over: up to the next markup.
      p = FindStop(p, '<', '<', '<');
      if (p == end) return leave();
    }
    if (*p != '<') {  // text at document level, up to the next markup
      p = std::strchr(p, '<');
      if (!p) return leave();
      declarationsOnly = false;
      continue;
    }
    if (p[1] == '?') {
      if (!top || !declarationsOnly) return leave();
      p = SkipPast(p + 2, "?>");
      if (!p) return leave();
      continue;
    }
    declarationsOnly = declarationsOnly && !top;
    if (p[1] == '!') {
      const std::string_view rest(p, static_cast<size_t>(end - p));
      if (rest.starts_with("<!--"))
        p = SkipPast(p + 4, "-->");
      else if (rest.starts_with("<![CDATA["))
        p = SkipPast(p + 9, "]]>");
      else
        p = SkipPast(p + 2, ">");
      if (!p) return leave();
      continue;
    }
    char* q = SkipBlanks(p + 1);
    if (*q == '/') {  // an end tag: "</name>", blanks allowed before '>'
      char* name = q + 1;
      if (top || !Is(*name, kNameStart)) return leave();
      char* nameEnd = SkipNameChars(name + 1);
      q = SkipBlanks(nameEnd);
      const size_t length = static_cast<size_t>(nameEnd - name);
      const Element& open = mElements[mOpen.back()];
      if (*q != '>' || open.nameLength != length || !SameBytes(Text(open.name), name, length)) return leave();
      mOpen.pop_back();
      p = q + 1;
      continue;
    }
    if (!Is(*q, kNameStart)) return leave();
    char* nameEnd = SkipNameChars(q + 1);
    const int element =
        AddElement(static_cast<size_t>(q - begin), static_cast<size_t>(nameEnd - q), top ? kNone : mOpen.back());
    const int firstAttribute = static_cast<int>(mAttributes.size());
    mElements[element].firstAttribute = firstAttribute;
    q = nameEnd;
    bool closed = false;
    // The name bits of the attributes, taken while each name is at hand; a
    // name given twice among the first kLinearAttributes is found here,
    // among more by EndAttributes.
    uint64_t nameBits = 0, lengthBits = 0;
    // The length bit of each of those first attributes: a name is compared
    // only with the earlier ones of its bit.
    uint8_t bitOf[kLinearAttributes];
    for (;;) {
      q = SkipBlanks(q);
      if (*q == '>') {
        ++q;
        break;
      }
      if (*q == '/' && q[1] == '>') {
        q += 2;
        closed = true;
        break;
      }
      if (!Is(*q, kNameStart)) return leave();
      char* attributeName = q;
      char* attributeEnd = SkipNameChars(q + 1);
      q = attributeEnd;
      if (*q != '=') {
        q = SkipBlanks(q);
        if (*q != '=') return leave();
      }
      ++q;
      if (*q != '"' && *q != '\'') q = SkipBlanks(q);
      const char quote = *q;
      if (quote != '"' && quote != '\'') return leave();
      char* value = q + 1;
      // The value ends at its quote; a line end or reference in it is decoded.
      char* close = FindStop(value, quote, '&', '\r');
      char* valueEnd = close;
      if (*close != quote) {
        if (close == end) return leave();
        close = FindStop(close, quote, quote, quote);
        if (close == end) return leave();
        valueEnd = DecodeValue(value, close);
        if (!valueEnd) return leave();
      }
      // Both ends are behind the scan now: each name and value ends with a zero.
      *attributeEnd = '\0';
      *valueEnd = '\0';
      const size_t nameLength = static_cast<size_t>(attributeEnd - attributeName);
      const unsigned bit = LengthBitIndex(attributeName, nameLength);
      const uint64_t lengthBit = uint64_t(1) << bit;
      const int position = static_cast<int>(mAttributes.size()) - firstAttribute;
      if (position < kLinearAttributes) {
        // A name given twice is tinyxml2's error; a name can only be given
        // twice where its bit was set by an earlier one.
        if (lengthBits & lengthBit)
          for (int b = 0; b < position; ++b)
            if (bitOf[b] == bit && AttributeIs(firstAttribute + b, attributeName, nameLength)) return leave();
        bitOf[position] = static_cast<uint8_t>(bit);
      }
      lengthBits |= lengthBit;
      nameBits |= NameBit(attributeName);
      Attribute& attribute = mAttributes.emplace_back();
      attribute.name = static_cast<size_t>(attributeName - begin);
      attribute.value = static_cast<size_t>(value - begin);
      attribute.nameLength = static_cast<uint32_t>(nameLength);
      attribute.valueLength = static_cast<uint32_t>(valueEnd - value);
      q = close + 1;
    }
    *nameEnd = '\0';
    Element& e = mElements[element];
    e.attributeCount = static_cast<int>(mAttributes.size()) - firstAttribute;
    if (e.attributeCount <= kLinearAttributes) {
      e.attributeBits = nameBits;
      e.lengthBits = lengthBits;
      if (e.parent != kNone) mElements[e.parent].childBits |= NameBit(begin + e.name);
    } else if (!EndAttributes(element)) {
      return leave();
    }
    if (!closed) {
      if (mOpen.size() >= kScanDepth) return leave();
      mOpen.push_back(element);
    }
    p = q;
  }
  if (!mOpen.empty()) return leave();
  return true;
}

bool XMLTree::ParseFully(std::string_view text) {
  Clear();
  SideTables tables;
  tables.nonce = std::random_device()();
  tables.nonce = tables.nonce << 32 | std::random_device()();
  std::optional<String> rewritten = TakeManyAttributes(text, tables);
  const std::string_view parsed = rewritten ? std::string_view(*rewritten) : text;
  XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  document.Parse(parsed.data(), parsed.size());
  if (document.Error()) {
    const char* detail = document.ErrorStr();
    mError = String(document.ErrorName()) + ": " + (detail ? detail : "");
    // tinyxml2's own text does not say how deep is too deep.
    if (document.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED)
      mError += " The reader's limit is " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH) + " nested elements.";
    return false;
  }
  // Copies the elements of a parsed tinyxml2 document, those with many
  // attributes from their side tables.
  struct Copier {
    XMLTree& tree;
    const SideTables& tables;

    size_t Keep(const char* text, size_t length) {
      const size_t at = tree.mText.size();
      tree.mText.append(text, length);
      tree.mText.push_back('\0');
      return at;
    }
    void Attribute(const char* name, const char* value) {
      XMLTree::Attribute& attribute = tree.mAttributes.emplace_back();
      attribute.nameLength = static_cast<uint32_t>(std::strlen(name));
      attribute.valueLength = static_cast<uint32_t>(std::strlen(value));
      attribute.name = Keep(name, attribute.nameLength);
      attribute.value = Keep(value, attribute.valueLength);
    }
    void Copy(const XMLElement* element, int parent) {
      const size_t length = std::strlen(element->Name());
      const int index = tree.AddElement(Keep(element->Name(), length), length, parent);
      tree.mElements[index].firstAttribute = static_cast<int>(tree.mAttributes.size());
      const XMLAttribute* attribute = element->FirstAttribute();
      if (const SideTable* side = SideTableOf(element, tables)) {
        for (const auto& [name, value] : side->attributes) Attribute(name.c_str(), value.c_str());
        attribute = attribute->Next();
      }
      for (; attribute; attribute = attribute->Next()) Attribute(attribute->Name(), attribute->Value());
      tree.EndAttributes(index);
      for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        Copy(child, index);
    }
  };
  Copier copier{*this, tables};
  for (const XMLElement* element = document.FirstChildElement(); element; element = element->NextSiblingElement())
    copier.Copy(element, kNone);
  return true;
}

int XMLTree::FindAttribute(int element, const char* name) const {
  if (!(mElements[element].attributeBits & NameBit(name))) return kNone;
  return FindAttribute(element, name, std::strlen(name));
}

int XMLTree::FindAttribute(int element, const char* name, size_t length) const {
  const Element& e = mElements[element];
  if (length == 0 || !(e.lengthBits & LengthBit(name, length))) return kNone;
  if (e.table == kNone) {
    for (int a = e.firstAttribute; a < e.firstAttribute + e.attributeCount; ++a)
      if (AttributeIs(a, name, length)) return a;
    return kNone;
  }
  const size_t mask = TableSize(e.attributeCount) - 1;
  for (size_t slot = HashName(name, length) & mask;; slot = (slot + 1) & mask) {
    const int a = mSlots[static_cast<size_t>(e.table) + slot];
    if (a == kNone || AttributeIs(a, name, length)) return a;
  }
}

int XMLTree::FindIndexed(int element, std::string_view prefix, int index, int hint) const {
  char digits[16];
  const auto [digitsEnd, error] = std::to_chars(digits, digits + sizeof(digits), index);
  const size_t count = static_cast<size_t>(digitsEnd - digits), length = prefix.size() + count;
  // Most often at the hint: compared in its two parts.
  const Element& e = mElements[element];
  if (hint >= e.firstAttribute && hint < e.firstAttribute + e.attributeCount) {
    const Attribute& a = mAttributes[hint];
    const char* name = Text(a.name);
    if (a.nameLength == length && SameBytes(name, prefix.data(), prefix.size()) &&
        SameBytes(name + prefix.size(), digits, count))
      return hint;
  }
  // Elsewhere, most often nowhere (the index after the last): its length
  // bit, from the two parts, rules that out without a search.
  const char first = prefix.empty() ? digits[0] : prefix[0];
  const char before = count > 1 ? digits[count - 2] : prefix.empty() ? '\0' : prefix.back();
  if (!(e.lengthBits & uint64_t(1) << LengthBitIndex(length, first, before, digits[count - 1]))) return kNone;
  // The name put together on the stack; a long prefix in a string.
  char buffer[80];
  String longName;
  char* name = buffer;
  if (length > sizeof(buffer)) {
    longName.resize(length);
    name = longName.data();
  }
  std::memcpy(name, prefix.data(), prefix.size());
  std::memcpy(name + prefix.size(), digits, count);
  return FindAttribute(element, name, length);
}

int XMLTree::FirstChildNamed(int element, const char* name) const {
  if (!(mElements[element].childBits & NameBit(name))) return kNone;
  int child = mElements[element].firstChild;
  while (child != kNone && !ElementIs(child, name)) child = mElements[child].nextSibling;
  return child;
}

int XMLTree::NextSiblingNamed(int element, const char* name) const {
  const int parent = mElements[element].parent;
  if (parent != kNone && !(mElements[parent].childBits & NameBit(name))) return kNone;
  int next = mElements[element].nextSibling;
  while (next != kNone && !ElementIs(next, name)) next = mElements[next].nextSibling;
  return next;
}

}  // namespace TAV
