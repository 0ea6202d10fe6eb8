/*
 * Keeps the game configuration's derived data in step with what is stored. A read moves older
 * canvas fields into the canvas list, and setting the render groups computes their order and name
 * index. RenderRecord::Make finds the configuration through ConfigOf and copies a group's order
 * and sorting into the record, so groups have to be stored through Set_RenderGroups for records to
 * sort by them. The physics class is held weakly beside its URI text, from which it can be found
 * again.
 */
#include "plugins/game/config/Config.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"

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

// The steps feed one another: the single name joins the list of names, the names make the
// canvases, and the scenes go to the first canvas. With only the name "A" and two scenes stored,
// the result is one canvas "A" holding both. Each old field is emptied once moved, so a second run
// changes nothing.
void Config::Migrate() {
  if (!m_CanvasObjectName.empty()) {
    m_CanvasObjectNames.push_back(m_CanvasObjectName);
    m_CanvasObjectName.clear();
  }
  if (!m_CanvasObjectNames.empty()) {
    // Canvases already present keep their scenes and only take the new name; those beyond the
    // number of names are dropped.
    m_Canvases.resize(m_CanvasObjectNames.size());
    for (int i = 0; i < m_CanvasObjectNames.size(); ++i) m_Canvases.at(i).m_ControlName = m_CanvasObjectNames[i];
    m_CanvasObjectNames.clear();
  }
  if (!m_ScreenScenes.empty()) {
    // Scenes stored without any canvas name still need an entry to hold them, so one without a
    // name is made.
    if (m_Canvases.empty()) m_Canvases.push_back(ConfigCanvas());
    m_Canvases.at(0).m_Scenes = m_ScreenScenes;
    m_ScreenScenes.clear();
  }
}

void Config::Set_RenderGroups(const TAV::Array<RenderGroup>& groups) {
  m_RenderGroups = groups;
  // Cleared first, or names of groups no longer in the array would still be found.
  m_RenderGroupIndex.Func_Clear();
  int32_t order = 0;
  for (int i = 0; i < m_RenderGroups.size(); ++i) {
    RenderGroup& group = m_RenderGroups.at(i);
    group.m_OrderIndex = order;
    m_RenderGroupIndex.Func_Set(group.m_Name, i);
    // The order advances only after a group that does not join the next one: sortings None,
    // NeighborGroup, Group, None get 0, 1, 1, 2.
    if (group.m_Sorting != Enum_RenderGroupSorting::E_NeighborGroup &&
        group.m_Sorting != Enum_RenderGroupSorting::E_Neighbor)
      ++order;
  }
}

RenderRecord RenderRecord::Make(Object& object, const Scene& scene) {
  RenderRecord record;
  record.mObject = &object;
  // The number of records the scene holds now, which is this record's own position only if it is
  // appended before another is made.
  record.mIndex = scene.mRenderRecords.size();
  const TAV::StrongPtr<Config> config = ConfigOf(nullptr);
  if (!config) return record;
  // The index Set_RenderGroups built; a group array changed behind its back
  // finds nothing out of its range.
  const int32_t position = config->m_RenderGroupIndex.Func_Get(object.m_RenderGroup);
  if (position < 0 || position >= config->m_RenderGroups.size()) return record;
  const RenderGroup& group = config->m_RenderGroups[position];
  record.mOrderIndex = group.m_OrderIndex;
  record.mSorting = static_cast<int32_t>(group.m_Sorting);
  return record;
}

TAV::WeakPtr<Root::APINode> Config::Get_Physics() {
  if (m_Physics.expired() && !m_PhysicsURI.empty()) m_Physics = Root::APINode::Func_FindURI(m_PhysicsURI, {}, {});
  return m_Physics;
}

void Config::Set_Physics(const TAV::WeakPtr<Root::APINode>& node) {
  m_Physics = node;
  const TAV::StrongPtr<Root::APINode> alive = node.lock();
  // An empty or expired node clears the text too, so Get_Physics does not bring the former class
  // back.
  m_PhysicsURI = alive ? alive->Func_GetURI() : String();
}

TAV::StrongPtr<Config> ConfigOf(const Root::Resource* resource) {
  const TAV::StrongPtr<Root::Project> own =
      resource ? resource->m_ParentProject.lock() : TAV::StrongPtr<Root::Project>();
  // The application's project is held by the system info: read in place
  // (every render record asks).
  const TAV::StrongPtr<Root::Project>& project = own ? own : Root::SystemInfo::Get_AppProject();
  if (!project) return {};
  const TAV::StrongPtr<Root::APINode> type = Config::sType.lock();
  if (!type) return {};
  return TAV::DynamicCast<Config>(project->Func_GetPluginConfig(type));
}

int SceneIndex(const ConfigCanvas& canvas, const Root::Resource* resource) {
  // Compared by address after locking, so a null resource matches the first expired entry.
  for (int i = 0; i < canvas.m_Scenes.size(); ++i)
    if (canvas.m_Scenes[i].lock().Ptr() == resource) return i;
  return -1;
}

bool ListsScene(const Config& config, const Root::Resource* resource) {
  for (const ConfigCanvas& canvas : config.m_Canvases)
    if (SceneIndex(canvas, resource) >= 0) return true;
  return false;
}

}  // namespace Game
