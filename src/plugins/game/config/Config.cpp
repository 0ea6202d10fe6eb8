#include "plugins/game/config/Config.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"

namespace Game {

TAV_ENUM_NAMES(RenderGroupSorting, GAME_RENDER_GROUP_SORTING_NAMES);
TAV_DEFINE_MEMBERS(ConfigCanvas, GAME_CONFIG_CANVAS_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(RenderGroup, GAME_RENDER_GROUP_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ConfigCanvas, GAME_CONFIG_CANVAS_MEMBERS)
TAV_DEFINE_MEMBERS(Config, GAME_CONFIG_MEMBERS)

void Config::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(GAME_CONFIG_SCENE_ROWS)
  serial->SerializeAPINode("Physics", m_Physics, *this, &Config::Get_Physics, &Config::Set_Physics);
  TAV_SERIALIZE_FIELDS(GAME_CONFIG_VIEW_ROWS)
  if (!serial->IsWriting() && !serial->IsProcessor()) Migrate();
  Root::Config::Serialize(serial);
}

void Config::Migrate() {
  if (!m_CanvasObjectName.empty()) {
    m_CanvasObjectNames.push_back(m_CanvasObjectName);
    m_CanvasObjectName.clear();
  }
  if (!m_CanvasObjectNames.empty()) {
    m_Canvases.resize(m_CanvasObjectNames.size());
    for (int i = 0; i < m_CanvasObjectNames.size(); ++i) m_Canvases.at(i).m_ControlName = m_CanvasObjectNames[i];
    m_CanvasObjectNames.clear();
  }
  if (!m_ScreenScenes.empty()) {
    if (m_Canvases.empty()) m_Canvases.push_back(ConfigCanvas());
    m_Canvases.at(0).m_Scenes = m_ScreenScenes;
    m_ScreenScenes.clear();
  }
}

void Config::Set_RenderGroups(const TAV::Array<RenderGroup>& groups) {
  m_RenderGroups = groups;
  m_RenderGroupIndex.Func_Clear();
  int32_t order = 0;
  for (int i = 0; i < m_RenderGroups.size(); ++i) {
    RenderGroup& group = m_RenderGroups.at(i);
    group.m_OrderIndex = order;
    m_RenderGroupIndex.Func_Set(group.m_Name, i);
    if (group.m_Sorting != Enum_RenderGroupSorting::E_NeighborGroup &&
        group.m_Sorting != Enum_RenderGroupSorting::E_Neighbor)
      ++order;
  }
}

TAV::WeakPtr<Root::APINode> Config::Get_Physics() {
  if (m_Physics.expired() && !m_PhysicsURI.empty()) m_Physics = Root::APINode::Func_FindURI(m_PhysicsURI, {}, {});
  return m_Physics;
}

void Config::Set_Physics(const TAV::WeakPtr<Root::APINode>& node) {
  m_Physics = node;
  const TAV::StrongPtr<Root::APINode> alive = node.lock();
  m_PhysicsURI = alive ? alive->Func_GetURI() : String();
}

}  // namespace Game
