#pragma once
// The kinds of object whose classes sit in folders above this one and that
// the object's and the scene's own steps treat apart (lights, labels and
// holograms draw at their own scale; contacts with actors raise the actor
// events). They are known by their class names, so that the rule holds for
// every class registered under one of them, or derived from one, once it is.
namespace Game {

class Object;

enum class NamedKind { Light, Label, Hologram, Actor };

// Of the kind's class or one derived from it; false while the registry has
// no such class. The class nodes are looked up again when the registry is
// another one or has forgotten what was found in it.
bool IsOfNamedKind(const Object& object, NamedKind kind);

}  // namespace Game
