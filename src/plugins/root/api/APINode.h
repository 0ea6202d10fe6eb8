#pragma once
// Root.APINode: one node of the API (namespace, class, property, function...).
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {

class APINode {
 public:
  static TAV::WeakPtr<APINode> sType;

  String m_Name;
  TAV::WeakPtr<APINode> m_Parent;

  const String& Get_Name() const { return m_Name; }
  // The dotted name from the outermost named node down to this one.
  String Func_GetURI() const;
};

}  // namespace Root
