/*
 * Keeps a box of sprite tiles as one byte per cell and turns it into render records and draws.
 * Setting the sprite leads to Refresh, at once or through a queued wait; Refresh copies the axes,
 * sizes an empty patch and computes the midpoint that cell positions are measured from. Each frame
 * Func_DrawProcess adds records to the scene, and Func_Draw later draws either one cell or the
 * spans, as the renderer's current sub-object index says. Slots are checked against the length of
 * the tile array, which may disagree with the counts.
 */
#include "plugins/game/tile/Tilepatch.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/lua/Defer.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/render/RenderRecord.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/tile/Grid.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Game {

TAV_DEFINE_MEMBERS(Tilepatch, GAME_TILEPATCH_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Tilepatch, Object, GAME_TILEPATCH_MEMBERS)

namespace {

// Where the wait for a loading sprite is said to come from.
constexpr const char* kSpriteSource = "code/api/game/game/tilepatch/property_sprite";
constexpr int kSpriteLine = 17;
constexpr const char* kInvalidTile = "Invalid tile index.";

// Counts taken from sprite data, and the most cells an empty patch fills.
constexpr int32_t kMaxCount = 64;
// Equals 64 * 64, so a patch cut down to one layer always fits, even with both other counts at
// kMaxCount.
constexpr int32_t kMaxFilledCells = 4096;

// The numbers of the waits made, so that a later wait can retire an
// earlier one of the same patch.
uint64_t gLastWait = 0;

// Half of the axis's unit vector; nothing for a zero-length axis.
Root::Vector3 HalfUnit(const Root::Vector3& axis) {
  const float length = axis.Get_Length();
  if (length == 0.f) return Root::Vector3();
  // For the axis (0, 4, 0) the factor is 0.5 / 4 = 0.125, which gives (0, 0.5, 0): the step is
  // half a unit whatever the cell size.
  return Root::Vector3::Func_Scale(axis, 0.5f / length);
}

// The smallest n whose cube holds `cells`, within what a count can hold.
int32_t CubeSide(int32_t cells) {
  // Starts one below the truncated root, so that a rounding error in cbrt cannot skip the right
  // answer. For 10 cells: root 2.15, start at 1, then 8 < 10 moves on to 3, as 27 holds them. The
  // stop at 255 is the most a uint8_t count can store.
  int32_t side = std::max(1, int32_t(std::cbrt(double(cells))) - 1);
  while (side < 255 && int64_t(side) * side * side < cells) ++side;
  return side;
}

}  // namespace

int32_t Tilepatch::Func_GetSlotByCoord(int32_t x, int32_t y, int32_t z) const {
  if (x < 0 || y < 0 || z < 0 || x >= m_TileCountX || y >= m_TileCountY || z >= m_TileCountZ) return -1;
  // With counts 4, 3 and 2, cell (1, 2, 1) is slot 1 + 4 * (2 + 3 * 1) = 21. Func_GetTilePosition
  // takes this apart again, so both must keep the same order of axes.
  return x + m_TileCountX * (y + m_TileCountY * z);
}

int32_t Tilepatch::Func_GetSlotByVector(const Root::Vector3& position) {
  const TAV::Array<int> cell = Func_GetTileCoordByVector(position, false);
  // A position outside the patch gives a cell outside the counts, and so -1.
  return Func_GetSlotByCoord(cell[0], cell[1], cell[2]);
}

TAV::Array<int> Tilepatch::Func_GetTileCoordByVector(const Root::Vector3& position, bool whole) {
  using V = Root::Vector3;
  const V p = V::Func_Add(V::Func_Add(V::Func_Add(position, HalfUnit(m_TileAxisX)), HalfUnit(m_TileAxisY)),
                          HalfUnit(m_TileAxisZ));
  const V local = V::Func_Add(Get_MatrixWorld().Get_Inverted().Func_TransformPosition(p), m_Midpoint);
  if (!whole) return Func_GetGridCoordByVector(local, m_TileAxisX, m_TileAxisY, m_TileAxisZ);
  return Func_GetGridCoordByVector(local, V::Func_Scale(m_TileAxisX, float(m_TileCountX)),
                                   V::Func_Scale(m_TileAxisY, float(m_TileCountY)),
                                   V::Func_Scale(m_TileAxisZ, float(m_TileCountZ)));
}

