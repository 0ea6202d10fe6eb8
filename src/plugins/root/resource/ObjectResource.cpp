#include "plugins/root/resource/ObjectResource.h"

#include <algorithm>

#include "plugins/root/api/APINode.h"

#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"

namespace Root {

void ObjectResource::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->SerializeDynamic("Object", m_Object);
  Resource::Serialize(serial);
}

void ObjectResource::Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& object) {
  if (!object) return;
  object->GetMeta().mObjectResource = GetThis();
  for (const TAV::WeakPtr<TAV::Abstract>& instance : mInstances)
    if (instance.lock().Ptr() == object.Ptr()) return;
  mInstances.push_back(object);
}

TAV::StrongPtr<APINode> ObjectResource::Get_ClassNode() {
  using Generated = Enum_APINodeGeneratedFlags;
  if (!m_API) m_API = APINode::Func__New();
  String name = "App." + m_FolderPath;
  std::replace(name.begin(), name.end(), '/', '.');
  if (name.ends_with('.')) name.pop_back();
  m_API->m_Name = name;
  TAV::StrongPtr<APINode> classNode;
  for (const TAV::StrongPtr<APINode>& child : m_API->m_Children)
    if (child && child->Has(Generated::E_primary)) {
      classNode = child;
      break;
    }
  if (!classNode) {
    classNode = APINode::Func__New();
    classNode->m_NodeType = Enum_APINodeType::E_class;
    classNode->m_GeneratedFlags = Generated::E_primary;
    m_API->Func__Add_Children(classNode);
  }
  classNode->m_Name = "_Res_" + m_Name;
  classNode->m_Difficulty = Enum_Difficulty::E_intermediate;
  return classNode;
}

}  // namespace Root
