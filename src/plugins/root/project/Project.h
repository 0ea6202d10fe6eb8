#pragma once
// Root.Project: the application's project. So far only its application
// node, whose name replaces "App" in lookups made while its code runs.
#include "base/Abstract.h"

namespace Root {

class APINode;

class Project : public TAV::ApiObject<Project> {
 public:
  TAV::StrongPtr<APINode> m_AppNode;
};

}  // namespace Root