Root::Vector3 Tilepatch::Func_GetTilePosition(int32_t slot) const {
  if (!ValidSlot(slot)) {
    TAV::Log(0, TAV::Level::Error, kInvalidTile);
    return Root::Vector3();
  }
  // ValidSlot looks only at the tile array, which can hold cells while a count is still 0; the
  // divisions below need both counts to be non-zero.
  if (m_TileCountX == 0 || m_TileCountY == 0) return Root::Vector3();
  // Slot 21 with counts 4, 3 and 2 gives x = 21 % 4 = 1, y = 5 % 3 = 2 and z = 21 / 12 = 1.
  const int32_t x = slot % m_TileCountX;
  const int32_t y = (slot / m_TileCountX) % m_TileCountY;
  const int32_t z = slot / (m_TileCountX * m_TileCountY);
  const Root::Vector3 coord(float(x) + 0.5f, float(y) + 0.5f, float(z));
  return Root::Vector3::Func_Subtract(Func_GetGridVectorByCoord(coord, m_TileAxisX, m_TileAxisY, m_TileAxisZ),
                                      m_Midpoint);
}

int32_t Tilepatch::Func_GetTileSpriteTile(int32_t slot) const {
  if (!ValidSlot(slot)) {
    TAV::Log(0, TAV::Level::Warning, kInvalidTile);
    return -1;
  }
  return int32_t(m_Tiles[slot]) - 1;
}

void Tilepatch::Func_SetTileSpriteTile(int32_t slot, int32_t tile) {
  if (!ValidSlot(slot)) {
    TAV::Log(0, TAV::Level::Error, kInvalidTile);
    return;
  }
  // The byte holds tile + 1, so only tiles from -1 to 254 read back as they were stored.
  m_Tiles[slot] = uint8_t(tile + 1);
  m_BoundingBox = Root::Box();
}

void Tilepatch::Set_Sprite(TAV::WeakPtr<Sprite> sprite) {
  m_Sprite = sprite;
  TAV::StrongPtr<Sprite> resource = sprite.lock();
  TAV::ResolveResource(resource);
  if (resource) m_Sprite = resource;
  // One wait per patch: the same sprite set again while it loads (as the
  // scene's content test does each frame) adds none; any other value
  // retires the wait, which then leaves the list without acting.
  if (resource && mPending.sprite.lock() == resource) return;
  mPending.sprite = {};
  mPending.wait = 0;
  // By now an earlier wait is already retired, so clearing the sprite, or setting one without
  // formats, also cancels a pending refresh. The axes, counts and tiles stay as they were.
  if (!resource || resource->m_Formats.size() == 0) return;
  if (resource->Func_Finished()) {
    if (resource->Func_FindFormat(Root::RFInternal::sType.lock())) Refresh();
    return;
  }
  mPending.sprite = resource;
  // Incremented before use, so a live wait is never numbered 0, the value that stands for no wait.
  mPending.wait = ++gLastWait;
  // Both callbacks hold weak pointers, so a queued wait keeps neither the patch nor the sprite
  // alive.
  const TAV::WeakPtr<Tilepatch> self = TAV::StaticCast<Tilepatch>(GetThis());
  const TAV::WeakPtr<Sprite> waited = resource;
  // Yields the patch only while this wait is its latest. If wait 1 is followed by wait 2 for
  // another sprite, the callbacks of wait 1 compare 2 with 1 and get null.
  auto current = [self, wait = mPending.wait]() -> TAV::StrongPtr<Tilepatch> {
    TAV::StrongPtr<Tilepatch> patch = self.lock();
    return patch && patch->mPending.wait == wait ? patch : TAV::StrongPtr<Tilepatch>();
  };
  TAV::WaitUntil(
      kSpriteSource, kSpriteLine,
      [current, waited] {
        const TAV::StrongPtr<Sprite> now = waited.lock();
        // Also true when the patch or the sprite is gone or the wait is retired; otherwise such an
        // entry would never end.
        return !current() || !now || now->Func_Finished();
      },
      [current] {
        if (const TAV::StrongPtr<Tilepatch> patch = current()) {
          patch->mPending.sprite = {};
          patch->mPending.wait = 0;
          patch->Refresh();
        }
      });
}

TAV::StrongPtr<SpriteData> Tilepatch::Data() const {
  const TAV::StrongPtr<Sprite> sprite = m_Sprite.lock();
  return sprite ? TAV::DynamicCast<SpriteData>(sprite->Get_Object()) : TAV::StrongPtr<SpriteData>();
}

