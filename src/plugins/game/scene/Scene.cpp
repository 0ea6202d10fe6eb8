#include "plugins/game/scene/Scene.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/root/resource/InternalFormat.h"

namespace Game {

TAV_DEFINE_MEMBERS(Scene, GAME_SCENE_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Scene, Object, GAME_SCENE_MEMBERS)
TAV_DEFINE_MEMBERS(View, GAME_VIEW_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(View, Object, GAME_VIEW_MEMBERS)

namespace {

void (*gSceneBorn)(const TAV::StrongPtr<Scene>&) = nullptr;

}  // namespace

void Scene::SetSceneBorn(void (*born)(const TAV::StrongPtr<Scene>&)) { gSceneBorn = born; }

void Scene::PostInit() {
  Object::PostInit();
  if (gSceneBorn) gSceneBorn(GetThis());
}

TAV::StrongPtr<Root::ObjectResource> Scene::Get_OwnerResource() const { return mOwnerResource.lock(); }

void SceneResource::Func_ApplyDefault() {
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(Scene::sType);
  Set_Object(Scene::Func__New());
}

Root::ObjectResource::InstancePtr SceneResource::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                      const InstancePtr& current) {
  if (current) return nullptr;
  return TAV::DynamicCast<Scene>(root);
}

void SceneResource::Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) {
  if (const TAV::StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(root)) scene->mOwnerResource = GetThis();
}

}  // namespace Game
