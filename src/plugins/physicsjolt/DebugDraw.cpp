// Debug drawing of a back-end's world: the drawer's operations, and the walk
// over the bodies that hands each body's shapes to it as geometry under the
// body's model matrix, coloured by the body's motion type.
#include <cmath>
#include <map>
#include <tuple>

#include "bind/LuaFamilies.h"
#include "model/value/Rect.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/physicsjolt/DebugDrawer.h"

namespace PhysicsJolt {

DebugDrawer* gDebugDrawer = nullptr;

namespace {

// Scale 1, the rotation, then the translation (row vectors).
Root::Matrix4x4 MatrixOf(const btTransform& transform) {
  return Root::Matrix4x4::Func_CreateTransformation(FromBullet(transform.getOrigin()), Root::Vector3(1.f, 1.f, 1.f),
                                                    FromBullet(transform.getRotation()), Root::Matrix4x4());
}

}  // namespace

void LineBatch::AddTriangle(const Root::Vector3& a, const Root::Vector3& b, const Root::Vector3& c) {
  mPoints.push_back(a);
  mPoints.push_back(b);
  mPoints.push_back(b);
  mPoints.push_back(c);
  mPoints.push_back(c);
  mPoints.push_back(a);
}

DebugDrawer::DebugDrawer() : mEmptyBatch(new LineBatch()) {
  // One vertex at the origin, the triangle (0, 0, 0).
  const Root::Vector3 origin;
  mEmptyBatch->AddTriangle(origin, origin, origin);
}

void DebugDrawer::CheckBackEnd() const { (void)*mPhysics; }

GUI::RenderContext& DebugDrawer::Context() const {
  CheckBackEnd();
  return *mContext;
}

void DebugDrawer::DrawLine(const btVector3& from, const btVector3& to, const Root::Color& color) {
  Context().Func_Draw3DLine(FromBullet(from), FromBullet(to), color);
}

void DebugDrawer::DrawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                               const Root::Color& color) {
  GUI::RenderContext& context = Context();
  const Root::Vector3 first = FromBullet(a);
  context.Func_Draw3DPath(GUI::RenderContext::Points3D{first, FromBullet(b), FromBullet(c), first}, color, false);
}

Batch DebugDrawer::CreateTriangleBatch(const btVector3* vertices, int vertexCount, const uint32_t* indices,
                                       int indexCount) {
  CheckBackEnd();
  if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return mEmptyBatch;
  Batch batch(new LineBatch());
  batch->mPoints.Reserve(indexCount / 3 * 6);
  for (int i = 0; i + 2 < indexCount; i += 3)
    batch->AddTriangle(FromBullet(vertices[indices[i]]), FromBullet(vertices[indices[i + 1]]),
                       FromBullet(vertices[indices[i + 2]]));
  return batch;
}

Batch DebugDrawer::CreateTriangleBatch(const DebugTriangle* triangles, int triangleCount) {
  CheckBackEnd();
  if (!triangles || triangleCount <= 0) return mEmptyBatch;
  Batch batch(new LineBatch());
  batch->mPoints.Reserve(triangleCount * 6);
  for (int i = 0; i < triangleCount; ++i)
    batch->AddTriangle(FromBullet(triangles[i].mCorners[0]), FromBullet(triangles[i].mCorners[1]),
                       FromBullet(triangles[i].mCorners[2]));
  return batch;
}

void DebugDrawer::DrawGeometry(const btTransform& model, const Root::Color& color, const Geometry& geometry) {
  GUI::RenderContext& context = Context();
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!renderer || geometry.mLODs.empty() || !geometry.mLODs.front()) return;
  // Set back afterwards, so that the lines, triangles and texts drawn after
  // it, and the caller's own drawing, stay in the world's space.
  const Root::Matrix4x4 world = renderer->Get_MatrixWorld();
  renderer->Set_MatrixWorld(MatrixOf(model));
  context.Func_Draw3DPath(geometry.mLODs.front()->mPoints, color, true);
  renderer->Set_MatrixWorld(world);
}

void DebugDrawer::DrawText3D(const btVector3& position, const String& text, const Root::Color& color, float) {
  Context().Func_DrawText(text, Root::Rect(position.x(), position.y(), 0.f, 0.f), color, Root::Color(0, 0, 0, 0),
                          TAV::StrongPtr<Root::Font>());
}

