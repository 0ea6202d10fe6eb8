#include "plugins/game/lifecycle/SerialChecks.h"

#include <utility>

#include "base/Variant.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/root/selftest/SelfTests.h"

namespace Game {

namespace {

TAV::StrongPtr<TAV::Abstract> SerialLayeredActor() {
  TAV::StrongPtr<Actor> actor = Actor::Func__New();
  // No sprite: a layer stores its sprite by URI, which only a project
  // resolves again; the other members tell the two layers apart.
  actor->Func__Add_Layers(ActorLayer({}, 2, Root::ColorHDR(1.f, 0.5f, 0.25f, 1.f), 0));
  actor->Func__Add_Layers(ActorLayer({}, 5, Root::ColorHDR(0.f, 1.f, 0.f, 0.5f), -1));
  return actor;
}

TAV::StrongPtr<TAV::Abstract> SerialTiledData() {
  TAV::StrongPtr<SpriteData> data = SpriteData::Func__New();
  TAV::StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
  tile->m_Name = "Crate";
  tile->m_DirectionNotches = 4;
  data->Func__Add_Tiles(tile);
  return data;
}

TAV::StrongPtr<TAV::Abstract> SerialFreshActor() { return Actor::Func__New(); }
TAV::StrongPtr<TAV::Abstract> SerialFreshData() { return SpriteData::Func__New(); }

bool SerialSameActor(const TAV::Abstract& written, const TAV::Abstract& read) {
  const Actor* a = dynamic_cast<const Actor*>(&written);
  const Actor* b = dynamic_cast<const Actor*>(&read);
  return a && b && *a == *b;
}

// Equal by the data's equality, with the owned tiles compared the same way
// one by one where the equality compares their pointers (each tile's parent
// is its own data). The tiles are set aside for the comparison and put back.
bool SerialSameData(const TAV::Abstract& written, const TAV::Abstract& read) {
  SpriteData* a = dynamic_cast<SpriteData*>(const_cast<TAV::Abstract*>(&written));
  SpriteData* b = dynamic_cast<SpriteData*>(const_cast<TAV::Abstract*>(&read));
  if (!a || !b) return false;
  TAV::Array<TAV::StrongPtr<SpriteTile>> tilesA, tilesB;
  std::swap(tilesA, a->m_Tiles);
  std::swap(tilesB, b->m_Tiles);
  const bool same = *a == *b;
  std::swap(tilesA, a->m_Tiles);
  std::swap(tilesB, b->m_Tiles);
  if (!same || a->m_Tiles.size() != b->m_Tiles.size()) return false;
  for (int i = 0; i < a->m_Tiles.size(); ++i) {
    SpriteTile* tileA = a->m_Tiles[i].Ptr();
    SpriteTile* tileB = b->m_Tiles[i].Ptr();
    if (!tileA || !tileB || tileA->m_Parent.lock().Ptr() != a || tileB->m_Parent.lock().Ptr() != b) return false;
    std::swap(tileA->m_Parent, tileB->m_Parent);
    const bool sameTile = *tileA == *tileB;
    std::swap(tileA->m_Parent, tileB->m_Parent);
    if (!sameTile) return false;
  }
  return true;
}

}  // namespace

TAV::StrongPtr<Sprite> SerialCheckSprite(int index) {
  // Never released: at exit the registry that holds the type node goes
  // before the statics would.
  static TAV::StrongPtr<Sprite>* const sSprites = new TAV::StrongPtr<Sprite>[2]{Sprite::Func__New(),
                                                                                Sprite::Func__New()};
  return sSprites[index];
}

TAV::StrongPtr<Actor> NewSerialCheckActor() {
  TAV::StrongPtr<Actor> actor = Actor::Func__New();
  actor->Func__Add_Layers(ActorLayer(SerialCheckSprite(0), 0, Root::ColorHDR(1.f, 1.f, 1.f, 1.f), -1));
  actor->Func__Add_Layers(ActorLayer(SerialCheckSprite(1), 0, Root::ColorHDR(1.f, 1.f, 1.f, 1.f), -1));
  return actor;
}

void CheckActorPaths(TAV::Abstract& actor) {
  const TAV::StrongPtr<Sprite> spriteB = SerialCheckSprite(1);
  Root::SelfCheck(Root::ReadSerialPath(actor, {"Layers", "Sprite"}, {1, -1}).Get_Pointer() == spriteB,
                  "serial.mVariant.Get_Pointer() == spriteB");
}

void AddSerialChecks() {
  const auto actor = [] { return TAV::StrongPtr<TAV::Abstract>(NewSerialCheckActor()); };
  Root::AddSerialRoundTrip({"Game.Actor paths", actor, nullptr, nullptr, &CheckActorPaths});
  Root::AddSerialRoundTrip({"Game.Actor", &SerialLayeredActor, &SerialFreshActor, &SerialSameActor});
  Root::AddSerialRoundTrip({"Game.SpriteData", &SerialTiledData, &SerialFreshData, &SerialSameData});
}

}  // namespace Game
