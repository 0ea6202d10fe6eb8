#include "plugins/game/object/Object.h"

#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "engine/APIChanges.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/object/NamedKinds.h"
#include "plugins/game/object/SceneLinks.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/root/geometry/Geometry.h"

namespace Game {

TAV_DEFINE_SERIALIZE_FIELDS(PhysicsForce, GAME_PHYSICS_FORCE_MEMBERS)
TAV_DEFINE_MEMBERS(Object, GAME_OBJECT_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Object, Root::Instance, GAME_OBJECT_MEMBERS)
TAV_DEFINE_MEMBERS(Speaker, GAME_SPEAKER_MEMBERS)

namespace {

using QueuedBits = std::underlying_type_t<Enum_PhysicsQueued>;

bool Queued(Enum_PhysicsQueued set, Enum_PhysicsQueued bit) {
  return (static_cast<QueuedBits>(set) & static_cast<QueuedBits>(bit)) != 0;
}

bool BodyDriven(Enum_PhysicsType type) {
  return type == Enum_PhysicsType::E_Controlled || type == Enum_PhysicsType::E_Dynamic;
}

bool AllAxes(Root::Enum_Axes axes) { return axes == Object::kAllAxes; }

// The base's Euler angles with those of `other` on the axes of the set.
Root::Vector4 MergeAxes(const Root::Vector4& base, const Root::Vector4& other, Root::Enum_Axes axes) {
  Root::Vector3 angles = base.Get_AnglesXYZ();
  const Root::Vector3 taken = other.Get_AnglesXYZ();
  const int bits = static_cast<int>(axes);
  if (bits & static_cast<int>(Root::Enum_Axes::E_X)) angles.m_X = taken.m_X;
  if (bits & static_cast<int>(Root::Enum_Axes::E_Y)) angles.m_Y = taken.m_Y;
  if (bits & static_cast<int>(Root::Enum_Axes::E_Z)) angles.m_Z = taken.m_Z;
  return Root::Vector4::Func_CreateAnglesXYZ(angles);
}

// The class nodes of the named kinds (NamedKinds.h), in NamedKind's order.
const TAV::WeakPtr<Root::APINode>& NamedKindClass(NamedKind kind) {
  static const char* const kNames[] = {"Game.Light", "Game.Label", "Game.Hologram", "Game.Actor"};
  static struct {
    TAV::WeakPtr<Root::APINode> root;
    uint64_t changes = 0;
    TAV::WeakPtr<Root::APINode> classes[std::size(kNames)];
  } known;
  const TAV::StrongPtr<Root::APINode> root = TAV::gAPI ? TAV::gAPI->GetRootNode() : TAV::StrongPtr<Root::APINode>();
  if (known.root.lock() != root || known.changes != TAV::gAPIChanges) {
    known.root = root;
    known.changes = TAV::gAPIChanges;
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      known.classes[i] = root ? TAV::gAPI->Find(kNames[i]) : TAV::StrongPtr<Root::APINode>();
    }
  }
  return known.classes[static_cast<std::size_t>(kind)];
}

// Lights, labels and holograms size what they draw themselves: their world
// matrix leaves their own scale out (what they hand down keeps it).
bool WorldLeavesScaleOut(const Object& object) {
  for (const NamedKind kind : {NamedKind::Light, NamedKind::Label, NamedKind::Hologram}) {
    if (IsOfNamedKind(object, kind)) return true;
  }
  return false;
}

void GatherDescendants(const Object& object, TAV::Array<TAV::StrongPtr<Object>>& into) {
  for (const auto& child : object.m_Children) {
    if (!child) continue;
    into.push_back(child);
    GatherDescendants(*child, into);
  }
}

// The subtree of a child that moves: its descendants, then the child.
TAV::Array<TAV::StrongPtr<Object>> MovedSubtree(const TAV::StrongPtr<Object>& child) {
  TAV::Array<TAV::StrongPtr<Object>> moved = child->Func_GetAllChildren();
  moved.push_back(child);
  return moved;
}

// A scene's back-end is told that the objects leave: at once, or, while it
// is locked, through the scene's queues.
void LeaveScenePhysics(Scene& scene, const TAV::Array<TAV::StrongPtr<Object>>& moved) {
  const TAV::StrongPtr<Physics> physics = scene_links::PhysicsOf(scene);
  if (!physics) return;
  if (physics->Func_IsLocked()) {
    for (const auto& object : moved) {
      scene_links::DropQueuedRegister(scene, object.Ptr());
      if (object->mBody) scene_links::QueueUnregister(scene, object->mBody);
      object->mBody = nullptr;
    }
    return;
  }
  for (const auto& object : moved) physics->Func_UnregisterObject(object);
}

// Whether the child may join the parent's children: not null, and neither
// the parent nor one of its parents (a loop would walk, tick and draw the
// subtree without end).
bool Admits(const Object& parent, const TAV::StrongPtr<Object>& child) {
  if (!child) {
    TAV::Log(0, TAV::Level::Error, "Cannot add a null object to a scene.");
    return false;
  }
  for (TAV::StrongPtr<Object> up = parent.GetThis(); up; up = up->m_Parent.lock()) {
    if (up.Ptr() != child.Ptr()) continue;
    TAV::Log(0, TAV::Level::Error, "Cannot add an object to its own subtree.");
    return false;
  }
  return true;
}

}  // namespace

