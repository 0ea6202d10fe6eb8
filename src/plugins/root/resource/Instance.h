#pragma once
// Root.Instance: the base of the objects that live in an object resource's
// tree. So far what pointer streaming by instance identifier reads: the
// name and the two numbers (the index in the object resource's IDTable and
// the number the network layer gives).
#include <cstdint>

#include "base/Abstract.h"
#include "base/Types.h"

namespace Root {

class Instance : public TAV::ApiObject<Instance> {
 public:
  String m_Name;
  int32_t m_ID = -1;
  int32_t m_RemoteID = -1;
};

}  // namespace Root
