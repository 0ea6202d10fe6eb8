// The plug-in's start-up, the collision layers and their table, and one
// back-end object's Bullet world.
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

btDefaultCollisionConfiguration& SharedCollisionConfiguration() {
  // Made on the first call and kept for the process: worlds are made and
  // stepped on the GUI thread only, and none may outlive what it uses.
  static btDefaultCollisionConfiguration* sConfiguration = new btDefaultCollisionConfiguration();
  return *sConfiguration;
}

// Bullet has no allocator, factory, type registration, scratch memory or
// worker pool to start: start-up comes down to the one shared
// configuration, and a second call finds it made.
void Func_PluginInit() { SharedCollisionConfiguration(); }

void Func_PluginTerminate() {}

uint8_t BroadPhaseLayers::GetBroadPhaseLayer(uint16_t objectLayer) { return static_cast<uint8_t>(objectLayer); }

const char* BroadPhaseLayers::GetBroadPhaseLayerName(uint8_t layer) {
  switch (layer) {
    case kLayerNonMoving:
      return "NON_MOVING";
    case kLayerMoving:
      return "MOVING";
    default:
      return "INVALID";
  }
}

bool ObjectPairFilter(uint16_t first, uint16_t second) {
  if (first == kLayerNonMoving) return second == kLayerMoving;
  return first == kLayerMoving;
}

bool ObjectVsBroadPhaseFilter(uint16_t objectLayer, uint8_t broadPhaseLayer) {
  return ObjectPairFilter(objectLayer, broadPhaseLayer);
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const {
  const auto* a = static_cast<const btCollisionObject*>(first->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(second->m_clientObject);
  const auto layerA = static_cast<uint16_t>(a->getUserIndex());
  const auto layerB = static_cast<uint16_t>(b->getUserIndex());
  return ObjectVsBroadPhaseFilter(layerA, BroadPhaseLayers::GetBroadPhaseLayer(layerB));
}

World::World()
    : dispatcher(&SharedCollisionConfiguration()),
      world(&dispatcher, &broadphase, &solver, &SharedCollisionConfiguration()) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(btVector3(0.f, -9.81f, 0.f));
}

// Bodies still in the world when it goes are the back-end's to destroy
// first (Physics::~Physics); the world itself owns none.
World::~World() = default;

Body::Body(const btRigidBodyConstructionInfo& info, std::unique_ptr<btCollisionShape> shape,
           std::vector<std::unique_ptr<btCollisionShape>> children)
    : btRigidBody(info), mShape(std::move(shape)), mChildren(std::move(children)) {}

}  // namespace PhysicsJolt
