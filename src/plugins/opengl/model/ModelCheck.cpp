#include "plugins/opengl/model/ModelCheck.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace OpenGL {

bool ModelSkinsReadable(const String& bytes) {
  String text;
  if (bytes.size() >= 20 && bytes.compare(0, 4, "glTF") == 0) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    text = bytes.substr(20, std::min<size_t>(length, bytes.size() - 20));
  } else {
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == String::npos || bytes[first] != '{') return true;
    text = bytes;
  }
  std::unique_ptr<cJSON, decltype(&cJSON_Delete)> document(cJSON_ParseWithLength(text.data(), text.size()),
                                                           &cJSON_Delete);
  const cJSON* skins = document ? cJSON_GetObjectItemCaseSensitive(document.get(), "skins") : nullptr;
  const cJSON* skin = nullptr;
  cJSON_ArrayForEach(skin, skins) {
    if (!cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(skin, "inverseBindMatrices"))) return false;
  }
  return true;
}

namespace {

// PLY's scalar types by both their old and their sized names.
struct PlyType {
  const char* name;
  uint8_t size;
  bool integral;
  bool isSigned;
};
constexpr PlyType kPlyTypes[] = {
    {"char", 1, true, true},   {"int8", 1, true, true},     {"uchar", 1, true, false},  {"uint8", 1, true, false},
    {"short", 2, true, true},  {"int16", 2, true, true},    {"ushort", 2, true, false}, {"uint16", 2, true, false},
    {"int", 4, true, true},    {"int32", 4, true, true},    {"uint", 4, true, false},   {"uint32", 4, true, false},
    {"float", 4, false, true}, {"float32", 4, false, true}, {"double", 8, false, true}, {"float64", 8, false, true}};

const PlyType* FindPlyType(std::string_view name) {
  for (const PlyType& type : kPlyTypes)
    if (name == type.name) return &type;
  return nullptr;
}

struct PlyProperty {
  std::string_view name;
  const PlyType* type = nullptr;
  const PlyType* countType = nullptr;  // set for a list
};

struct PlyElement {
  std::string_view name;
  uint64_t count = 0;
  std::vector<PlyProperty> properties;
};

enum class PlyEncoding { Ascii, Little, Big };

std::vector<std::string_view> PlyWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const size_t start = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

bool ParsePlyCount(std::string_view text, uint64_t& count) {
  if (text.empty() || text.size() > 10) return false;
  count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + uint64_t(c - '0');
  }
  return count <= 0x7FFFFFFF;
}

// One element's indices into the vertices: the face element's vertex list.
bool IsFaceIndexList(const PlyElement& element, const PlyProperty& property) {
  return property.countType && element.name == "face" &&
         (property.name == "vertex_indices" || property.name == "vertex_index");
}

// Reads the body's values in order, ASCII or binary.
class PlyBody {
 public:
  PlyBody(std::string_view bytes, PlyEncoding encoding) : mBytes(bytes), mEncoding(encoding) {}

  // A text body holds one instance per line, as the importer reads it.
  // The importer's line ends differ from the text's where carriage returns
  // stand alone or lines are blank (it reads an empty instance there), so
  // such a body is refused: false.
  bool NextInstance() {
    if (mEncoding != PlyEncoding::Ascii) return true;
    if (mStarted) mAt = std::min(mLineEnd + 1, mBytes.size());
    mStarted = true;
    if (mAt == mBytes.size()) {
      // No line left: the instance's first value is missing.
      mLineEnd = mWordsEnd = mAt;
      return true;
    }
    size_t end = mBytes.find('\n', mAt);
    if (end == std::string_view::npos) end = mBytes.size();
    mLineEnd = end;
    if (end > mAt && mBytes[end - 1] == '\r') --end;
    const std::string_view line = mBytes.substr(mAt, end - mAt);
    if (line.find('\r') != std::string_view::npos) return false;
    mWordsEnd = end;
    return line.find_first_not_of(" \t") != std::string_view::npos;
  }

  // The next value as a number; false when the body (or, in a text body,
  // the instance's line) ends or the value is no number of its type.
  bool Next(const PlyType& type, double& value) {
    return mEncoding == PlyEncoding::Ascii ? NextWord(type, value) : NextBinary(type, value);
  }

 private:
  bool NextWord(const PlyType& type, double& value) {
    while (mAt < mWordsEnd && (mBytes[mAt] == ' ' || mBytes[mAt] == '\t')) ++mAt;
    const size_t start = mAt;
    while (mAt < mWordsEnd && mBytes[mAt] != ' ' && mBytes[mAt] != '\t') ++mAt;
    if (mAt == start || mAt - start > 64) return false;
    char word[65];
    std::memcpy(word, mBytes.data() + start, mAt - start);
    word[mAt - start] = 0;
    char* end = nullptr;
    errno = 0;
    if (type.integral) {
      const long long number = std::strtoll(word, &end, 10);
      value = static_cast<double>(number);
    } else {
      value = std::strtod(word, &end);
    }
    return end && *end == 0 && errno == 0;
  }