void Tilepatch::Refresh() {
  const TAV::StrongPtr<Sprite> sprite = m_Sprite.lock();
  if (!sprite) return;
  sprite->Func_PrimeObject(false);
  const TAV::StrongPtr<SpriteData> data = Data();
  if (!data) return;
  m_TileAxisX = data->m_TileAxisX;
  m_TileAxisY = data->m_TileAxisY;
  m_TileAxisZ = data->m_TileAxisZ;
  // One zero count is enough to work out all three again, since the slot formula needs them to
  // agree with the length of the tile array.
  if (m_TileCountX == 0 || m_TileCountY == 0 || m_TileCountZ == 0) {
    int32_t x = std::clamp(data->Get_TileCountX(), 1, kMaxCount);
    int32_t y = std::clamp(data->Get_TileCountY(), 1, kMaxCount);
    int32_t z = std::clamp(data->Get_TileCountZ(), 1, kMaxCount);
    const int32_t cells = m_Tiles.size();
    if (cells > 0 && cells != x * y * z) {
      // An old patch whose counts were lost keeps its cells, as a cube.
      x = y = z = CubeSide(cells);
    } else if (cells == 0 && x * y * z > kMaxFilledCells) {
      z = 1;
    }
    // The values are at most 64, or 255 from CubeSide, so narrowing to a byte loses nothing.
    m_TileCountX = uint8_t(x);
    m_TileCountY = uint8_t(y);
    m_TileCountZ = uint8_t(z);
    m_Tiles.resize(x * y * z);
  }
  // Whole-number halves keep the midpoint on a cell corner: a count of 5 gives 2, and so does a
  // count of 4.
  const Root::Vector3 middle(float(m_TileCountX / 2), float(m_TileCountY / 2), float(m_TileCountZ / 2));
  m_Midpoint = Func_GetGridVectorByCoord(middle, m_TileAxisX, m_TileAxisY, m_TileAxisZ);
}

const Root::Box& Tilepatch::Get_BoundingBox() const {
  const TAV::StrongPtr<SpriteData> data = Data();
  if (!data || !m_BoundingBox.Get_Size().Get_IsZero()) return m_BoundingBox;
  // The box is a cache of the cells' tiles, rebuilt while it has no size.
  Root::Box& box = const_cast<Root::Box&>(m_BoundingBox);
  // Stays true across skipped cells, so the flag marks the first cell that really adds a box. If
  // none does, the box keeps no size and the next request runs the loop again.
  bool first = true;
  for (int32_t slot = 0; slot < m_Tiles.size(); ++slot) {
    const int32_t tile = int32_t(m_Tiles[slot]) - 1;
    if (tile < 0 || tile >= data->m_Tiles.size() || !data->m_Tiles[tile]) continue;
    Root::Box cell = data->m_Tiles[tile]->Get_BoundingBox();
    const Root::Vector3 at = Func_GetTilePosition(slot);
    cell.m_X += at.m_X;
    cell.m_Y += at.m_Y;
    cell.m_Z += at.m_Z;
    box.Func_ExpandBox(cell, first);
    first = false;
  }
  return m_BoundingBox;
}

std::vector<int32_t> Tilepatch::SpanSlots() const {
  std::vector<int32_t> slots;
  // The span's end is included and its default of 255 is cut to the last cell: a count of 4 gives
  // 3. A count of 0 gives -1, so the loop does not run.
  const int32_t lastX = std::min(int32_t(m_TileCountX) - 1, int32_t(m_TileSpanX2));
  const int32_t lastY = std::min(int32_t(m_TileCountY) - 1, int32_t(m_TileSpanY2));
  const int32_t lastZ = std::min(int32_t(m_TileCountZ) - 1, int32_t(m_TileSpanZ2));
  for (int32_t x = m_TileSpanX1; x <= lastX; ++x)
    for (int32_t y = m_TileSpanY1; y <= lastY; ++y)
      for (int32_t z = m_TileSpanZ1; z <= lastZ; ++z) slots.push_back(Func_GetSlotByCoord(x, y, z));
  return slots;
}

