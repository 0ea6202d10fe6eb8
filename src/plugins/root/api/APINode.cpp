#include "plugins/root/api/APINode.h"

namespace Root {

TAV::WeakPtr<APINode> APINode::sType;

String APINode::Func_GetURI() const {
  String uri = m_Name;
  for (TAV::StrongPtr<APINode> node = m_Parent.lock(); node; node = node->m_Parent.lock()) {
    if (!node->m_Name.empty()) uri = node->m_Name + "." + uri;
  }
  return uri;
}

}  // namespace Root
