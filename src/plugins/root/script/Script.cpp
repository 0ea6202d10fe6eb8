#include "plugins/root/script/Script.h"

namespace Root {

bool Script::Func_Valid() const {
  switch (m_Language) {
    case Enum_ScriptLanguage::E_None:
    case Enum_ScriptLanguage::E_Flow:
      return false;
    case Enum_ScriptLanguage::E_Internal:
      return true;
    default:
      return !m_Code.empty();
  }
}

}  // namespace Root
