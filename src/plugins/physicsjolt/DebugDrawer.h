#pragma once
// The debug drawer of the three-dimensional back-end: what
// PhysicsJolt::Physics::Func_DrawDebug hands a render context while it walks
// the bodies of its world. Everything is drawn as lines: a shape becomes a
// batch of line pairs built once in the shape's own space (each triangle A,
// B, C as A, B, B, C, C, A), and a body draws its shapes' batches as
// "geometry" under its model matrix. The drawer is this library's own
// interface; Bullet's debug drawing is not used, since it draws every body
// again, line by line, at each call.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"
#include "plugins/physicsjolt/World.h"

namespace GUI {
class RenderContext;
}

namespace PhysicsJolt {

// A batch of lines, two points per segment, counted by the references that
// hold it and deleted with the last. Drawing runs on the GUI thread only.
class LineBatch {
 public:
  LineBatch() = default;
  LineBatch(const LineBatch&) = delete;
  LineBatch& operator=(const LineBatch&) = delete;

  void AddRef() { ++mRefCount; }
  void Release() {
    if (--mRefCount == 0) delete this;
  }
  uint32_t RefCount() const { return mRefCount; }

  // The triangle's three edges, as the six points A, B, B, C, C, A.
  void AddTriangle(const Root::Vector3& a, const Root::Vector3& b, const Root::Vector3& c);

  TAV::Array<Root::Vector3> mPoints;

 private:
  ~LineBatch() = default;
  uint32_t mRefCount = 0;
};

// One reference to a batch (or none).
class Batch {
 public:
  Batch() = default;
  explicit Batch(LineBatch* batch) : mBatch(batch) {
    if (mBatch) mBatch->AddRef();
  }
  Batch(const Batch& other) : Batch(other.mBatch) {}
  Batch(Batch&& other) noexcept : mBatch(std::exchange(other.mBatch, nullptr)) {}
  Batch& operator=(Batch other) noexcept {
    std::swap(mBatch, other.mBatch);
    return *this;
  }
  ~Batch() {
    if (mBatch) mBatch->Release();
  }

  LineBatch* Get() const { return mBatch; }
  LineBatch* operator->() const { return mBatch; }
  explicit operator bool() const { return mBatch != nullptr; }

 private:
  LineBatch* mBatch = nullptr;
};

// A shape's picture: its batches from the finest level of detail on; the
// drawer draws the first.
struct Geometry {
  std::vector<Batch> mLODs;
};

struct DebugTriangle {
  btVector3 mCorners[3];
};

// The drawer's operations take Bullet's vectors and transforms and give the
// render context the runtime's. Each reaches the back-end being drawn and
// the render context through checked accesses: Func_DrawDebug sets both
// before it draws.
class DebugDrawer {
 public:
  // Holds the empty batch (one point at the origin, the triangle (0, 0, 0)).
  DebugDrawer();
  DebugDrawer(const DebugDrawer&) = delete;
  DebugDrawer& operator=(const DebugDrawer&) = delete;

  // The context's Draw3DLine.
  void DrawLine(const btVector3& from, const btVector3& to, const Root::Color& color);
  // The triangle's closed outline: its corners and the first again, as one
  // path.
  void DrawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const Root::Color& color);
  // The indexed vertices, each three indices one triangle; the empty batch
  // (one more reference to it) when any pointer or count is 0.
  Batch CreateTriangleBatch(const btVector3* vertices, int vertexCount, const uint32_t* indices, int indexCount);
  // The triangles in turn; the empty batch when there are none.
  Batch CreateTriangleBatch(const DebugTriangle* triangles, int triangleCount);
  // The first batch's line pairs under the model matrix, set as the OpenGL
  // renderer's world matrix for this one path and set back after it.
  // Without an OpenGL renderer (none, or another class in
  // "GUI.ActiveRenderer") there is no matrix to place them by: nothing is
  // drawn.
  void DrawGeometry(const btTransform& model, const Root::Color& color, const Geometry& geometry);
  // The context's DrawText at (X, Y) with no size, no background and no
  // font; Z and the height are not used.
  void DrawText3D(const btVector3& position, const String& text, const Root::Color& color, float height);

  const Batch& EmptyBatch() const { return mEmptyBatch; }

  // The back-end being drawn, observed, and the context of the latest draw,
  // held.
  TAV::WeakPtr<Physics> mPhysics;
  TAV::StrongPtr<GUI::RenderContext> mContext;

 private:
  // The checked access of the back-end: drawing for one that is gone is
  // the fatal stop.
  void CheckBackEnd() const;
  // The context, after the back-end's check.
  GUI::RenderContext& Context() const;

  Batch mEmptyBatch;
};

// The one drawer of the process: made by the first Func_DrawDebug of any
// back-end and kept until the process ends.
extern DebugDrawer* gDebugDrawer;

// The fixed colours of the bodies by motion type.
inline const Root::Color kStaticBodyColor{160, 160, 160, 255};
inline const Root::Color kKinematicBodyColor{0, 160, 255, 255};
inline const Root::Color kDynamicBodyColor{255, 160, 0, 255};

}  // namespace PhysicsJolt