// An object of the class Game.Object itself (or made without a registry) is
// none of the kinds, whatever the registry holds: told without a lookup, as
// every matrix preparation asks.
// The answer is kept for the last class asked about, per kind, until the
// registry changes: the scene draw asks it of every object in every frame.
bool IsOfNamedKind(const Object& object, NamedKind kind) {
  const TAV::WeakPtr<Root::APINode>& type = object.GetType(false);
  // No class (one made without a registry) is of no kind either.
  if (type.Block() == Object::sType.Block() || type.expired()) return false;
  static struct {
    const void* type = nullptr;
    uint64_t changes = 0;
    bool answer = false;
  } last[4];
  auto& kept = last[static_cast<std::size_t>(kind)];
  if (kept.type == type.Block() && kept.changes == TAV::gAPIChanges) return kept.answer;
  const bool answer = TAV::IsOfClass(object, NamedKindClass(kind));
  kept = {type.Block(), TAV::gAPIChanges, answer};
  return answer;
}

void Object::CopyConstructor(const Object& source) {
  m_Children.clear();
  m_Children.Reserve(source.m_Children.size());
  // Attached as Func__Add_Children attaches, without its search of the old
  // parent's children: a clone made here is listed by nobody (its Parent,
  // copied from the source's child, names the source, whose children would
  // be searched once per child).
  for (const auto& child : source.m_Children) {
    if (!child) continue;
    const TAV::StrongPtr<Object> clone = child->Func__Clone();
    m_Children.push_back(clone);
    AttachChild(clone);
  }
  mBody = nullptr;
  TAV::Abstract::CopyConstructor(source);
}

TAV::StrongPtr<Root::ObjectResource> Object::Get_OwnerResource() const {
  const TAV::StrongPtr<Scene> owner = scene_links::AsScene(m_OwnerInstance.lock());
  return owner ? scene_links::ResourceOf(*owner) : TAV::StrongPtr<Root::ObjectResource>();
}

TAV::Engine* Object::GetEngine() const {
  const TAV::StrongPtr<Scene> owner = scene_links::AsScene(m_OwnerInstance.lock());
  return owner ? scene_links::EngineOf(*owner) : nullptr;
}

bool Object::IsFrozen() const {
  const TAV::StrongPtr<Scene> owner = scene_links::AsScene(m_OwnerInstance.lock());
  return owner && scene_links::IsFrozen(*owner);
}

TAV::StrongPtr<Scene> Object::Get_Scene() const {
  TAV::StrongPtr<Object> object = GetThis();
  if (!object) return scene_links::AsScene(m_OwnerInstance.lock());
  for (; object; object = object->m_Parent.lock()) {
    if (object->IsScene()) return scene_links::AsScene(object);
  }
  return {};
}

