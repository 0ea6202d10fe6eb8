// The stored form of Game.Shape, whose parent link is the sprite data that
// holds the shape: defined here, above the physics folder that declares the
// shape, since reading the link needs the sprite data's class.
#include "base/SerialMembers.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/ParentIndex.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

TAV_DEFINE_OBJECT_SCHEME(Shape, TAV::Abstract, GAME_SHAPE_MEMBERS)

int Shape::Get_Index() const { return IndexInParent(m_Parent, &SpriteData::m_PhysicsShapes, this); }

}  // namespace Game
