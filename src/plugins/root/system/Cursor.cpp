/*
 * Answers position queries from a cached value, asking the system only while bit 0 of Polled is
 * clear, and passes a newly set position on to the system.
 */
#include "plugins/root/system/Cursor.h"

#include "base/SerialMembers.h"
#include "platform/ui/Cursor.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

const Vector3& Cursor::Get_Position() {
  if ((m_Polled & 1) == 0) {
    platform::ui::CursorPoint point = platform::ui::GetCursorPosition();
    // Only x and y are refreshed; z keeps its stored value.
    m_Position.m_X = static_cast<float>(point.x);
    m_Position.m_Y = static_cast<float>(point.y);
    m_Polled |= 1;
  }
  return m_Position;
}

void Cursor::Set_Position(const Vector3& position) {
  m_Position = position;
  platform::ui::SetCursorPosition(TAV::TruncateTo<int>(position.m_X), TAV::TruncateTo<int>(position.m_Y));
}

TAV_DEFINE_SERIALIZE_FIELDS(Cursor, ROOT_CURSOR_MEMBERS)

}  // namespace Root