// Get_Scene's walk, answering the scene's back-end: every told setter and
// body-driven getter asks, so the walk starts at the object itself and
// makes no typed copy of the scene it finds and no cast.
TAV::StrongPtr<Physics> Object::ScenePhysics() const {
  if (TAV::Abstract::GetThis().expired()) {
    const TAV::StrongPtr<Scene> scene = scene_links::AsScene(m_OwnerInstance.lock());
    return scene ? scene_links::PhysicsOf(*scene) : TAV::StrongPtr<Physics>();
  }
  if (IsScene()) return scene_links::PhysicsOfScene(*this);
  for (TAV::StrongPtr<Object> object = m_Parent.lock(); object; object = object->m_Parent.lock()) {
    if (object->IsScene()) return scene_links::PhysicsOfScene(*object);
  }
  return {};
}

void Object::TellPhysicsProperty(Enum_PhysicsQueued bit) {
  if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) physics->Func_SetPhysicsProperty(int32_t(bit), GetThis());
}

const Root::Vector3& Object::Get_Position() {
  if (!Queued(m_PhysicsQueued, Enum_PhysicsQueued::E_Position) && BodyDriven(m_PhysicsType)) {
    if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) Set_RawPosition(physics->Func_GetPosition(GetThis()));
  }
  return m_Position;
}

void Object::Set_Position(const Root::Vector3& position) {
  Set_RawPosition(position);
  if (m_PhysicsType == Enum_PhysicsType::E_Disabled) return;
  if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) physics->Func_SetPosition(GetThis(), position);
}

const Root::Vector4& Object::Get_Orientation() {
  if (!Queued(m_PhysicsQueued, Enum_PhysicsQueued::E_Orientation) && BodyDriven(m_PhysicsType)) {
    if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) {
      const Root::Vector4 body = physics->Func_GetOrientation(GetThis());
      Set_RawOrientation(AllAxes(m_PhysicsOrientation) ? body : MergeAxes(m_Orientation, body, m_PhysicsOrientation));
    }
  }
  return m_Orientation;
}

void Object::Set_Orientation(const Root::Vector4& orientation) {
  Set_RawOrientation(orientation);
  if (m_PhysicsType == Enum_PhysicsType::E_Disabled) return;
  const TAV::StrongPtr<Physics> physics = ScenePhysics();
  if (!physics) return;
  const TAV::StrongPtr<Object> self = GetThis();
  physics->Func_SetOrientation(self, AllAxes(m_PhysicsOrientation)
                                         ? orientation
                                         : MergeAxes(physics->Func_GetOrientation(self), orientation,
                                                     m_PhysicsOrientation));
}

const Root::Vector3& Object::Get_Velocity() {
  if (BodyDriven(m_PhysicsType)) {
    if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) m_Velocity = physics->Func_GetVelocity(GetThis());
  }
  return m_Velocity;
}

void Object::Set_Velocity(const Root::Vector3& velocity) {
  m_Velocity = velocity;
  if (m_PhysicsType == Enum_PhysicsType::E_Disabled) return;
  if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) physics->Func_SetVelocity(GetThis(), velocity);
}

void Object::Set_PhysicsType(const Enum_PhysicsType& type) {
  m_PhysicsType = type;
  if (const TAV::StrongPtr<Physics> physics = ScenePhysics()) physics->Func_SetPhysicsType(GetThis(), int32_t(type));
}

void Object::Set_RawPosition(const Root::Vector3& position) {
  if (position == m_Position) return;
  m_Position = position;
  Func_MatrixUnprepare();
}

void Object::Set_RawScale(const Root::Vector3& scale) {
  if (scale == m_Scale) return;
  m_Scale = scale;
  Func_MatrixUnprepare();
}

void Object::Set_RawOrientation(const Root::Vector4& orientation) {
  if (orientation == m_Orientation) return;
  m_Orientation = orientation;
  Func_MatrixUnprepare();
}

void Object::Set_Children(const TAV::Array<TAV::StrongPtr<Object>>& children) {
  m_Children = children;
  const TAV::StrongPtr<Object> self = GetThis();
  for (const auto& child : m_Children) {
    if (child) child->m_Parent = self;
  }
}

// The parent while it lives, without a reference of its own: for walks that
// only read, in which nothing can let an ancestor go.
static const Object* LiveParentOf(const Object& object) {
  const TAV::WeakPtr<Object>& parent = object.m_Parent;
  return parent.expired() ? nullptr : parent.RawPtr();
}

