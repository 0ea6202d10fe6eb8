#pragma once
// The Game plug-in's entries of Root.TestSerial, which Root cannot reach by
// itself: the layer's sprite of an actor read through a path, then round
// trips of an actor with two layers and of a sprite data with a tile
// through the XML and the binary serialisers.
#include "base/Abstract.h"
#include "base/Pointers.h"

namespace Game {

class Actor;
class Sprite;

// The two sprites the path check's actor shows, A (0) and B (1): made once
// by the sprite factory and kept for the process, since the layers hold
// their sprites weakly.
TAV::StrongPtr<Sprite> SerialCheckSprite(int index);
// The actor the path check starts from: two layers, showing sprite A and
// sprite B.
TAV::StrongPtr<Actor> NewSerialCheckActor();
// The path check on such an actor: "Layers" at index 1, then "Sprite", is
// sprite B. A failed check is a self-check's stop with its text.
void CheckActorPaths(TAV::Abstract& actor);

// Adds the entries to Root.TestSerial's list (again: in place of the
// earlier ones).
void AddSerialChecks();

}  // namespace Game
