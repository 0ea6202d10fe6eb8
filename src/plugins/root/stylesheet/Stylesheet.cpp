#include "plugins/root/stylesheet/Stylesheet.h"

#include "base/Serial.h"

namespace Root {

void Stylesheet::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  Resource::Serialize(serial);
}

void Stylesheet::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace Root
