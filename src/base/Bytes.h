#pragma once
// Copies of large byte blocks (messages, argument records, stream bytes).
// For a large block memcpy uses the processor's string-move instruction,
// which on some processors (AMD's among them) runs some 30 times slower
// when the target lies less than 64 bytes past the source modulo 4 KiB: two
// blocks of ~16 KiB allocated one after the other do, and a record read
// from just past a header into a fresh block often does. Such a copy goes
// in pieces of 2 KiB, below the size at which memcpy turns to that
// instruction; every other copy is a single memcpy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Types.h"

namespace TAV {

inline constexpr size_t kCopyPiece = 2048;

// Whether a copy of `size` bytes from `source` to `target` would be slowed so.
inline bool CopyAliases(const void* target, const void* source, size_t size) {
  return size > kCopyPiece &&
         ((reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(source)) & 4095) < 64;
}

// memcpy of blocks that do not overlap.
inline void CopyBytes(void* target, const void* source, size_t size) {
  if (size == 0) return;
  if (!CopyAliases(target, source, size)) {
    std::memcpy(target, source, size);
    return;
  }
  auto* to = static_cast<char*>(target);
  const auto* from = static_cast<const char*>(source);
  for (size_t done = 0; done < size; done += kCopyPiece) std::memcpy(to + done, from + done, std::min(kCopyPiece, size - done));
}

// `to.append(source, size)`: the string grows geometrically, as append
// grows it, and the bytes are written once. A source within the string
// itself is appended as it stands.
inline void AppendBytes(String& to, const void* source, size_t size) {
  const auto* from = static_cast<const char*>(source);
  const auto at = reinterpret_cast<uintptr_t>(from), own = reinterpret_cast<uintptr_t>(to.data());
  if (size <= kCopyPiece || (at >= own && at < own + to.capacity())) {
    to.append(from, size);
    return;
  }
  if (to.capacity() - to.size() < size) to.reserve(std::max(to.size() + size, 2 * to.capacity()));
  if (!CopyAliases(to.data() + to.size(), from, size)) {
    to.append(from, size);
    return;
  }
  for (size_t done = 0; done < size; done += kCopyPiece) to.append(from + done, std::min(kCopyPiece, size - done));
}

// Sets the length of `bytes`, whose store holds `size` bytes already
// (capacity), to `size`: the bytes past the old end are the caller's to
// write, and are not zero-filled first (for a buffer a socket or a copy
// fills at once, the fill cost as much as the filling). With the GNU
// library the string's own length setter is used, reached the one way the
// language gives to a private member (an explicit instantiation names it;
// each file that includes this has its own, in the unnamed namespace);
// elsewhere the bytes are zero-filled. With the GNU library a length set
// shorter and then back keeps the bytes between (the string's terminator
// takes the one at the shorter end, which the caller puts back):
// kStoredLengthKeepsBytes.
#if defined(__GLIBCXX__) && _GLIBCXX_USE_CXX11_ABI
inline constexpr bool kStoredLengthKeepsBytes = true;
namespace {
template <auto Setter> struct StringLengthSetter {
  friend void SetStoredLength(String& bytes, size_t size) { (bytes.*Setter)(size); }
};
void SetStoredLength(String& bytes, size_t size);
template struct StringLengthSetter<&String::_M_set_length>;
}  // namespace
#else
inline constexpr bool kStoredLengthKeepsBytes = false;
inline void SetStoredLength(String& bytes, size_t size) { bytes.resize(size); }
#endif

// Grows `bytes` to `size` (never shrinks it), its store geometrically as
// an append grows it; the new bytes are unset until the caller writes them.
inline void GrowUnfilled(String& bytes, size_t size) {
  if (size <= bytes.size()) return;
  if (size > bytes.capacity()) bytes.reserve(std::max(size, 2 * bytes.capacity()));
  SetStoredLength(bytes, size);
}

}  // namespace TAV
