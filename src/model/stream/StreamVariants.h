#pragma once
// Root.StreamVariants: a stream of variants, one value per read or write,
// positioned by value. Native invokers read their arguments from it as from
// any stream; each typed read converts the next variant to the kind asked
// for. Raw byte access is not part of it.
#include <cstdint>

#include "base/Array.h"
#include "base/Variant.h"
#include "model/MemberTable.h"
#include "model/stream/Stream.h"

namespace Root {

// The variants are stored element by element as variants (at most
// kMaxVariants when read; removal and move requests of the property
// changers); the position is compared, not stored.
#define ROOT_STREAM_VARIANTS_MEMBERS(X, C)                                      \
  X(C, FIELD, Variants, TAV::Array<Variant>, , kept, field)                     \
  X(C, FIELD, RawSeek, int64_t, 0, state, field)                                \
  ROOT_STREAM_ACCESSOR_ROWS(X, C)                                               \
  X(C, ARRAY, Variants, Variant, member, TAV::kUnlinked)                        \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<StreamVariants>>)

class StreamVariants : public Stream {
 public:
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  TAV_DECLARE_MEMBERS(ROOT_STREAM_VARIANTS_MEMBERS)
  // The most variants a stream holds, as the stored form bounds them.
  static constexpr uint32_t kMaxVariants = 1048576;

  int64_t Get_Size() override { return m_Variants.size(); }
  // The low 32 bits, taken as unsigned: removes variants from the end or
  // appends empty ones; above kMaxVariants "Invalid count value for
  // Variants: " + that number (Error) and nothing changes.
  void Set_Size(int64_t size) override;
  int64_t Get_Seek() override { return m_RawSeek; }
  void Set_Seek(int64_t position) override { m_RawSeek = position; }

  // Value streams: a read gives a copy of the value at the position, which
  // moves on (past the end "Stream buffer read overrun ..." and an empty
  // value); a write stores the value at the position, drops every value
  // after it and moves on. Pointers are pointer variants. Raw byte access is
  // refused with "StreamVariants does not support raw data access.".
  TAV_STREAM_OVERRIDES
  TAV::StringArray Func_ReadArrayString() override;
  void Func_WriteArrayString(const TAV::StringArray& value) override;

  void Serialize(TAV::Serial* serial);

  // The stream part, then the fields.
  bool operator==(const StreamVariants& other) const {
    return Stream::operator==(other) && TAV_FIELDS_EQUAL(ROOT_STREAM_VARIANTS_MEMBERS);
  }
};

}  // namespace Root
