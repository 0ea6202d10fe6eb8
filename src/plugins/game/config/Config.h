#pragma once
// Game.Config: the Game plug-in's configuration in the project. It names the
// GUI canvases that show the game with the scenes each starts with
// (Game.ConfigCanvas), the keybinds resources to start, the sprite poses
// and render groups (Game.RenderGroup), the physics back-end's class, the
// loading font, the cursors' hit-test rate, the VR scale and offset, the
// default axes and the default camera.
//
// Older project files named one canvas (CanvasObjectName), or several
// (CanvasObjectNames), and the first canvas's scenes (ScreenScenes). Those
// fields are read and written like the others but are empty after every
// read: reading moves them into Canvases (Migrate).
#include <cstdint>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/image/Image.h"
#include "model/map/MapString.h"
#include "model/value/Vector.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/root/config/Config.h"

namespace Root {
class APINode;
class Resource;
}  // namespace Root

namespace Game {

#define GAME_RENDER_GROUP_SORTING_NAMES(X, T) X(T, None) X(T, Group) X(T, NeighborGroup) X(T, Neighbor)
TAV_ENUM(RenderGroupSorting, GAME_RENDER_GROUP_SORTING_NAMES);

// A render group; OrderIndex is computed by the configuration
// (Config::Set_RenderGroups) whenever its groups are set, and not stored.
// clang-format off
#define GAME_RENDER_GROUP_MEMBERS(X, C)                                                            \
  X(C, FIELD, Name, String, , kept, field)                                                         \
  X(C, FIELD, Sorting, Enum_RenderGroupSorting, Enum_RenderGroupSorting::E_None, kept, field)      \
  X(C, FIELD, OrderIndex, int32_t, 0, state, field)                                                \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<RenderGroup>>)

// One configured canvas: the GUI canvas control's name and the scene
// resources it starts with (weak: the configuration keeps no resource
// alive; two expired references compare equal).
#define GAME_CONFIG_CANVAS_MEMBERS(X, C)                                                           \
  X(C, FIELD, ControlName, String, , kept, field)                                                  \
  X(C, FIELD, Scenes, TAV::Array<TAV::WeakPtr<SceneResource>>, , resource, field)                  \
  X(C, ARRAY, Scenes, TAV::WeakPtr<SceneResource>, member, TAV::kUnlinked)                         \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ConfigCanvas>>)
// clang-format on

struct RenderGroup : TAV::RecordType<RenderGroup> {
  GAME_RECORD(RenderGroup, GAME_RENDER_GROUP_MEMBERS)
};

struct ConfigCanvas : TAV::RecordType<ConfigCanvas> {
  GAME_RECORD(ConfigCanvas, GAME_CONFIG_CANVAS_MEMBERS)
};

// The stored members in their order, Physics (stored through its accessors
// by the class's own body) between the two parts; the render-group index
// and Physics's URI text are compared and not stored.
// clang-format off
#define GAME_CONFIG_SCENE_ROWS(X, C)                                                               \
  X(C, FIELD, CanvasObjectName, String, , kept, none)                                              \
  X(C, FIELD, CanvasObjectNames, TAV::Array<String>, , kept, none)                                 \
  X(C, FIELD, ScreenScenes, TAV::Array<TAV::WeakPtr<SceneResource>>, , resource, none)             \
  X(C, FIELD, Canvases, TAV::Array<ConfigCanvas>, , kept, field)                                   \
  X(C, ARRAY, Canvases, ConfigCanvas, member, TAV::kUnlinked)                                      \
  X(C, FIELD, Keybinds, TAV::Array<TAV::WeakPtr<Keybinds>>, , resource, field)                     \
  X(C, ARRAY, Keybinds, TAV::WeakPtr<Keybinds>, member, TAV::kUnlinked)                            \
  X(C, FIELD, SpritePoses, TAV::Array<String>, , kept, field)                                      \
  X(C, ARRAY, SpritePoses, String, member, TAV::kUnlinked)                                         \
  X(C, FIELD, RenderGroups, TAV::Array<RenderGroup>, , keptvia, fieldset)                          \
  X(C, ARRAY, RenderGroups, RenderGroup, simplearray, TAV::kUnlinked)
#define GAME_CONFIG_VIEW_ROWS(X, C)                                                                \
  X(C, FIELD, LoadingFont, Root::FontParameters, , kept, field)                                    \
  X(C, FIELD, CursorHitTestFramerate, float, 30.f, kept, field)                                    \
  X(C, FIELD, VRScale, float, 100.f, kept, field)                                                  \
  X(C, FIELD, VROffset, Root::Vector3, , kept, field)                                              \
  X(C, FIELD, DefaultAxisX, Root::Vector3, (32.f, 0.f, 0.f), kept, field)                          \
  X(C, FIELD, DefaultAxisY, Root::Vector3, (0.f, 32.f, 0.f), kept, field)                          \
  X(C, FIELD, DefaultAxisZ, Root::Vector3, (0.f, 0.f, 32.f), kept, field)                          \
  X(C, FIELD, DefaultCamera, Camera, , kept, field)                                                \
  X(C, FIELD, RenderGroupIndex, Root::MapStringInt, , state, none)
#define GAME_CONFIG_MEMBERS(X, C)                                                                  \
  GAME_CONFIG_SCENE_ROWS(X, C)                                                                     \
  X(C, FIELD, Physics, TAV::WeakPtr<Root::APINode>, , own, accessors)                              \
  X(C, FIELD, PhysicsURI, String, , own, none)                                                     \
  GAME_CONFIG_VIEW_ROWS(X, C)                                                                      \
  X(C, BIND, _New, TAV::Constructor<&Config::Func__New>)                                           \
  X(C, BIND, _Clone, TAV::Clone<Config>)
// clang-format on

class Config : public TAV::ApiObject<Config, Root::Config> {
 public:
  TAV_DECLARE_MEMBERS(GAME_CONFIG_MEMBERS)
  // The Root.Config part first, then the members in row order.
  bool operator==(const Config& other) const {
    return Root::Config::operator==(other) && TAV_FIELDS_EQUAL(GAME_CONFIG_MEMBERS);
  }
  bool operator!=(const Config& other) const { return !(*this == other); }
  // The members in row order, Physics through its accessors, then (when
  // reading, not visiting) the migration of older files, then the
  // Root.Config part.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Stores the groups and rebuilds what derives from them: each group's
  // OrderIndex counts the groups before it, a NeighborGroup or Neighbor
  // group sharing the index of the group after it; the index maps each name
  // to its position (the later of two groups of one name).
  const TAV::Array<RenderGroup>& Get_RenderGroups() const { return m_RenderGroups; }
  void Set_RenderGroups(const TAV::Array<RenderGroup>& groups);
  // The physics class; once its node has gone, it is looked up again by its
  // URI text (and kept).
  TAV::WeakPtr<Root::APINode> Get_Physics();
  void Set_Physics(const TAV::WeakPtr<Root::APINode>& node);

 private:
  void Migrate();
};

// The Game configuration of the resource's project, or of the application's
// project for no resource or a resource of no project; empty without a
// project (GetPluginConfig may make it in the project).
TAV::StrongPtr<Config> ConfigOf(const Root::Resource* resource);
// The resource's place among the canvas entry's scenes, -1 when it is not
// there; whether any canvas entry of the configuration lists it.
int SceneIndex(const ConfigCanvas& canvas, const Root::Resource* resource);
bool ListsScene(const Config& config, const Root::Resource* resource);

}  // namespace Game
