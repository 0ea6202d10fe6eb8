#pragma once
// Game.Location: a position in a scene. The scene is held weakly (a
// location keeps no scene alive) and stored as a reference to the scene
// object; two locations are equal when they name the same scene (both none
// counts as the same) at equal positions.
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/Vector.h"

namespace Game {

class Scene;

// clang-format off
#define GAME_LOCATION_MEMBERS(X, C)                                                   \
  X(C, FIELD, Scene, TAV::WeakPtr<Scene>, , own, field)                               \
  X(C, FIELD, Position, Root::Vector3, , kept, field)                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Location>>)              \
  X(C, BIND, _New2, TAV::Constructor<Location::Func__New2>)
// clang-format on

struct Location : TAV::RecordType<Location> {
  TAV_DECLARE_MEMBERS(GAME_LOCATION_MEMBERS)
  Location() = default;
  Location(const TAV::StrongPtr<Scene>& scene, const Root::Vector3& position);
  static constexpr auto Func__New2 = &TAV::NewWith<Location, TAV::StrongPtr<Scene>, Root::Vector3>;
  TAV_FIELD_EQUALITY(Location, GAME_LOCATION_MEMBERS)
  bool operator!=(const Location& other) const { return !(*this == other); }
  // "Scene" through the serialiser's pointer operation, then "Position".
  void Serialize(TAV::Serial* serial);
};

}  // namespace Game
