#pragma once
// Root.Script: one script of any language. This is the form the script host
// needs: the language and code, the script's own API node (whose children
// declare script-local variables), the project it was read for, and what the
// host keeps with the script between runs (the compiled text and lines, the
// variables handed to later runs and the line stepper's state). The
// visual-script graph comes with the script compiler.
#include <cstdint>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Array.h"
#include "base/Enum.h"
#include "base/Types.h"
#include "engine/lua/StepState.h"

namespace Root {

class APINode;
class Project;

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
  TAV::StrongPtr<APINode> m_API;
  TAV::WeakPtr<Project> m_Project;
  // The test-launch count under which the script was last compiled.
  int32_t m_CachedTestInstanceCounter = 0;
  TAV::Array<String> m_CompiledLines;
  String m_CompiledCode;
  TAV::AbstractMeta m_Variables;
  TAV::StepState m_StepState;
};

}  // namespace Root
