/*
 * Keeps a script's language, code and node graph in step as it is made, cleared, read or copied.
 * Setup fills in code or a native function, Func_Clear starts a new graph, and Func_Valid tells
 * callers such as CallEvent whether to run it. Whenever the root node is replaced, Set_Script must
 * follow, because each node holds its own link to the script.
 */
#include "model/script/Script.h"

#include "base/SerialMembers.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/script/ScriptNode.h"

namespace Root {

Script::Script() = default;
Script::Script(const Script& other) = default;
Script::~Script() = default;

bool Script::Func_Valid() const {
  switch (m_Language) {
    case Enum_ScriptLanguage::E_None:
      return false;
    case Enum_ScriptLanguage::E_Flow:
      // Func_Clear leaves a single start node, so a freshly cleared graph (size 1) is not valid
      // until a second node joins it.
      return m_RootNode && m_RootNode->m_Nodes.size() >= 2;
    case Enum_ScriptLanguage::E_Internal:
      return true;
    default:
      return !m_Code.empty();
  }
}

void Script::Func_Clear() {
  m_Language = Enum_ScriptLanguage::E_Flow;
  m_RootNode = ScriptNode::Func__New();
  m_RootNode->Func_InitializeStart();
  m_RootNode->Set_Script(GetThis());
}

void Script::Setup(Enum_ScriptLanguage language, InternalFunction function, const String& code) {
  m_Language = language;
  m_InternalFunction = function;
  m_Code = code;
}

TAV::StrongPtr<Script> Script::NewScript(Enum_ScriptLanguage language, InternalFunction function,
                                         const String& code) {
  TAV::StrongPtr<Script> script = TAV::NewPtr<Script>();
  script->Setup(language, function, code);
  script->PostInit();
  return script;
}

// Not the rule: the language by its constant names, API and RootNode as
// owned objects, and a reader then takes the project and links the tree.
void Script::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  int language = static_cast<int>(m_Language);
  serial->Serialize("Language", EnumNames_ScriptLanguage, language, 0);
  m_Language = static_cast<Enum_ScriptLanguage>(language);
  serial->Serialize("Code", m_Code, String());
  serial->SerializePointer("API", m_API, APINode::sType.lock(), &APINode::Func__New);
  serial->SerializePointer("RootNode", m_RootNode, ScriptNode::sType.lock(), &ScriptNode::Func__New);
  TAV::Abstract::Serialize(serial);
  if (serial->mReading) {
    TAV::StrongPtr<TAV::Abstract> project = serial->GetProject();
    m_Project = TAV::DynamicCast<Project>(project);
    // The nodes find the script's own API node through their Script link.
    if (m_RootNode) m_RootNode->Set_Script(GetThis());
  }
}

void Script::CopyConstructor(const Script& source) {
  TAV::Abstract::CopyConstructor(source);
  // The pointers taken over still name the source's objects; without cloning, an edit to one
  // script's API or graph would change the other.
  if (m_API) m_API = m_API->Func__Clone();
  if (m_RootNode) {
    m_RootNode = m_RootNode->Func__Clone();
    m_RootNode->Set_Script(GetThis());
  }
  // The copy starts outside the chain; otherwise CallEvent would run the source's linked script
  // after the copy as well.
  m_LinkedScript.reset();
}

void Script::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace Root
