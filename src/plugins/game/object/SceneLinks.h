#pragma once
// What an object uses of its scene, declared here (below the scene's folder)
// and defined beside the scene (scene/ObjectLinks.cpp).
#include "base/Array.h"
#include "base/Pointers.h"
#include "plugins/game/physics/Physics.h"

namespace TAV {
class Engine;
}
namespace Root {
class Instance;
class ObjectResource;
}  // namespace Root

namespace Game::scene_links {

// The instance as a scene; empty when it is none.
TAV::StrongPtr<Scene> AsScene(const TAV::StrongPtr<Root::Instance>& instance);
// The scene's physics back-end; null without one.
TAV::StrongPtr<Physics> PhysicsOf(const Scene& scene);
// The same of an object that is a scene (its IsScene answers true).
TAV::StrongPtr<Physics> PhysicsOfScene(const Object& scene);
bool IsFrozen(const Scene& scene);
TAV::StrongPtr<Root::ObjectResource> ResourceOf(const Scene& scene);
TAV::Engine* EngineOf(const Scene& scene);
// The registrations and unregistrations that wait for a locked back-end.
void QueueRegister(Scene& scene, const TAV::StrongPtr<Object>& object);
void DropQueuedRegister(Scene& scene, const Object* object);
void QueueUnregister(Scene& scene, PhysicsBody body);
// Drops the scene's render records of the objects.
void DropRenderRecords(Scene& scene, const TAV::Array<TAV::StrongPtr<Object>>& objects);

}  // namespace Game::scene_links