Root::Vector3 Object::Get_PositionWorld() {
  const Root::Vector3 position = Get_Position();
  const TAV::StrongPtr<Object> parent = m_Parent.lock();
  return parent ? parent->Get_MatrixNest().Func_TransformPosition(position) : position;
}

Root::Vector3 Object::Get_RawPositionWorld() {
  // A parent whose matrices are ready is only read: no reference is taken.
  if (const Object* ready = LiveParentOf(*this); ready && ready->m_MatrixPrepared)
    return ready->m_MatrixNest.Func_TransformPosition(m_Position);
  const TAV::StrongPtr<Object> parent = m_Parent.lock();
  return parent ? parent->Get_MatrixNest().Func_TransformPosition(m_Position) : m_Position;
}

Root::Vector3 Object::Get_ScaleWorld() const {
  for (const Object* ancestor = LiveParentOf(*this); ancestor; ancestor = LiveParentOf(*ancestor)) {
    if (ancestor->m_PropagateScale) return Root::Vector3::Func_Multiply(ancestor->Get_ScaleWorld(), m_Scale);
  }
  return m_Scale;
}

Root::Vector4 Object::Get_OrientationWorld() {
  const Root::Vector4 own = Get_Orientation();
  for (TAV::StrongPtr<Object> ancestor = m_Parent.lock(); ancestor; ancestor = ancestor->m_Parent.lock()) {
    if (ancestor->m_PropagateOrientation) {
      return Root::Vector4::Func_MultiplyQuaternion(ancestor->Get_OrientationWorld(), own).Get_Normalized();
    }
  }
  return own;
}

Root::Vector4 Object::Get_RawOrientationNest() const {
  if (m_PropagateOrientation) return Get_RawOrientationWorld();
  const TAV::StrongPtr<Object> parent = m_Parent.lock();
  return parent ? parent->Get_RawOrientationNest() : Root::Vector4(0.f, 0.f, 0.f, 1.f);
}

Root::Vector4 Object::Get_RawOrientationWorld() const {
  const TAV::StrongPtr<Object> parent = m_Parent.lock();
  return parent ? Root::Vector4::Func_MultiplyQuaternion(parent->Get_RawOrientationNest(), m_Orientation)
                : m_Orientation;
}

Root::Box PlacedBox(const Root::Box& box, const Root::Vector3& scale, const Root::Vector4& orientation,
                    const Root::Vector3& position) {
  const TAV::Geometry::Box3 scaled{
      {box.m_X * scale.m_X, box.m_Y * scale.m_Y, box.m_Z * scale.m_Z},
      {box.m_Width * scale.m_X, box.m_Height * scale.m_Y, box.m_Depth * scale.m_Z}};
  const TAV::Geometry::Box3 turned = TAV::Geometry::RotatedBoxBounds(
      scaled, {orientation.m_X, orientation.m_Y, orientation.m_Z, orientation.m_W});
  return Root::Box(turned.low.x + position.m_X, turned.low.y + position.m_Y, turned.low.z + position.m_Z,
                   turned.size.x, turned.size.y, turned.size.z);
}

Root::Box Object::Get_BoundingBoxWorld() {
  // A hologram's box is its drawn extent already. A label's is its text
  // measured at its own Scale: only what its ancestors pass on is left to
  // apply, or a label of another scale than 1 would be culled by a box of
  // its scale squared. Turned by the stored orientation, not the world one.
  Root::Vector3 scale = Get_ScaleWorld();
  if (IsOfNamedKind(*this, NamedKind::Hologram)) {
    scale = Root::Vector3(1.f, 1.f, 1.f);
  } else if (IsOfNamedKind(*this, NamedKind::Label)) {
    const auto passedOn = [](float world, float own) { return own != 0.f ? world / own : 0.f; };
    scale = Root::Vector3(passedOn(scale.m_X, m_Scale.m_X), passedOn(scale.m_Y, m_Scale.m_Y),
                          passedOn(scale.m_Z, m_Scale.m_Z));
  }
  return PlacedBox(Get_BoundingBox(), scale, m_Orientation, Get_RawPositionWorld());
}

