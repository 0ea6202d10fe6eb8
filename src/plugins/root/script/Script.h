#pragma once
// Root.Script: one script of any language. This is the small form the API
// node needs (its language, its code and whether it has content); the
// visual-script graph and the compiled lines come with the script host.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Enum.h"
#include "base/Types.h"

namespace Root {

#define ROOT_SCRIPT_LANGUAGE_NAMES(X, T) \
  X(T, None) X(T, Flow) X(T, Expression) X(T, Lua) X(T, CSS) X(T, GLSL) X(T, Internal) X(T, CPP)
TAV_ENUM(ScriptLanguage, ROOT_SCRIPT_LANGUAGE_NAMES);

class Script : public TAV::ApiObject<Script> {
 public:
  // None never; Internal always; Flow needs a graph, which does not exist
  // yet; any other language when it has code.
  bool Func_Valid() const;

  Enum_ScriptLanguage m_Language = Enum_ScriptLanguage::E_None;
  String m_Code;
};

}  // namespace Root
