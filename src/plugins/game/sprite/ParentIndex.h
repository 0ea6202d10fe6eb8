#pragma once
// The Index of a sprite part: the first place at which its parent's array
// holds this very object, or -1 when it has no live parent or the parent
// no longer holds it.
#include "base/Array.h"
#include "base/Pointers.h"

namespace Game {

template <class Owner, class Child>
int IndexInParent(const TAV::WeakPtr<Owner>& parent, TAV::Array<TAV::StrongPtr<Child>> Owner::*children,
                  const Child* self) {
  const TAV::StrongPtr<Owner> owner = parent.lock();
  if (!owner) return -1;
  const TAV::Array<TAV::StrongPtr<Child>>& held = owner.Ptr()->*children;
  for (int i = 0; i < held.size(); ++i) {
    if (held[i].Ptr() == self) return i;
  }
  return -1;
}

}  // namespace Game
