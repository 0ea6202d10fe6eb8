#include "plugins/mysql/Row.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "plugins/root/variant/VariantStore.h"

namespace DatabaseMySQL {

namespace {

// An optional minus and 1 to 18 decimal digits: a value that an int64_t
// holds, whatever the digits.
bool PlainInteger(std::string_view text, int64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 18) return false;
  int64_t n = 0;
  for (const char c : digits) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return false;
    n = n * 10 + digit;
  }
  value = negative ? -n : n;
  return true;
}

// The powers of ten that a double (and a float) holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float kExactTensFloat[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// An optional minus, digits and at most one point (a DECIMAL column's
// form), with no more digits than make an integer that T holds exactly
// (15 for a double, 6 for a float), and no more after the point than T has
// exact powers of ten: those digits as an integer divided by the power is
// the nearest T to the text (one correctly rounded division of two exact
// values), as the C reader reads it.
template <class T> bool PlainDecimal(std::string_view text, T& value) {
  constexpr int kDigits = std::numeric_limits<T>::digits10;
  const bool negative = text[0] == '-';
  uint64_t digits = 0;
  int count = 0, after = -1;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (after >= 0) return false;
      after = 0;
      continue;
    }
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9 || ++count > kDigits) return false;
    digits = digits * 10 + digit;
    if (after >= 0) ++after;
  }
  if (count == 0) return false;
  T quotient = static_cast<T>(digits);
  if (after > 0) {
    if constexpr (std::is_same_v<T, float>) {
      if (after >= static_cast<int>(std::size(kExactTensFloat))) return false;
      quotient /= kExactTensFloat[after];
    } else {
      if (after >= static_cast<int>(std::size(kExactTens))) return false;
      quotient /= kExactTens[after];
    }
  }
  value = negative ? -quotient : quotient;
  return true;
}

// Starts as a decimal number does (an optional minus, then a digit): the
// C reader and from_chars then read the same whole text alike, both
// rounding correctly (infinities, NaNs, hexadecimal forms, blanks and a
// plus sign are left to the C reader).
bool StartsAsDecimal(std::string_view text) {
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  return first < text.size() && text[first] >= '0' && text[first] <= '9';
}

}  // namespace

template <class T> T FieldNumber(std::string_view text) {
  // The C readers read nothing in an empty text (an SQL NULL): zero.
  if (text.empty()) return T(0);
  if constexpr (std::is_floating_point_v<T>) {
    T value{};
    if (PlainDecimal(text, value)) return value;
    if (StartsAsDecimal(text)) {
      const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
      // Out of range the C reader's overflow and underflow values count.
      if (failure == std::errc() && end == text.data() + text.size()) return value;
    }
  } else {
    int64_t value = 0;
    if (PlainInteger(text, value)) {
      if constexpr (std::is_same_v<T, int64_t>) {
        return value;
      } else {
        return Root::ConvertNumber<T>(static_cast<int32_t>(std::clamp<int64_t>(
            value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
      }
    }
  }
  return Root::NumberFromText<T>(String(text));
}

template uint8_t FieldNumber<uint8_t>(std::string_view);
template short FieldNumber<short>(std::string_view);
template int FieldNumber<int>(std::string_view);
template int64_t FieldNumber<int64_t>(std::string_view);
template float FieldNumber<float>(std::string_view);
template double FieldNumber<double>(std::string_view);

RowShape& RowShape::operator=(const RowShape& other) {
  if (this != &other) {
    mColumns = other.mColumns;
    mNames = other.mNames;
    mOrder.clear();
    mValues.clear();
    mInOrder = false;
  }
  return *this;
}

void RowShape::Add(const String& name, ColumnKind kind, TAV::StrongPtr<Root::APINode> type) {
  mNames.mMap.try_emplace(name);
  mColumns.push_back(Column{kind, std::move(type), name, 0});
  mOrder.clear();
  mInOrder = false;
}

Root::MapStringVariant RowShape::Start() {
  if (mOrder.empty()) {
    // The names' order, taken once all are in.
    std::unordered_map<const String*, size_t> places;
    for (const auto& [name, value] : mNames.mMap) {
      places.emplace(&name, mOrder.size());
      mOrder.push_back(&name);
    }
    for (Column& column : mColumns) column.place = places.at(&mNames.mMap.find(column.name)->first);
    mValues.assign(mOrder.size(), nullptr);
  }
  Root::MapStringVariant row(mNames);
  if (mInOrder) {
    auto it = row.mMap.begin();
    for (size_t k = 0; k < mValues.size(); ++k, ++it) mValues[k] = &it->second;
    return row;
  }
  // A copy of the same dictionary is laid out the same way each time; the
  // first copy's names show whether it kept its source's order (else each
  // value is found by its name).
  size_t k = 0;
  bool inOrder = row.mMap.size() == mOrder.size();
  for (auto it = row.mMap.begin(); inOrder && it != row.mMap.end(); ++it, ++k) {
    inOrder = it->first == *mOrder[k];
    mValues[k] = &it->second;
  }
  mInOrder = inOrder;
  if (!inOrder)
    for (k = 0; k < mOrder.size(); ++k) mValues[k] = &row.mMap[*mOrder[k]];
  return row;
}

namespace {

// What the variant's setter of T leaves (its value, no flags, the
// registry's node of T), written in place: the row's values are set once
// per field of every row.
template <class T, class... Args> void SetInPlace(Root::Variant& value, Args&&... args) {
  Root::VariantAccess::Emplace<T>(value, std::forward<Args>(args)...);
  value.m_Flags = {};
  value.m_Type = Root::TypeNodeOf<T>();
}

}  // namespace

void RowShape::Put(size_t column, std::string_view text) {
  const Column& shape = mColumns[column];
  Root::Variant& value = *mValues[shape.place];
  if (shape.kind == ColumnKind::Text) return SetInPlace<String>(value, text);
  if (shape.kind == ColumnKind::Other) {
    value = Root::Variant(String(text), shape.type, 0);
    return;
  }
  // As each construction of a variant from text leaves it.
  Root::Variant::Set_ConstructionError(false);
  switch (shape.kind) {
    case ColumnKind::Byte:
      return SetInPlace<uint8_t>(value, FieldNumber<uint8_t>(text));
    case ColumnKind::Short:
      return SetInPlace<short>(value, FieldNumber<short>(text));
    case ColumnKind::Float:
      return SetInPlace<float>(value, FieldNumber<float>(text));
    case ColumnKind::Long:
      return SetInPlace<int64_t>(value, FieldNumber<int64_t>(text));
    case ColumnKind::Double:
      return SetInPlace<double>(value, FieldNumber<double>(text));
    default:
      return SetInPlace<int>(value, FieldNumber<int>(text));
  }
}

}  // namespace DatabaseMySQL
