#include "plugins/root/callback/Callback.h"

namespace Root {

Callback::Callback(const TAV::StrongPtr<CCallback>& native) : m_This(native), m_ThisStrong(native) {}

CCallback* Callback::Native() const {
  return Func_Valid() ? dynamic_cast<CCallback*>(m_ThisStrong.Ptr()) : nullptr;
}

void Callback::Func_CallVoid() {
  if (CCallback* native = Native()) native->CallVoid();
}

bool Callback::Func_CallBool() {
  CCallback* native = Native();
  return native && native->CallBool();
}

}  // namespace Root