const Root::Matrix4x4& Object::Get_MatrixLocal() {
  if (!m_MatrixPrepared) Func_MatrixPrepare();
  return m_MatrixLocal;
}

const Root::Matrix4x4& Object::Get_MatrixWorld() {
  if (!m_MatrixPrepared) Func_MatrixPrepare();
  return m_MatrixWorld;
}

const Root::Matrix4x4& Object::Get_MatrixNest() {
  if (!m_MatrixPrepared) Func_MatrixPrepare();
  return m_MatrixNest;
}

void Object::Func_MatrixPrepare() {
  const Root::Vector3 position = Get_Position();
  const Root::Vector4 orientation = Get_Orientation();
  const Root::Vector3& scale = m_Scale;
  const TAV::StrongPtr<Object> parent = m_Parent.lock();
  const Root::Matrix4x4 nest = parent ? parent->Get_MatrixNest() : Root::Matrix4x4();
  const Root::Vector3 none(0.f, 0.f, 0.f);
  const Root::Vector3 unit(1.f, 1.f, 1.f);
  const Root::Vector4 identity(0.f, 0.f, 0.f, 1.f);
  // The transformation applies the parent's matrix last, and a product
  // with the identity is exact: the local matrix under the parent's nest is
  // the world matrix (but for the kinds that leave their scale out of it),
  // and a nest that passes on everything (or nothing) is that product (or
  // the parent's nest) itself.
  m_MatrixLocal = Root::Matrix4x4::Func_CreateTransformation(position, scale, orientation, Root::Matrix4x4());
  const Root::Matrix4x4 placed = Root::Matrix4x4::Func_Multiply(m_MatrixLocal, nest);
  m_MatrixWorld = WorldLeavesScaleOut(*this)
                      ? Root::Matrix4x4::Func_CreateTransformation(position, unit, orientation, nest)
                      : placed;
  if (m_PropagatePosition && m_PropagateScale && m_PropagateOrientation) {
    m_MatrixNest = placed;
  } else if (!m_PropagatePosition && !m_PropagateScale && !m_PropagateOrientation) {
    m_MatrixNest = nest;
  } else {
    m_MatrixNest = Root::Matrix4x4::Func_CreateTransformation(
        m_PropagatePosition ? position : none, m_PropagateScale ? scale : unit,
        m_PropagateOrientation ? orientation : identity, nest);
  }
  m_MatrixPrepared = true;
}

void Object::Func_MatrixUnprepare() {
  m_MatrixPrepared = false;
  for (const auto& child : m_Children) {
    if (child) child->Func_MatrixUnprepare();
  }
}

TAV::Array<TAV::StrongPtr<Object>> Object::Func_GetAllChildren() const {
  TAV::Array<TAV::StrongPtr<Object>> all;
  GatherDescendants(*this, all);
  return all;
}

TAV::StrongPtr<Object> Object::Func__GetAt_Children(int index) const { return TAV::ArrayGetAt(m_Children, index); }

void Object::LeaveOldParent(const TAV::StrongPtr<Object>& child, const Object* newParent) {
  const TAV::StrongPtr<Object> old = child->m_Parent.lock();
  if (!old || old.Ptr() == newParent) return;
  auto& siblings = old->m_Children;
  for (int i = siblings.size() - 1; i >= 0; --i) {
    if (siblings[i].Ptr() == child.Ptr()) siblings.remove(i);
  }
}

void Object::Func__Add_Children(const TAV::StrongPtr<Object>& child) {
  if (!Admits(*this, child)) return;
  LeaveOldParent(child, this);
  m_Children.push_back(child);
  AttachChild(child);
}

void Object::Func__InsertAt_Children(int index, const TAV::StrongPtr<Object>& child) {
  if (!Admits(*this, child)) return;
  LeaveOldParent(child, this);
  m_Children.insertat(index, child);
  AttachChild(child);
}

void Object::Func__SetAt_Children(int index, const TAV::StrongPtr<Object>& child) {
  // Refused before the old child goes: a null one (or a loop) would leave a gap.
  if (!Admits(*this, child)) return;
  Func__RemoveAt_Children(index);
  Func__InsertAt_Children(index, child);
}

