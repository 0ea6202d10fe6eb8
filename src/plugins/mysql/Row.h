#pragma once
// How a result's rows become the dictionaries FetchRow gives: the columns'
// names and kinds read once per result, a dictionary of the names made once
// and copied for each row (the copy keeps each name's hash and the buckets,
// so no name is hashed or placed again), and each field's text converted
// once, straight to the value of its column's kind.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Pointers.h"
#include "base/Types.h"
#include "model/map/MapStringVariant.h"

namespace Root {
class APINode;
}

namespace DatabaseMySQL {

// How a column's text becomes its value: the number of its numeric value
// type, or text; Other for a value type that the registry does not hold as
// the plain number (its text then goes the variant's general way).
enum class ColumnKind : uint8_t { Text, Byte, Short, Float, Long, Double, Int, Other };

// The number a field's text stands for, as the variant's construction from
// text with that type reads it (Root::NumberFromText: the C library's
// readers, decimal integers clamped to 32 bits below int64_t). The plain
// forms a server sends ("-12", "12.25", "1.5e-07") are read in place,
// without a copy; anything else (and a value out of range) goes the general
// way, so every text gives the same number either way.
template <class T> T FieldNumber(std::string_view text);

class RowShape {
 public:
  RowShape() = default;
  // The columns and names; a copy finds its own order at its first row.
  RowShape(const RowShape& other) : mColumns(other.mColumns), mNames(other.mNames) {}
  RowShape& operator=(const RowShape& other);

  bool Empty() const { return mColumns.empty(); }
  size_t Size() const { return mColumns.size(); }
  // The next column; `type` is the value type of a numeric kind (the
  // general way's type for Other).
  void Add(const String& name, ColumnKind kind, TAV::StrongPtr<Root::APINode> type);
  // A new row: every column's name, each with the empty value, until Put
  // sets it. The row's values stay reachable by Put until the next Start.
  Root::MapStringVariant Start();
  // Sets the column's value in the row Start gave last from its text (an
  // SQL NULL is empty): a text, or its number, as the variant's construction
  // from text with the column's type leaves it (ConstructionError cleared).
  // A later column of the same name replaces an earlier one.
  void Put(size_t column, std::string_view text);

 private:
  struct Column {
    ColumnKind kind;
    TAV::StrongPtr<Root::APINode> type;
    String name;
    size_t place;  // of its name in the dictionary's order
  };
  std::vector<Column> mColumns;
  // Each name once, with the empty value.
  Root::MapStringVariant mNames;
  // The names in the dictionary's order, and the current row's values in
  // that order.
  std::vector<const String*> mOrder;
  std::vector<Root::Variant*> mValues;
  // Whether a copy of mNames keeps its order (found at the first copy).
  bool mInOrder = false;
};

}  // namespace DatabaseMySQL
