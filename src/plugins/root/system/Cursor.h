#pragma once
// Root.Cursor: the mouse cursor as scripts see it, and Root.Cursors, the
// list the Root plug-in sizes to one element at its start. The position is
// asked of the system at most once per frame: the per-frame step clears
// Polled of the first cursor.
#include <cstdint>

#include "base/Array.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/Vector.h"

namespace Root {

// Only Polled is stored.
#define ROOT_CURSOR_MEMBERS(X, C)                                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Cursor>>) \
  X(C, FIELD, Position, Vector3, , state, accessors)                 \
  X(C, FIELD, Polled, int32_t, 0, kept, accessors)

class Cursor : public TAV::RecordType<Cursor> {
 public:
  // The system's position, read when Polled's bit 0 is clear (which sets it).
  const Vector3& Get_Position();
  // Stores the position and moves the system cursor to x and y, truncated.
  void Set_Position(const Vector3& position);
  int32_t Get_Polled() const { return m_Polled; }
  void Set_Polled(int32_t polled) { m_Polled = polled; }

  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(Cursor, ROOT_CURSOR_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_CURSOR_MEMBERS)
};

extern TAV::Array<Cursor> g_Cursors;

}  // namespace Root
