/*
 * Builds and stores a location; the constructor takes the scene strongly but keeps only a weak
 * reference, so its caller must own the scene.
 */
#include "plugins/game/scene/Location.h"

#include "base/SerialMembers.h"
#include "plugins/game/scene/Scene.h"

namespace Game {

Location::Location(const TAV::StrongPtr<Scene>& scene, const Root::Vector3& position)
    : m_Scene(scene), m_Position(position) {}

void Location::Serialize(TAV::Serial* serial) {
  serial->SerializePointer("Scene", m_Scene, Scene::sType.lock());
  TAV_SERIALIZE_FIELDS(GAME_LOCATION_MEMBERS)
}

}  // namespace Game
