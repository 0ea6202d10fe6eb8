#pragma once
// The binding sources of the Root classes that have one of their own, each
// beside its class in the class's folder: the entries of its member tables,
// part of Root::BindingEntries. Adding a class's source is one line here and
// one in Bindings.cpp.
#include <span>

namespace TAV {
struct BindingEntry;
}  // namespace TAV

// The body of such a source, inside namespace Root: the entry list Function
// gives, made of the expansions of the tables (TAV_BINDING_ENTRIES ...).
#define ROOT_CLASS_BINDINGS(Function, ...)                         \
  namespace {                                                      \
  const TAV::BindingEntry kEntries[] = {__VA_ARGS__};              \
  }                                                                \
  std::span<const TAV::BindingEntry> Function() { return kEntries; }

namespace Root {

// timer/TimerBindings.cpp: Root.Timer, Root.Tween.
std::span<const TAV::BindingEntry> TimerBindingEntries();
// image/ImageBindings.cpp: Root.Font, Root.FontParameters, Root.Image,
// Root.ImageList, Root.ImageParameters, Root.Model.
std::span<const TAV::BindingEntry> ImageBindingEntries();
// text/TextBindings.cpp: Root.Text.
std::span<const TAV::BindingEntry> TextBindingEntries();
// log/LogBindings.cpp: Root.Log, Root.LogEntry, Root.SystemLogOptions.
std::span<const TAV::BindingEntry> LogBindingEntries();
// callback/CallbackBindings.cpp: Root.Callback, Root.CCallback,
// Root.WaitCallback.
std::span<const TAV::BindingEntry> CallbackBindingEntries();
// script/ScriptBindings.cpp: Root.Script, Root.ScriptNode,
// Root.ScriptNodeEntry, Root.ScriptConnection, Root.ScriptNodeProxy,
// Root.ScriptEvaluation.
std::span<const TAV::BindingEntry> ScriptBindingEntries();
// stream/StreamBindings.cpp: Root.Stream, Root.StreamMemory,
// Root.StreamFile, Root.StreamVariants.
std::span<const TAV::BindingEntry> StreamBindingEntries();
// api/APINodeBindings.cpp: Root.APINode.
std::span<const TAV::BindingEntry> APINodeBindingEntries();
// variant/VariantBindings.cpp: Root.Variant.
std::span<const TAV::BindingEntry> VariantBindingEntries();
// value/TimeBindings.cpp: Root.Time.
std::span<const TAV::BindingEntry> TimeBindingEntries();

}  // namespace Root
