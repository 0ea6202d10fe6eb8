#include "plugins/root/database/Database.h"

#include "base/Serial.h"

namespace Root {

void Database::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Connected", m_Connected, false);
  TAV::Abstract::Serialize(serial);
}

}  // namespace Root
