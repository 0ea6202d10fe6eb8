#pragma once
// Game.Tilepatch: a scene object that lays out a box of cells, each holding
// one tile of its sprite's data or nothing (a floor, a wall, a map). Cell
// (x, y, z) is slot x + TileCountX * (y + TileCountY * z) of Tiles, whose
// byte is 0 for an empty cell and n + 1 for the data's tile n. The cell axes
// are copied from the sprite data whenever the sprite is set; the counts
// only while one of them is 0 (an empty patch fills itself once; counts read
// from a file stay). Midpoint is the grid point the patch's own position
// stands for. Each drawn cell shows its tile's primary pose at time 0; the
// spans limit which cells are drawn, and with the object's RenderSplit each
// non-empty cell of the spans is a render record of its own, so that cells
// sort by depth with the rest of the scene.
//
// The sprite may still be loading when it is set: the patch then fills
// itself once it has finished, through one wait callback, which it keeps
// however often the same sprite is set again meanwhile (the scene's content
// test sets it every frame).
#include <cstdint>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/root/value/Matrix.h"

namespace Game {

// clang-format off
#define GAME_TILEPATCH_MEMBERS(X, C)                                                                  \
  X(C, FIELD, Tiles, TAV::Array<uint8_t>, , kept, field)                                              \
  X(C, ARRAY, Tiles, uint8_t, member, TAV::kUnlinked)                                                 \
  X(C, FIELD, TileSpanX1, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, TileSpanX2, uint8_t, 255, kept, field)                                                  \
  X(C, FIELD, TileSpanY1, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, TileSpanY2, uint8_t, 255, kept, field)                                                  \
  X(C, FIELD, TileSpanZ1, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, TileSpanZ2, uint8_t, 255, kept, field)                                                  \
  X(C, FIELD, TileCountX, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, TileCountY, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, TileCountZ, uint8_t, 0, kept, field)                                                    \
  X(C, FIELD, Sprite, TAV::WeakPtr<Sprite>, , resourcevia, accessors)                                 \
  X(C, FIELD, TileAxisX, Root::Vector3, , state, field)                                               \
  X(C, FIELD, TileAxisY, Root::Vector3, , state, field)                                               \
  X(C, FIELD, TileAxisZ, Root::Vector3, , state, field)                                               \
  X(C, FIELD, Midpoint, Root::Vector3, , state, field)                                                \
  X(C, BIND, GetSlotByCoord, TAV::Function<&Tilepatch::Func_GetSlotByCoord>)                          \
  X(C, BIND, GetSlotByVector, TAV::Function<&Tilepatch::Func_GetSlotByVector>)                        \
  X(C, BIND, GetTileCoordByVector, TAV::Function<&Tilepatch::Func_GetTileCoordByVector>)              \
  X(C, BIND, GetTilePosition, TAV::Function<&Tilepatch::Func_GetTilePosition>)                        \
  X(C, BIND, GetTileSpriteTile, TAV::Function<&Tilepatch::Func_GetTileSpriteTile>)                    \
  X(C, BIND, SetTileSpriteTile, TAV::Function<&Tilepatch::Func_SetTileSpriteTile>)                    \
  X(C, BIND, _New, TAV::Constructor<&Tilepatch::Func__New>)                                           \
  X(C, BIND, _Clone, TAV::Clone<Tilepatch>)
// clang-format on

class Tilepatch : public TAV::ApiObject<Tilepatch, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_TILEPATCH_MEMBERS)
  TAV_OBJECT_SCHEME(Tilepatch, Object, GAME_TILEPATCH_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  bool operator!=(const Tilepatch& other) const { return !(*this == other); }

  // The slot of cell (x, y, z); -1 when a coordinate is negative or not
  // below its count.
  int32_t Func_GetSlotByCoord(int32_t x, int32_t y, int32_t z) const;
  // The slot of the cell that holds the position.
  int32_t Func_GetSlotByVector(const Root::Vector3& position);
  // The cell (x, y, z) that holds the world position: the position moved by
  // half of each axis's unit vector, taken into the patch's space, plus
  // Midpoint, floored on the grid of the axes (with `whole`, of the axes
  // times the counts: the whole patch is one cell). A zero-length axis adds
  // no half step.
  TAV::Array<int> Func_GetTileCoordByVector(const Root::Vector3& position, bool whole);
  // The centre of the slot's cell in X and Y, the bottom of its layer in Z,
  // in the patch's space; (0, 0, 0) for a slot outside Tiles ("Invalid tile
  // index." at Error) or while the counts are not set.
  Root::Vector3 Func_GetTilePosition(int32_t slot) const;
  // The slot's sprite tile index, -1 for an empty cell; -1 and "Invalid
  // tile index." at Warning for a slot outside Tiles.
  int32_t Func_GetTileSpriteTile(int32_t slot) const;
  // Stores the tile (-1 empties the cell) and drops the bounding box, so
  // that the next request rebuilds it; a slot outside Tiles logs "Invalid
  // tile index." at Error and changes nothing.
  void Func_SetTileSpriteTile(int32_t slot, int32_t tile);

  const TAV::WeakPtr<Sprite>& Get_Sprite() const { return m_Sprite; }
  // Stores the sprite (a placeholder replaced by the resource it stands for
  // once there is one), then fills the patch from the sprite's data: at once
  // when the sprite has finished loading with its object kept in its
  // internal format, or once it has finished.
  void Set_Sprite(TAV::WeakPtr<Sprite> sprite);
  // Whether the patch waits for its sprite to finish loading.
  bool RefreshPending() const { return mPending.sprite.lock() != nullptr; }

  // Rebuilt on request while it has no size and the sprite lives: every
  // cell's tile box moved to its cell (the spans ignored).
  const Root::Box& Get_BoundingBox() const override;

  // The patch's record, or one per non-empty cell of the spans with
  // RenderSplit; an empty patch whose sprite data has tiles fills itself
  // first.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;
  // The cells of the spans (or the renderer's CurrentSubObjectIndex alone),
  // each through its tile's primary pose at time 0.
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;

  // One cell a draw takes: its slot, the pose it shows and the renderer's
  // world matrix while it draws.
  struct DrawnCell {
    int32_t slot = -1;
    TAV::StrongPtr<SpritePose> pose;
    Root::Matrix4x4 world;
  };
  // The cells a draw of the data takes, in drawing order: the slot
  // `subObjectIndex`, or with -1 the spans' cells, x outermost and z
  // innermost; cells whose tile the data lacks, or whose tile has no primary
  // pose with a sequence, are left out.
  std::vector<DrawnCell> CellsToDraw(const SpriteData& data, int32_t subObjectIndex);
  // The slots of the spans, in drawing order.
  std::vector<int32_t> SpanSlots() const;

 private:
  // Copies the axes from the sprite's data and, while a count is 0, the
  // counts and Tiles' length; then Midpoint.
  void Refresh();
  // The sprite's data, when the sprite lives and its object is one.
  TAV::StrongPtr<SpriteData> Data() const;
  bool ValidSlot(int32_t slot) const { return slot >= 0 && slot < int32_t(m_Tiles.size()); }
  // Whether the slot lies in Tiles (counts read from a file may promise more
  // cells than it holds) and is not empty.
  bool Filled(int32_t slot) const { return ValidSlot(slot) && m_Tiles[slot] != 0; }

  // The wait for a loading sprite, which a copy of the patch does not share:
  // the sprite waited for, and the wait's number (a later wait for another
  // sprite makes an earlier one drop out of the list without acting).
  struct PendingRefresh {
    PendingRefresh() = default;
    PendingRefresh(const PendingRefresh&) {}
    PendingRefresh& operator=(const PendingRefresh&) { return *this; }
    TAV::WeakPtr<Sprite> sprite;
    uint64_t wait = 0;
  };
  PendingRefresh mPending;
};

}  // namespace Game
