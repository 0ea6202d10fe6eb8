#pragma once
// The binding entries of a Game class, written once: its member table's
// entries and its arrays' accessors (lending structure elements in place);
// a resource class adds the resource member set and the object resources'
// virtual operations under its own class node.
#include "bind/LuaFamilies.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

#define GAME_CLASS_ENTRIES(K, name, LIST) \
  TAV_BINDING_ENTRIES(K, name, LIST) TAV_LENT_ARRAY_BINDING_ENTRIES(K, name, LIST)
#define GAME_RESOURCE_ENTRIES(K, name, LIST) \
  TAV_BINDING_ENTRIES(K, name, LIST) ROOT_RESOURCE_MEMBER_SET_AT(K, name) ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(K, name)
