// How an actor draws: one order per track to draw, collected per layer from
// the most recently played pose that its tile has (else its primary pose),
// one pose per slot (attachment, render layer), attached layers placed on
// the track they attach to, then all orders by render layer, each render
// layer after the first a depth bias step above the one before.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "plugins/game/actor/Actor.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/geometry/Geometry.h"
#include "plugins/root/value/Matrix.h"

namespace Game {

using TAV::StrongPtr;

namespace {

// One track to draw, with what it was collected from. A set mAttachmentTrack marks the order as
// placed on another layer's track; the other mAttachment pointers are that track's parents and may
// be empty. Orders are copied freely while they are resolved.
struct SpriteOrder {
  // Points into the actor's m_Layers, so that array must not change while orders exist.
  const ActorLayer* mLayer = nullptr;
  StrongPtr<SpriteData> mData;
  StrongPtr<SpriteTile> mTile;
  String mPoseName;
  StrongPtr<SpritePose> mPose;
  StrongPtr<SpriteSequence> mSequence;
  StrongPtr<SpriteSequenceTrack> mTrack;
  int32_t mAttachment = -1;
  StrongPtr<SpriteSequenceTrack> mAttachmentTrack;
  StrongPtr<SpriteSequence> mAttachmentSequence;
  StrongPtr<SpritePose> mAttachmentPose;
  StrongPtr<SpriteTile> mAttachmentTile;
  bool mFlipX = false, mFlipY = false, mFlipZ = false;
  float mTime = 0.f;
  int32_t mRenderLayer = 0;
};

TAV::Geometry::Float3 ToFloat3(const Root::Vector3& v) { return {v.m_X, v.m_Y, v.m_Z}; }

bool HasAxis(Root::Enum_Axes axes, Root::Enum_Axes axis) {
  return (static_cast<uint32_t>(axes) & static_cast<uint32_t>(axis)) != 0;
}

// The sequence of the order's pose that faces q best, q first turned away
// from a perspective camera's eye for a tile that faces the camera.
void ChooseSequence(SpriteOrder& order, const Actor& actor, const OpenGL::Renderer& renderer, Root::Vector4 q) {
  const StrongPtr<Camera> camera = TAV::DynamicCast<Camera>(renderer.m_CurrentCamera.lock());
  if (order.mTile->m_DirectionCamera && camera && camera->m_Projection == Enum_CameraProjection::E_Perspective) {
    const Root::Vector3 d = Root::Vector3::Func_Subtract(actor.m_Position, camera->m_VectorSource);
    const TAV::Geometry::Quat look =
        TAV::Geometry::LookAtRotation({0.f, -1.f, 0.f}, ToFloat3(d), {0.f, 0.f, 1.f}, {0.f, 0.f, 1.f});
    // Takes the viewing rotation out of q, so the search below compares directions as seen from
    // the eye rather than in the world.
    q = Root::Vector4::Func_MultiplyQuaternion(q, Root::Vector4(look.x, look.y, look.z, look.w).Get_Inverted());
  }
  const SpriteSequenceResult result = order.mPose->Func_FindClosestSequence(q);
  // When nothing is found, mSequence is left empty and the flips keep their old values. Callers
  // must check it: collecting skips the pose, attaching puts the former sequence back.
  order.mSequence = result.m_Sequence.lock();
  if (!order.mSequence) return;
  order.mFlipX = result.m_FlipX;
  order.mFlipY = result.m_FlipY;
  order.mFlipZ = result.m_FlipZ;
}

// Item 4 of the collection: the orders of every sprite pose of the tile
// that matches one of the poses. Whether any matched.
bool CollectOrders(std::vector<SpriteOrder>& orders, SpriteOrder order, const TAV::Array<ActorPose>& poses,
                   const Actor& actor, const OpenGL::Renderer& renderer) {
  // The order comes in by value and serves as a scratch copy, refilled for each pose and pushed
  // once per track.
  bool matched = false;
  for (const ActorPose& played : poses) {
    for (const StrongPtr<SpritePose>& pose : order.mTile->m_Poses) {
      // An empty played name matches every sprite pose that has a sequence.
      if (!pose || pose->m_Sequences.empty() || (!played.m_Name.empty() && pose->m_Name != played.m_Name)) continue;
      // Set before the sequence is looked for, so a pose of the right name without a fitting
      // sequence still keeps the fallback from being tried.
      matched = true;
      order.mPose = pose;
      ChooseSequence(order, actor, renderer, actor.m_Orientation);
      if (!order.mSequence) continue;
      order.mPoseName = pose->m_Name;
      order.mAttachment = order.mLayer->m_Attachment;
      order.mTime = played.m_Time;
      order.mAttachmentTrack = {};
      for (const StrongPtr<SpriteSequenceTrack>& track : order.mSequence->Func_GetAllTracks(false)) {
        if (!track) continue;
        order.mTrack = track;
        order.mRenderLayer = track->m_RenderLayer;
        orders.push_back(order);
      }
    }
  }
  return matched;
}

// Evaluates the attached-to track of the order at its time.
void EvaluateAttachment(const SpriteOrder& order, SpriteSequenceKey& key) {
  // The attached-to track must be set, as it is dereferenced below; the tile and its data may be
  // gone, and then a null data pointer is passed on.
  const StrongPtr<SpriteData> data = order.mAttachmentTile ? order.mAttachmentTile->m_Parent.lock() : nullptr;
  SpriteSequenceTrack::EvaluateKeys(data.Ptr(), order.mAttachmentPose.Ptr(), *order.mAttachmentTrack, key,
                                    order.mTime);
}

}  // namespace

void Actor::Func_Draw(const StrongPtr<OpenGL::RenderContext>& context) {
  // Only a tint with all four parts 0 counts as clear: (1, 1, 1, 0) is still drawn.
  if (m_Layers.empty() || m_Scale.m_X == 0.f || m_Scale.m_Y == 0.f || m_Scale.m_Z == 0.f ||
      m_TintColor == Root::ColorHDR(0.f, 0.f, 0.f, 0.f))
    return;
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  const StrongPtr<Scene> scene = Get_Scene();
  renderer->Set_MatrixWorld(Get_MatrixWorld());
  Func_DrawPre();

  // Rebuilt on every draw, with room for one order per layer.
  std::vector<SpriteOrder> orders;
  orders.reserve(m_Layers.size());
  for (const ActorLayer& layer : m_Layers) {
    SpriteOrder order;
    order.mLayer = &layer;
    order.mTile = layer.LiveTile(&order.mData);
    if (!order.mTile || order.mTile->m_Poses.empty()) continue;
    TAV::Array<ActorPose> fallback;
    fallback.push_back(ActorPose());
    const StrongPtr<SpritePose> primary = order.mTile->Get_PrimaryPose();
    // Without a primary pose the name stays empty, which matches all poses of the tile. The
    // fallback runs on the actor's own time, not on that of a played pose.
    fallback[0].m_Name = primary ? primary->m_Name : String();
    fallback[0].m_Time = m_Time;
    TAV::Array<ActorPose> latestFirst;
    // Turned round because the slot rule further down keeps the pose collected first, which must
    // be the one played last.
    for (int32_t i = m_Poses.size() - 1; i >= 0; --i) latestFirst.push_back(m_Poses[i]);
    // The fallback is tried only when no playing pose matched: trying it
    // after a match as well would collect and draw every order twice.
    if (!CollectOrders(orders, order, m_Poses.empty() ? fallback : latestFirst, *this, *renderer))
      CollectOrders(orders, order, fallback, *this, *renderer);
  }

  // One pose per slot: the pose of the first order collected for it.
  for (size_t i = 0; i < orders.size();) {
    // Slots are shared by all layers, and orders before i have already passed the test. If Attack
    // was collected before Walk, both unattached, Walk loses its tracks in render layer 0 when
    // Attack has one there, but keeps a track in layer 5 that Attack lacks. Several tracks of one
    // pose name can share a slot.
    bool other = false;
    for (size_t j = 0; j < i && !other; ++j)
      other = orders[j].mAttachment == orders[i].mAttachment && orders[j].mRenderLayer == orders[i].mRenderLayer &&
              orders[j].mPoseName != orders[i].mPoseName;
    if (other)
      orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }

  // Allocated once and not deleted, so no destructor runs for the keys at exit. This one serves
  // the search for hosts, the other the drawing loop.
  static SpriteSequenceKey* const sAttachKey = new SpriteSequenceKey();
  static SpriteSequenceKey* const sDrawKey = new SpriteSequenceKey();
  for (size_t i = 0; i < orders.size(); ++i) {
    if (orders[i].mAttachmentTrack || orders[i].mAttachment < 0) continue;
    // A copy, as is the target below: the entry is overwritten and an insert may move the whole
    // vector, which would leave references dangling.
    const SpriteOrder source = orders[i];
    bool found = false;
    for (size_t j = 0; j < orders.size(); ++j) {
      if (j == i || orders[j].mAttachmentTrack || !orders[j].mSequence) continue;
      const SpriteOrder target = orders[j];
      for (const StrongPtr<SpriteSequenceTrack>& track : target.mSequence->Func_GetAllTracks(false)) {
        // The sequence returns all its tracks, while each order stands for one. Matching the
        // render layer ties a host track to the order of its own layer; otherwise orders for
        // layers 0 and 3 would both find the same host track.
        if (!track || track->m_AttachmentIndex != source.mAttachment || track->m_RenderLayer != target.mRenderLayer)
          continue;
        SpriteOrder attached = source;
        attached.mAttachmentTrack = track;
        attached.mAttachmentSequence = track->m_Parent.lock();
        attached.mAttachmentPose =
            attached.mAttachmentSequence ? attached.mAttachmentSequence->m_Parent.lock() : nullptr;
        attached.mAttachmentTile = attached.mAttachmentPose ? attached.mAttachmentPose->m_Parent.lock() : nullptr;
        // The attached layer follows the host's time instead of its own. It must be set before the
        // evaluation, which reads it.
        attached.mTime = target.mTime;
        // A layer attached to a track of its own sequence or tile would
        // place itself on itself: it is drawn unattached.
        if (attached.mAttachmentSequence == attached.mSequence || attached.mAttachmentTile == attached.mTile) continue;
        EvaluateAttachment(attached, *sAttachKey);
        ChooseSequence(attached, *this, *renderer, sAttachKey->m_Orientation);
        // Keeps the order drawable, since the drawing loop dereferences mSequence.
        if (!attached.mSequence) attached.mSequence = source.mSequence;
        if (attached.mAttachmentSequence == attached.mSequence) continue;
        // Two mirrorings along one axis cancel out: if both the host and the attached sequence are
        // flipped in X, the result is not.
        attached.mFlipX = attached.mFlipX != target.mFlipX;
        attached.mFlipY = attached.mFlipY != target.mFlipY;
        attached.mFlipZ = attached.mFlipZ != target.mFlipZ;
        if (!found) {
          orders[i] = attached;
          found = true;
        } else {
          // Each further host gets a copy of its own behind the last one. With i = 1 and a host at
          // j = 3, the insert at 2 moves the host to 4; i becomes 2 and j becomes 4, so neither
          // loop visits an entry twice.
          orders.insert(orders.begin() + static_cast<std::ptrdiff_t>(i) + 1, attached);
          ++i;
          if (j >= i) ++j;
        }
      }
    }
  }

  // Stable, so tracks of one render layer keep the order of the layers they came from. Sorting
  // also puts equal render layers side by side, which the bias count below relies on.
  std::stable_sort(orders.begin(), orders.end(),
                   [](const SpriteOrder& a, const SpriteOrder& b) { return a.mRenderLayer < b.mRenderLayer; });

  const Root::ColorHDR specular(Root::Color::Func_Add(Root::Color(Get_EditorHighlight()), Root::Color(m_TintSpecular)));
  const StrongPtr<Object> parent = m_Parent.lock();
  const Root::Matrix4x4 nest = parent ? parent->Get_MatrixNest() : Root::Matrix4x4();
  // Counting starts from render layer 0: layers 0, 2 and 5 get biases 0, 1 and 2, while 2 and 5
  // alone get 1 and 2.
  int32_t currentLayer = 0, biases = 0;
  for (const SpriteOrder& order : orders) {
    const bool attached = bool(order.mAttachmentTrack);
    // Evaluated again because the search reused its key for every host. For an unattached order
    // the key holds stale values and must not be read.
    if (attached) EvaluateAttachment(order, *sDrawKey);
    Root::ColorHDR layerColor = order.mLayer->m_TintColor;
    Root::Vector4 rotation(0.f, 0.f, 0.f, 1.f);
    const Root::Enum_Axes turns = order.mTile->m_DirectionRotateGraphic;
    // Without a turning axis the rotation stays identity, and the graphic ignores the actor's
    // orientation.
    if (static_cast<uint32_t>(turns) != 0) {
      const Root::Vector4 base =
          attached ? Root::Vector4::Func_MultiplyQuaternion(
                         m_Orientation, TAV::MirrorRotation(sDrawKey->m_Orientation, order.mFlipX, order.mFlipY,
                                                            order.mFlipZ))
                   : m_Orientation;
      // The sequence already shows its own direction, so only the difference is turned: a sequence
      // facing exactly as the base does gives no turn.
      rotation = Root::Vector4::Func_MultiplyQuaternion(base, order.mSequence->m_Orientation.Get_Inverted());
      const bool x = HasAxis(turns, Root::Enum_Axes::E_X), y = HasAxis(turns, Root::Enum_Axes::E_Y),
                 z = HasAxis(turns, Root::Enum_Axes::E_Z);
      // With all three axes the quaternion is kept as it is, without a detour through angles.
      if (!(x && y && z)) {
        Root::Vector3 angles = rotation.Get_AnglesXYZ();
        if (!x) angles.m_X = 0.f;
        if (!y) angles.m_Y = 0.f;
        if (!z) angles.m_Z = 0.f;
        rotation = Root::Vector4::Func_CreateAnglesXYZ(angles);
      }
    }
    bool reversed = false;
    // One mirroring turns the winding over and a second turns it back. Flat and tall planes count
    // only the two axes they span: flips in X and Z reverse a flat plane but not a tall one.
    if (order.mFlipX || order.mFlipY || order.mFlipZ) {
      using Type = HologramParameters::Enum_HologramType;
      const Type type = order.mTrack->m_Hologram.m_Type;
      if (type == Type::E_PlaneFlat || type == Type::E_PatchStretched || type == Type::E_PatchTiled)
        reversed = order.mFlipX != order.mFlipY;
      else if (type == Type::E_PlaneTall)
        reversed = order.mFlipX != order.mFlipZ;
      else
        reversed = (order.mFlipX != order.mFlipY) != order.mFlipZ;
    }
    Root::Vector3 position = m_Position, scale = m_Scale;
    if (attached) {
      // The key's position is mirrored with the flips: (2, 0, 1) flipped in X moves an actor at
      // (10, 0, 0) to (8, 0, 1).
      Root::Vector3 offset = sDrawKey->m_Position;
      if (order.mFlipX) offset.m_X = -offset.m_X;
      if (order.mFlipY) offset.m_Y = -offset.m_Y;
      if (order.mFlipZ) offset.m_Z = -offset.m_Z;
      position = Root::Vector3::Func_Add(position, offset);
      scale = Root::Vector3::Func_Multiply(scale, sDrawKey->m_Scale);
      layerColor = Root::ColorHDR::Func_Modulate(layerColor, sDrawKey->m_Color);
    } else {
      if (order.mFlipX) scale.m_X = -scale.m_X;
      if (order.mFlipY) scale.m_Y = -scale.m_Y;
      if (order.mFlipZ) scale.m_Z = -scale.m_Z;
    }
    renderer->Set_MatrixWorld(Root::Matrix4x4::Func_CreateTransformation(position, scale, rotation, nest));
    if (order.mRenderLayer != currentLayer) {
      ++biases;
      currentLayer = order.mRenderLayer;
      renderer->Func_ChangeZBias(biases);
    }
    if (reversed) OpenGL::Func_FrontFace(OpenGL::Enum_FrontFaceMode::E_CW);
    order.mTrack->Func_Draw(context, order.mData, order.mPose, order.mTime, m_TintColor, specular, layerColor, false);
    // The front face is GL state that outlasts this draw, so it is put back before the next order.
    if (reversed) OpenGL::Func_FrontFace(OpenGL::Enum_FrontFaceMode::E_CCW);
  }
  renderer->Func_ChangeZBias(0);
}

}  // namespace Game
