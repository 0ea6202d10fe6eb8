#pragma once
// The binding entries of a Game class, written once: its member table's
// entries and its arrays' accessors (lending structure elements in place);
// a resource class adds the resource member set and the object resources'
// virtual operations under its own class node.
#include "bind/LuaFamilies.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/root/resource/ResourceMemberSet.h"

#define GAME_CLASS_ENTRIES(K, name, LIST) \
  TAV_BINDING_ENTRIES(K, name, LIST) TAV_LENT_ARRAY_BINDING_ENTRIES(K, name, LIST)
#define GAME_RESOURCE_ENTRIES(K, name, LIST) \
  TAV_BINDING_ENTRIES(K, name, LIST) ROOT_RESOURCE_MEMBER_SET_AT(K, name) ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(K, name)

// The members of Game.Object that a class K derived from it lists again
// under its own class node (scope), each K's own entry so that its errors
// name K. Every derived class has the virtual ones (BoundingBox,
// DrawProcess, Draw, Tick), which reach K's overrides; scenes, lights,
// cameras and views also RenderGroup and the physics properties, whose
// setters store the member alone: unlike Game.Object's nodes they tell the
// back-end nothing.
#define GAME_OBJECT_FIELD_AGAIN(K, scope, Name) TAV::BindingEntryOf<TAV::Field<&K::m_##Name>>(scope, #Name),
#define GAME_OBJECT_METHOD_AGAIN(K, scope, Name) \
  TAV::BindingEntryOf<TAV::Inherited<K, &Game::Object::Func_##Name>>(scope, #Name),
#define GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(K, scope)                                                              \
  TAV::BindingEntryOf<                                                                                          \
      TAV::InheritedProperty<K, &Game::Object::Get_BoundingBox, &Game::Object::Set_BoundingBox>>(scope,           \
                                                                                                 "BoundingBox"), \
      GAME_OBJECT_METHOD_AGAIN(K, scope, DrawProcess) GAME_OBJECT_METHOD_AGAIN(K, scope, Draw)                      \
          GAME_OBJECT_METHOD_AGAIN(K, scope, Tick)
// A row of the physics list as class K's own field entry (its node under
// "Game." K).
#define GAME_OBJECT_PHYSICS_AGAIN(K, kind, Name, ...) GAME_OBJECT_FIELD_AGAIN(K, "Game." #K, Name)
#define GAME_OBJECT_LISTED_AGAIN_ENTRIES(K, scope)                                   \
  GAME_OBJECT_FIELD_AGAIN(K, scope, RenderGroup)                                     \
  GAME_OBJECT_PHYSICS_MEMBERS(GAME_OBJECT_PHYSICS_AGAIN, K)                          \
  GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(K, scope)