  bool NextBinary(const PlyType& type, double& value) {
    if (mBytes.size() - mAt < type.size) return false;
    uint8_t raw[8];
    std::memcpy(raw, mBytes.data() + mAt, type.size);
    mAt += type.size;
    if (mEncoding == PlyEncoding::Big) std::reverse(raw, raw + type.size);
    if (!type.integral) {
      if (type.size == 4) {
        float number;
        std::memcpy(&number, raw, 4);
        value = number;
      } else {
        std::memcpy(&value, raw, 8);
      }
      return true;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, raw, type.size);
    if (type.isSigned && type.size < 8 && (bits >> (type.size * 8 - 1)) & 1) bits |= ~uint64_t(0) << (type.size * 8);
    value = type.isSigned ? static_cast<double>(static_cast<int64_t>(bits)) : static_cast<double>(bits);
    return true;
  }

  std::string_view mBytes;
  PlyEncoding mEncoding;
  size_t mAt = 0;
  bool mStarted = false;
  // In a text body: where the instance's line ends, with and without its
  // line break.
  size_t mLineEnd = 0;
  size_t mWordsEnd = 0;
};

}  // namespace

bool IsPlyModel(const String& bytes) {
  return bytes.size() >= 4 && bytes.compare(0, 3, "ply") == 0 && (bytes[3] == '\n' || bytes[3] == '\r');
}

String PlyModelFault(const String& bytes) {
  if (!IsPlyModel(bytes)) return "no PLY header";
  // The header: its lines up to "end_header".
  std::vector<PlyElement> elements;
  bool formatSeen = false;
  bool ended = false;
  PlyEncoding encoding = PlyEncoding::Ascii;
  size_t at = 0;
  while (at < bytes.size() && !ended) {
    size_t end = bytes.find('\n', at);
    if (end == String::npos) end = bytes.size();
    const std::string_view line = std::string_view(bytes).substr(at, end - at);
    // The importer's header reader never ends on a line with a vertical tab
    // or a form feed (one after "end_header" is enough).
    if (line.find_first_of("\v\f") != std::string_view::npos) return "a header line with a vertical tab or form feed";
    const std::vector<std::string_view> words = PlyWords(line);
    at = end + 1;
    if (words.empty() || words[0] == "ply" || words[0] == "comment" || words[0] == "obj_info") continue;
    if (words[0] == "end_header") {
      ended = true;
    } else if (words[0] == "format") {
      if (words.size() < 2) return "a format line without its format";
      if (words[1] == "ascii")
        encoding = PlyEncoding::Ascii;
      else if (words[1] == "binary_little_endian")
        encoding = PlyEncoding::Little;
      else if (words[1] == "binary_big_endian")
        encoding = PlyEncoding::Big;
      else
        return "an unknown format";
      formatSeen = true;
    } else if (words[0] == "element") {
      PlyElement& element = elements.emplace_back();
      if (words.size() != 3 || !ParsePlyCount(words[2], element.count)) return "an element without its count";
      element.name = words[1];
    } else if (words[0] == "property") {
      if (elements.empty()) return "a property before any element";
      PlyProperty property;
      if (words.size() == 5 && words[1] == "list") {
        property.countType = FindPlyType(words[2]);
        property.type = FindPlyType(words[3]);
        if (!property.countType || !property.countType->integral) return "a list without an integral count type";
      } else if (words.size() == 3) {
        property.type = FindPlyType(words[1]);
      }
      if (!property.type) return "a property of an unknown type";
      property.name = words.back();
      elements.back().properties.push_back(property);
    }
  }
  if (!formatSeen) return "no format line";
  if (!ended) return "a header without \"end_header\"";

  uint64_t vertices = 0;
  for (const PlyElement& element : elements) {
    // Every instance takes at least one value, so that the walk below ends
    // with the bytes.
    if (element.count > 0 && element.properties.empty()) return "an element without properties";
    // The importer's reader of triangle strips stops the process on strips
    // it should read (a restart, a short strip) and on indices past the
    // vertices alike.
    if (element.name == "tristrips") return "triangle strips, which the importer cannot read safely";
    if (element.name == "vertex") vertices = element.count;
  }
  // The body: every value the header declares, within the bytes.
  PlyBody body(std::string_view(bytes).substr(std::min(at, bytes.size())), encoding);
  for (const PlyElement& element : elements) {
    for (uint64_t i = 0; i < element.count; ++i) {
      if (!body.NextInstance()) return "a text body with blank lines or stray carriage returns";
      for (const PlyProperty& property : element.properties) {
        double count = 1;
        if (property.countType) {
          if (!body.Next(*property.countType, count)) return "a body that does not hold what its header declares";
          if (count < 0) return "a list of a negative length";
        }
        const bool indices = IsFaceIndexList(element, property);
        // A face without vertices stops the process in the importer.
        if (indices && count < 1) return "a face without vertices";
        for (double k = 0; k < count; ++k) {
          double value = 0;
          if (!body.Next(*property.type, value)) return "a body that does not hold what its header declares";
          if (indices && !(value >= 0 && value < static_cast<double>(vertices)))
            return "a face index past the vertices";
        }
      }
    }
  }
  return {};
}

String ModelExtensionOfContent(const String& bytes) {
  if (bytes.size() >= 12 && bytes.compare(0, 4, "glTF") == 0) return "glb";
  if (IsPlyModel(bytes)) return "ply";
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first != String::npos && bytes[first] == '{' && bytes.find("\"asset\"") != String::npos) return "gltf";
  return {};
}

}  // namespace OpenGL
