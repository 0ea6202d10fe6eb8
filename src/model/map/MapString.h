#pragma once
// Root.MapString... and Root.MapSymbol...: the keyed dictionaries of the API,
// value types copied by value. One template serves every key and value type;
// each API class is a one-line derivation so that it has a name of its own.
#include <cstdint>
#include <type_traits>
#include <unordered_map>

#include "base/KeptBlocks.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/TypeRules.h"

namespace TAV {
class Abstract;
class Serial;
}  // namespace TAV

namespace Root {

class APINode;

template <class V, class K = String> class MapString {
 public:
  // Nodes and buckets come from the thread's kept blocks: dictionaries are
  // made and freed by the thousand (a database row, a JSON object each).
  using Map = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, TAV::KeptBlockAllocator<std::pair<const K, V>>>;

  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  MapString() = default;
  // A map with `buckets` buckets to start with; with none it allocates
  // nothing until its first key is set (a holder that mostly stays empty).
  explicit MapString(size_t buckets) : mMap(buckets) {}

  // The stored value, or the missing-key value: -1 for integers, else the
  // default value. A weak pointer comes back empty once its object is gone.
  V Func_Get(const K& key) const {
    auto found = mMap.find(key);
    if (found == mMap.end()) {
      if constexpr (std::is_same_v<V, int32_t>) return -1;
      return V();
    }
    if constexpr (requires { found->second.lock(); }) return V(found->second.lock());
    return found->second;
  }
  void Func_Set(const K& key, const V& value) { mMap[key] = value; }
  bool Func_Exists(const K& key) const { return mMap.count(key) != 0; }
  // Empty, with the buckets of a new map.
  void Func_Clear() { mMap = Map(kBuckets); }
  int Get_Size() const { return static_cast<int>(mMap.size()); }

  // Same size and every key of this map present in the other with an equal
  // value (floats by IEEE comparison, pointers by the object they reach).
  bool operator==(const MapString& other) const {
    if (mMap.size() != other.mMap.size()) return false;
    for (const auto& [key, value] : mMap) {
      auto found = other.mMap.find(key);
      if (found == other.mMap.end() || !(found->second == value)) return false;
    }
    return true;
  }
  bool operator!=(const MapString& other) const { return !(*this == other); }

  // A map member is neither written nor read by any serialiser.
  void Serialize(TAV::Serial* serial) {}

  static constexpr size_t kBuckets = 8;
  Map mMap = Map(kBuckets);
};

class MapStringInt : public MapString<int32_t> {};
class MapStringFloat : public MapString<float> {};
class MapStringString : public MapString<String> {};
class MapStringPointer : public MapString<TAV::StrongPtr<TAV::Abstract>> {};
class MapStringWeak : public MapString<TAV::WeakPtr<TAV::Abstract>> {};

}  // namespace Root
