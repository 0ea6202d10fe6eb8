#pragma once
// Root.Script: one script of any language. Text languages keep their source
// in Code; a Flow script is a tree of script nodes under RootNode
// (model/script/ScriptNode.h). Beside what is stored, the script
// keeps what the script host makes of it between runs: the compiled text
// and lines, the variables handed to later runs and the line stepper's
// state.
#include <cstdint>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Array.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/script/StepState.h"

namespace Root {

class APINode;
class Project;
class ScriptNode;
class Variant;

// Language, Code, API and RootNode are stored by the script's own
// Serialize; the event and the links are compared, the test-launch count
// under which the script was last compiled is neither.
// clang-format off
#define ROOT_SCRIPT_MEMBERS(X, C)                                                   \
  X(C, FIELD, Event, TAV::WeakPtr<APINode>, , state, field)                         \
  X(C, FIELD, Language, Enum_ScriptLanguage, Enum_ScriptLanguage::E_None, own, field) \
  X(C, FIELD, Code, String, , own, field)                                           \
  X(C, FIELD, API, TAV::StrongPtr<APINode>, , own, field)                           \
  X(C, FIELD, RootNode, TAV::StrongPtr<ScriptNode>, , own, field)                   \
  X(C, FIELD, InternalFunction, InternalFunction, nullptr, state, none)             \
  X(C, FIELD, LinkedScript, TAV::WeakPtr<Script>, , state, field)                   \
  X(C, FIELD, Project, TAV::WeakPtr<Project>, , state, field)                       \
  X(C, FIELD, CachedTestInstanceCounter, int32_t, 0, link, field)                   \
  X(C, BIND, Valid, TAV::Getter<&Script::Func_Valid>)                               \
  X(C, BIND, Clear, TAV::Function<&Script::Func_Clear>)                             \
  X(C, BIND, _Clone, TAV::Clone<Script>)                                            \
  X(C, BIND, _New, TAV::Constructor<&Script::Func__New>)
// clang-format on

class Script : public TAV::ApiObject<Script> {
 public:
  // The handler of an Internal script: the object raising the event, then
  // that object's owner instance, then the event's named arguments in the
  // event's order (empty for an event without any). Code raising the event
  // calls it directly.
  using InternalFunction = void (*)(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                                    const TAV::Array<Variant>& arguments);

  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  Script();
  Script(const Script& other);
  Script& operator=(const Script& other) = default;
  ~Script() override;

  // None never; Internal always; Flow when the root holds more than the
  // start node; any other language when it has code.
  bool Func_Valid() const;
  // An empty Flow script: a new root holding only the start node.
  void Func_Clear();
  // Language, internal function and code in one call (handler and shader
  // scripts that plug-ins build).
  void Setup(Enum_ScriptLanguage language, InternalFunction function, const String& code);
  // A new script of the language with the internal function (may be none)
  // and the code, set in place of the construction step (so no Flow tree),
  // then the script's PostInit.
  static TAV::StrongPtr<Script> NewScript(Enum_ScriptLanguage language, InternalFunction function, const String& code);

  // Language, Code, API and RootNode, then the object base; a reader then
  // takes the serialiser's project and links the tree to this script.
  void Serialize(TAV::Serial* serial) override;
  // The copy gets its own API node and node tree, and no linked script.
  void CopyConstructor(const Script& source);
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The compared fields (pointers by identity), then the object base.
  bool operator==(const Script& other) const { return TAV_FIELDS_EQUAL(ROOT_SCRIPT_MEMBERS) && Equality(other); }
  bool operator!=(const Script& other) const { return !(*this == other); }

  TAV_DECLARE_MEMBERS(ROOT_SCRIPT_MEMBERS)
  TAV::Array<String> m_CompiledLines;
  String m_CompiledCode;
  TAV::AbstractMeta m_Variables;
  TAV::StepState m_StepState;
};

}  // namespace Root
