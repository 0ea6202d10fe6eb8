#pragma once
// TAV::Symbol: an interned name, a 32-bit index into the process-wide table
// of texts. Equal texts give equal symbols, and a symbol's text never
// changes; symbols compare and hash by their index alone.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/Types.h"

namespace TAV {

class Symbol {
 public:
  // The symbol of the empty text.
  Symbol() = default;
  // The index of the text, appended to the table the first time it is seen.
  explicit Symbol(const String& text);

  uint32_t Get_Index() const { return mIndex; }
  const String& Get_Text() const;

  bool operator==(const Symbol& other) const { return mIndex == other.mIndex; }
  bool operator!=(const Symbol& other) const { return mIndex != other.mIndex; }

 private:
  uint32_t mIndex = 0;
};

}  // namespace TAV

template <> struct std::hash<TAV::Symbol> {
  size_t operator()(const TAV::Symbol& symbol) const noexcept { return symbol.Get_Index(); }
};
