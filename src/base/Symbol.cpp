#include "base/Symbol.h"

#include <deque>
#include <unordered_map>

namespace TAV {

namespace {

// The texts by index (a deque keeps each text where it is) and the index of
// each text; the empty text is symbol 0.
struct SymbolTable {
  std::deque<String> texts{String()};
  std::unordered_map<String, uint32_t> indices{{String(), 0}};
};

SymbolTable& Table() {
  static SymbolTable table;
  return table;
}

}  // namespace

Symbol::Symbol(const String& text) {
  SymbolTable& table = Table();
  auto [found, added] = table.indices.try_emplace(text, static_cast<uint32_t>(table.texts.size()));
  if (added) table.texts.push_back(text);
  mIndex = found->second;
}

const String& Symbol::Get_Text() const { return Table().texts[mIndex]; }

}  // namespace TAV
