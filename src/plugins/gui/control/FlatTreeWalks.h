#pragma once
// The two walks over a tree of objects holding their children by strong
// pointer that a script can make as deep as it likes (controls, menus):
// releasing the children from a destructor and cloning them from a clone's
// copy step. Nested as the tree is, a chain thousands deep would overflow
// the call stack; each walk runs in the outermost call with a list of its
// own, and the calls made from it hand their work to that list. GUI thread
// only.
#include <utility>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"

namespace GUI {

// Empties `children` from T's destructor. The outermost such destructor
// releases them one after another; a child's destructor run from there
// adds its own children to that list and returns.
template <class T> void ReleaseChildrenFlat(TAV::Array<TAV::StrongPtr<T>>& children) {
  static std::vector<TAV::StrongPtr<T>>* releasing = nullptr;
  std::vector<TAV::StrongPtr<T>> released;
  for (TAV::StrongPtr<T>& child : children)
    if (child) (releasing ? *releasing : released).push_back(std::move(child));
  children.clear();
  if (releasing) return;
  releasing = &released;
  while (!released.empty()) {
    TAV::StrongPtr<T> child = std::move(released.back());
    released.pop_back();
    child.reset();
  }
  releasing = nullptr;
}

// Gives `clone` (its children cleared) clones of the children of `source`,
// depth first in the children's order as nested copy steps would: `add`
// (clone's parent, child's clone or null for a null child) links each
// child's clone to its parent's clone before that child's own children are
// cloned. Called from T's copy step: the copy step of a child's clone made
// by the walk hands its level to the walk and returns.
template <class T, class Add>
void CloneChildrenFlat(T& clone, const T& source, TAV::Array<TAV::StrongPtr<T>> T::*children, Add add) {
  struct Level {
    T* clone;
    TAV::StrongPtr<T> keep;
    const T* source;
    int next = 0;
  };
  struct Walk {
    std::vector<Level> levels;
    const T* cloning = nullptr;
  };
  static Walk* active = nullptr;
  if (active && active->cloning == &source) {
    active->cloning = nullptr;
    active->levels.push_back({&clone, clone.GetThis(), &source});
    return;
  }
  Walk walk;
  Walk* const outer = std::exchange(active, &walk);
  walk.levels.push_back({&clone, clone.GetThis(), &source});
  while (!walk.levels.empty()) {
    Level& level = walk.levels.back();
    const TAV::Array<TAV::StrongPtr<T>>& from = level.source->*children;
    if (level.next >= from.size()) {
      walk.levels.pop_back();
      continue;
    }
    const TAV::StrongPtr<T> child = from.at(level.next++);
    // The level may move while the child is cloned: its clone is read first.
    T* const into = level.clone;
    TAV::StrongPtr<T> copy;
    if (child) {
      walk.cloning = child.Ptr();
      copy = child->Func__Clone();
      walk.cloning = nullptr;
    }
    add(*into, copy);
  }
  active = outer;
}

}  // namespace GUI
