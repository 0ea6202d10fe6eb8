#include "plugins/game/scene/Scene.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"

namespace Game {

TAV_DEFINE_MEMBERS(Scene, GAME_SCENE_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Scene, Root::Instance, GAME_SCENE_MEMBERS)
TAV_DEFINE_MEMBERS(View, GAME_VIEW_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(View, Object, GAME_VIEW_MEMBERS)

namespace {

void (*gSceneBorn)(const TAV::StrongPtr<Scene>&) = nullptr;

}  // namespace

void Scene::SetSceneBorn(void (*born)(const TAV::StrongPtr<Scene>&)) { gSceneBorn = born; }

void Scene::PostInit() {
  Root::Instance::PostInit();
  if (gSceneBorn) gSceneBorn(GetThis());
}

TAV::StrongPtr<Root::ObjectResource> Scene::Get_OwnerResource() const { return mOwnerResource.lock(); }

}  // namespace Game