namespace {

// ---- The shapes' batches ----

constexpr float kPi = 3.14159265358979f;
// Around the axis, and from the equator to a pole.
constexpr int kAround = 16;
constexpr int kToPole = 4;

// A shape's picture depends on its kind and its dimensions only, so equal
// shapes share one, and a shape freed and another made at its address can
// never find a stale picture.
using ShapeKey = std::tuple<int, float, float, float>;

// Past this many kinds of shape the pictures are made again as they are
// drawn, so that a world whose shapes keep changing size does not keep
// every picture it ever drew.
constexpr std::size_t kMostPictures = 4096;

std::map<ShapeKey, Geometry>& Pictures() {
  static std::map<ShapeKey, Geometry> pictures;
  return pictures;
}

Geometry OneLevel(Batch batch) {
  Geometry geometry;
  geometry.mLODs.push_back(std::move(batch));
  return geometry;
}

// The twelve triangles of a box of the half extents.
Geometry BoxPicture(DebugDrawer& drawer, const btVector3& half) {
  btVector3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = btVector3(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(), i & 4 ? half.z() : -half.z());
  static const uint32_t kFaces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  return OneLevel(drawer.CreateTriangleBatch(corners, 8, kFaces, 36));
}

// A capsule along Y: two half spheres of the radius whose centres lie
// `halfHeight` above and below the origin, joined by the cylinder between
// them; a sphere when halfHeight is 0. Rings of kAround vertices from the
// top pole to the bottom one.
Geometry CapsulePicture(DebugDrawer& drawer, float radius, float halfHeight) {
  std::vector<btVector3> vertices;
  vertices.emplace_back(0.f, halfHeight + radius, 0.f);
  auto ring = [&](int step, float centre) {
    const float latitude = static_cast<float>(step) * kPi / static_cast<float>(2 * kToPole);
    const float y = centre + radius * std::cos(latitude), r = radius * std::sin(latitude);
    for (int a = 0; a < kAround; ++a) {
      const float longitude = static_cast<float>(a) * 2.f * kPi / static_cast<float>(kAround);
      vertices.emplace_back(r * std::cos(longitude), y, r * std::sin(longitude));
    }
  };
  for (int step = 1; step <= kToPole; ++step) ring(step, halfHeight);
  // A sphere's two equators are one ring.
  for (int step = halfHeight > 0.f ? kToPole : kToPole + 1; step < 2 * kToPole; ++step) ring(step, -halfHeight);
  const auto bottom = static_cast<uint32_t>(vertices.size());
  vertices.emplace_back(0.f, -halfHeight - radius, 0.f);
  const uint32_t rings = (bottom - 1) / kAround;

  std::vector<uint32_t> indices;
  auto at = [](uint32_t row, int a) { return 1 + row * kAround + static_cast<uint32_t>(a % kAround); };
  for (int a = 0; a < kAround; ++a) {
    indices.insert(indices.end(), {0u, at(0, a + 1), at(0, a)});
    for (uint32_t row = 0; row + 1 < rings; ++row)
      indices.insert(indices.end(),
                     {at(row, a), at(row, a + 1), at(row + 1, a + 1), at(row, a), at(row + 1, a + 1), at(row + 1, a)});
    indices.insert(indices.end(), {bottom, at(rings - 1, a), at(rings - 1, a + 1)});
  }
  return OneLevel(drawer.CreateTriangleBatch(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                             static_cast<int>(indices.size())));
}

// The picture of a box, sphere or capsule, built at its first draw; null
// for any other kind (bodies are made of these three only).
const Geometry* PictureOf(DebugDrawer& drawer, const btCollisionShape& shape) {
  ShapeKey key;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      key = {BOX_SHAPE_PROXYTYPE, half.x(), half.y(), half.z()};
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      key = {SPHERE_SHAPE_PROXYTYPE, static_cast<const btSphereShape&>(shape).getRadius(), 0.f, 0.f};
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      key = {CAPSULE_SHAPE_PROXYTYPE, capsule.getRadius(), capsule.getHalfHeight(), 0.f};
      break;
    }
    default:
      return nullptr;
  }
  std::map<ShapeKey, Geometry>& pictures = Pictures();
  if (const auto found = pictures.find(key); found != pictures.end()) return &found->second;
  if (pictures.size() >= kMostPictures) pictures.clear();
  const auto& [kind, a, b, c] = key;
  Geometry picture = kind == BOX_SHAPE_PROXYTYPE ? BoxPicture(drawer, btVector3(a, b, c))
                                                 : CapsulePicture(drawer, a, kind == CAPSULE_SHAPE_PROXYTYPE ? b : 0.f);
  return &pictures.emplace(key, std::move(picture)).first->second;
}

// The shape under the transform; a compound's children each under the
// transform times their own.
void DrawShape(DebugDrawer& drawer, const btTransform& transform, const btCollisionShape& shape,
               const Root::Color& color) {
  if (shape.isCompound()) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      DrawShape(drawer, transform * compound.getChildTransform(i), *compound.getChildShape(i), color);
    return;
  }
  if (const Geometry* picture = PictureOf(drawer, shape)) drawer.DrawGeometry(transform, color, *picture);
}

// A kinematic body is static to Bullet as well (it has no mass).
const Root::Color& ColorOf(const btCollisionObject& body) {
  if (body.isKinematicObject()) return kKinematicBodyColor;
  if (body.isStaticObject()) return kStaticBodyColor;
  return kDynamicBodyColor;
}

}  // namespace

void Physics::Func_DrawDebug(const TAV::StrongPtr<GUI::RenderContext>& context) {
  // A script may hand null; the drawer's accesses would stop the program.
  if (!context) {
    TAV::LogMissingThis(GUI::RenderContext::sType.lock());
    return;
  }
  if (!gDebugDrawer) gDebugDrawer = new DebugDrawer();
  gDebugDrawer->mPhysics = GetThis();
  gDebugDrawer->mContext = context;
  const btCollisionObjectArray& bodies = TheWorld().world.getCollisionObjectArray();
  for (int i = 0; i < bodies.size(); ++i)
    DrawShape(*gDebugDrawer, bodies[i]->getWorldTransform(), *bodies[i]->getCollisionShape(), ColorOf(*bodies[i]));
}

}  // namespace PhysicsJolt
