#pragma once
// The nodes of a class block as the Game registration left them: member and
// accessor nodes, what each holds, and the member nodes missing the
// registered flag (or accessors carrying it).
#include <ostream>
#include <string>
#include <vector>

#include "engine/API.h"
#include "engine/RegistrationRule.h"
#include "model/api/APINode.h"

namespace tavtest {

// What the registration gives the nodes of one class block, counted from the
// registry after it ran.
struct BlockCount {
  int nodes = 0, members = 0, accessors = 0, functions = 0, setters = 0, invokers = 0, bare = 0;
  bool operator==(const BlockCount&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const BlockCount& c) {
  return out << c.nodes << " nodes: " << c.members << " members, " << c.accessors << " accessors; " << c.functions
             << " functions, " << c.setters << " setters, " << c.invokers << " invokers, " << c.bare << " bare";
}

// The nodes of one class block as the registration left them.
inline BlockCount CountBlock(TAV::API& api, const char* name, std::vector<std::string>& misflagged) {
  BlockCount count;
  const TAV::StrongPtr<Root::APINode> type = api.Find(name);
  if (!type) return count;
  for (const TAV::StrongPtr<Root::APINode>& node : type->m_Children) {
    if (!node || !TAV::IsBindable(*node) || TAV::IsCallbackMaker(*node) || TAV::IsSender(*node)) continue;
    const bool accessor = TAV::IsSpawnedAccessor(*node);
    if (node->Has(Root::Enum_APINodeGeneratedFlags::E_registered) == accessor) misflagged.push_back(node->Func_GetURI());
    ++count.nodes;
    ++(accessor ? count.accessors : count.members);
    count.functions += node->m_ScripterFunction != nullptr;
    count.setters += node->m_ScripterSetter != nullptr;
    count.invokers += node->m_ScripterCaller != nullptr;
    count.bare += !node->m_ScripterFunction && !node->m_ScripterSetter && !node->m_ScripterCaller;
  }
  return count;
}

inline BlockCount operator+(BlockCount a, const BlockCount& b) {
  return {a.nodes + b.nodes,         a.members + b.members,   a.accessors + b.accessors, a.functions + b.functions,
          a.setters + b.setters,     a.invokers + b.invokers, a.bare + b.bare};
}

}  // namespace tavtest
