#pragma once
// The binding sources of the Root classes that have one of their own, each
// beside its class in the class's folder: the entries of its member tables,
// part of Root::BindingEntries. Adding a class's source is one line here and
// one in Bindings.cpp.
#include <span>

namespace TAV {
struct BindingEntry;
}  // namespace TAV

namespace Root {

// timer/TimerBindings.cpp: Root.Timer, Root.Tween.
std::span<const TAV::BindingEntry> TimerBindingEntries();
// image/ImageBindings.cpp: Root.Font, Root.FontParameters, Root.Image,
// Root.ImageList, Root.ImageParameters, Root.Model.
std::span<const TAV::BindingEntry> ImageBindingEntries();

}  // namespace Root