void Object::Func__RemoveAt_Children(int index) {
  if (index < 0 || index >= m_Children.size()) {
    m_Children.remove(index);  // the array's own message
    return;
  }
  const TAV::StrongPtr<Object> child = m_Children[index];
  if (child) {
    if (const TAV::StrongPtr<Scene> scene = child->Get_Scene()) {
      const TAV::Array<TAV::StrongPtr<Object>> moved = MovedSubtree(child);
      if (scene_links::PhysicsOf(*scene)) {
        LeaveScenePhysics(*scene, moved);
        for (const auto& object : moved) {
          for (const auto& touched : object->m_CollisionObjects) {
            const TAV::StrongPtr<Object> other = touched.lock();
            if (!other) continue;
            auto& theirs = other->m_CollisionObjects;
            for (int i = theirs.size() - 1; i >= 0; --i) {
              if (theirs[i].lock().Ptr() == object.Ptr()) theirs.remove(i);
            }
          }
          object->m_CollisionObjects.clear();
        }
      }
      scene_links::DropRenderRecords(*scene, moved);
    }
    child->m_Parent.reset();
  }
  m_Children.remove(index);
}

void Object::Func__Clear_Children() {
  for (int i = m_Children.size() - 1; i >= 0; --i) Func__RemoveAt_Children(i);
}

void Object::AttachChild(const TAV::StrongPtr<Object>& child) {
  const TAV::StrongPtr<Scene> oldScene = child->Get_Scene();
  TAV::StrongPtr<Scene> newScene;
  {
    // The subtree is held only for these steps: Created's handler may let
    // the child go, and the script chained to it then does not run.
    const TAV::Array<TAV::StrongPtr<Object>> moved = MovedSubtree(child);
    if (!child->m_OwnerInstance.lock()) {
      for (const auto& object : moved) object->m_OwnerInstance = m_OwnerInstance;
    }
    child->m_Parent = GetThis();
    newScene = child->Get_Scene();
    if (oldScene && oldScene != newScene) LeaveScenePhysics(*oldScene, moved);
    if (newScene && newScene != oldScene) {
      if (const TAV::StrongPtr<Physics> physics = scene_links::PhysicsOf(*newScene)) {
        const bool locked = physics->Func_IsLocked();
        for (const auto& object : moved) {
          if (locked) {
            scene_links::QueueRegister(*newScene, object);
          } else {
            physics->Func_RegisterObject(object);
          }
        }
      }
    }
  }
  // Created: only while the system runs, and never for an object that ends
  // up in no scene (as in a frozen one).
  const Root::Enum_SystemState state = Root::SystemInfo::Get_State();
  if (state != Root::Enum_SystemState::E_Running && state != Root::Enum_SystemState::E_Hybrid) return;
  if (!newScene || scene_links::IsFrozen(*newScene)) return;
  if (!child->evt_Created || !child->evt_Created->Func_Valid() || child->IsFrozen()) return;
  GUI::RaiseInstanceEvent(child, child->evt_Created, g_event_Game_Object_Created, nullptr, {}, {}, false);
}

void Object::MoveChild(TAV::Array<TAV::StrongPtr<Object>>& children, const TAV::StrongPtr<Object>& child, int step) {
  int index = -1;
  for (int i = 0; i < children.size(); ++i) {
    if (children[i].Ptr() == child.Ptr()) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: index != INVALID");
    return;
  }
  const int last = children.size() - 1;
  switch (step) {
    case -2:
    case 2: {
      const TAV::StrongPtr<Object> moving = children[index];
      children.remove(index);
      if (step == -2) {
        children.insertat(0, moving);
      } else {
        children.push_back(moving);
      }
      return;
    }
    case -1:
      if (index > 0) std::swap(children[index], children[index - 1]);
      return;
    case 1:
      if (index < last) std::swap(children[index], children[index + 1]);
      return;
    default:
      TAV::Log(0, TAV::Level::Error, "Invalid array movement.");
  }
}

bool DrawTargetGiven(bool given, const char* member, const char* what) {
  if (!given) TAV::Log(0, TAV::Level::Error, std::string(member) + ": no " + what + ".");
  return given;
}

}  // namespace Game
