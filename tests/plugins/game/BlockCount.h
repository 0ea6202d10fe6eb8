#pragma once
// What the registration gave the nodes of one class block, counted from the
// registry after it ran: member and accessor nodes, the nodes holding a
// script function, a script setter or a native invoker, and those holding
// none. A node flagged registered on the wrong side (an accessor, or a
// member without the flag) is named in `misflagged`.
#include <ostream>
#include <string>
#include <vector>

#include "engine/RegistrationRule.h"
#include "model/api/APINode.h"
#include "engine/API.h"

namespace tavtest {

struct BlockCount {
  int nodes = 0, members = 0, accessors = 0, functions = 0, setters = 0, invokers = 0, bare = 0;
  bool operator==(const BlockCount&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BlockCount& c) {
  return out << c.nodes << " nodes: " << c.members << " members, " << c.accessors << " accessors; " << c.functions
             << " functions, " << c.setters << " setters, " << c.invokers << " invokers, " << c.bare << " bare";
}

inline BlockCount operator+(BlockCount a, const BlockCount& b) {
  return {a.nodes + b.nodes,         a.members + b.members,   a.accessors + b.accessors, a.functions + b.functions,
          a.setters + b.setters,     a.invokers + b.invokers, a.bare + b.bare};
}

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

}  // namespace tavtest
