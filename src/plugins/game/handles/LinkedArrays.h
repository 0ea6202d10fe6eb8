#pragma once
// The arrays whose elements point back at their owner (a sprite data's
// animations, a tile's poses, a light's shadow textures, ...). An empty
// element has no object to point back from: the members that store one
// element refuse it with an Error naming the array and leave the array as it
// was. The whole-array setter stores the array as given and points its
// non-empty elements back; the code that walks such an array skips empty
// elements.
//
// In the owner's class body, per linked array Name of element type E:
//   GAME_LINKED_ARRAY_MEMBERS(Owner, Name, E)
// declares Admit_Name (the check of the row's TAV::AdmittedLink) and the
// setter Set_Name; in the owner's source, after model/ArrayAccessors.h:
//   GAME_DEFINE_LINKED_SETTER(Owner, Name, Link)
// with the row's link.
#include <string>

#include "base/Array.h"
#include "base/Log.h"
#include "base/Pointers.h"

namespace Game {

// True for a non-empty element; false, with the Error, for an empty one.
template <class E> bool AdmitLinkedElement(const char* array, const E& element) {
  if (element) return true;
  TAV::Log(0, TAV::Level::Error, std::string("Cannot store an empty element in '") + array + "'.");
  return false;
}

}  // namespace Game

#define GAME_LINKED_ARRAY_MEMBERS(Owner, Name, E)                                            \
  bool Admit_##Name(const E& element) const {                                                \
    return ::Game::AdmitLinkedElement("Game." #Owner "." #Name, element);                    \
  }                                                                                          \
  void Set_##Name(const TAV::Array<E>& value);

// The array unless it is the member itself, then every element linked again
// (an element that left keeps the link it had).
#define GAME_DEFINE_LINKED_SETTER(Owner, Name, Link)                                    \
  void Owner::Set_##Name(const decltype(m_##Name)& value) {                              \
    if (&m_##Name != &value) m_##Name = value;                                           \
    for (auto& element : m_##Name) TAV::LinkArrayElement(this, element, Link);           \
  }