std::vector<Tilepatch::DrawnCell> Tilepatch::CellsToDraw(const SpriteData& data, int32_t subObjectIndex) {
  const std::vector<int32_t> slots = subObjectIndex == -1 ? SpanSlots() : std::vector<int32_t>{subObjectIndex};
  std::vector<DrawnCell> cells;
  for (const int32_t slot : slots) {
    const int32_t tile = Func_GetTileSpriteTile(slot);
    // Drops empty cells as well as slots outside the tile array, since both come back as -1.
    if (tile < 0 || tile >= data.m_Tiles.size()) continue;
    const TAV::StrongPtr<SpriteTile>& sprite = data.m_Tiles[tile];
    if (!sprite || sprite->m_Poses.empty()) continue;
    TAV::StrongPtr<SpritePose> pose = sprite->m_CachedPrimaryPose.lock();
    if (!pose || pose->m_Sequences.empty()) continue;
    // The cell's offset is applied first and the patch's world matrix second, so cells turn and
    // scale with the patch.
    const Root::Matrix4x4 world = Root::Matrix4x4::Func_Multiply(
        Root::Matrix4x4::Func_CreateTranslation(Func_GetTilePosition(slot)), Get_MatrixWorld());
    cells.push_back({slot, std::move(pose), world});
  }
  return cells;
}

void Tilepatch::Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  const TAV::StrongPtr<SpriteData> data = Data();
  const Root::Vector3& scale = Get_Scale();
  if (!data || m_Tiles.empty() || scale.m_X == 0.f || scale.m_Y == 0.f || scale.m_Z == 0.f) return;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!renderer) return;
  // Func_DrawPre runs under the patch's own matrix; the loop then replaces it for each cell and
  // does not put it back.
  renderer->Set_MatrixWorld(Get_MatrixWorld());
  Func_DrawPre();
  static const Root::ColorHDR kWhite(1.f, 1.f, 1.f, 1.f);
  const Root::ColorHDR highlight = Get_EditorHighlight();
  for (const DrawnCell& cell : CellsToDraw(*data, renderer->m_CurrentSubObjectIndex)) {
    renderer->Set_MatrixWorld(cell.world);
    // A tile shows its primary pose's first sequence at time 0, physics
    // shapes not drawn.
    const TAV::StrongPtr<SpriteSequence>& sequence = cell.pose->m_Sequences[0];
    if (!sequence) continue;
    for (const TAV::StrongPtr<SpriteSequenceTrack>& track : sequence->m_Tracks)
      if (track) track->Func_Draw(context, data, cell.pose, 0.f, kWhite, highlight, kWhite, false);
  }
}

void Tilepatch::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  if (!scene) return Object::Func_DrawProcess(scene);
  // Set_Sprite may be called here every frame: while the sprite loads, it finds its own pending
  // wait and returns.
  if (m_TileCountX == 0 && m_TileCountY == 0 && m_TileCountZ == 0)
    if (const TAV::StrongPtr<SpriteData> data = Data(); data && !data->m_Tiles.empty()) Set_Sprite(m_Sprite);
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  auto depth = [&renderer](const Root::Vector3& at) {
    return renderer ? Root::Matrix4x4::Func_VectorProject(renderer->Get_ProjectionInfo(), at).m_Z : 0.f;
  };
  RenderRecord record = RenderRecord::Make(*this, *scene);
  const Root::Vector3 origin = Get_RawPositionWorld();
  if (m_RenderSplit) {
    for (const int32_t slot : SpanSlots()) {
      if (!Filled(slot)) continue;
      record.mDepthStart = record.mDepthEnd = depth(Root::Vector3::Func_Add(Func_GetTilePosition(slot), origin));
      // Read before the push, so it is the position this record is about to take in the scene's
      // list.
      record.mIndex = int32_t(scene->mRenderRecords.size());
      // The same slot number that CellsToDraw takes to draw a single cell.
      record.mSubObjectIndex = slot;
      scene->mRenderRecords.push_back(record);
    }
  } else {
    const std::vector<int32_t> slots = SpanSlots();
    if (std::any_of(slots.begin(), slots.end(), [this](int32_t slot) { return Filled(slot); })) {
      const float d = depth(origin);
      // The range always includes 0: a depth of 5 gives 0 to 5, and -3 gives -3 to 0. With no
      // filled cell the record is still added, with the depths it was made with.
      record.mDepthStart = std::min(0.f, d);
      record.mDepthEnd = std::max(0.f, d);
    }
    scene->mRenderRecords.push_back(record);
  }
  Object::Func_DrawProcess(scene);
}

}  // namespace Game
