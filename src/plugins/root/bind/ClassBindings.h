#pragma once
// The binding sources of the Root plug-in, each beside its classes in their
// folder: the entries of their member tables. The registration gathers them
// in the order of this list; adding a source is one line here.
#include <span>

namespace TAV {
struct BindingEntry;
}  // namespace TAV

// X(Name) stands for Root::NameBindingEntries(), defined in the file named.
// clang-format off
#define ROOT_BINDING_SOURCES(X)                                                                         \
  X(Value)          /* bind/ValueBindings.cpp: Root.ArrayValue, Root.Array, the eight maps, and the    \
                       constructors of the value types (registration/ConstructorRows.h) */              \
  X(Math)           /* bind/MathBindings.cpp: the geometric value types and Root.Math */              \
  X(Timer)          /* timer/: Root.Timer, Root.Tween */                                               \
  X(Image)          /* image/: Root.Font, Root.FontParameters, Root.Image, Root.ImageList,            \
                       Root.ImageParameters, Root.Model, and the media resources' member sets */        \
  X(Text)           /* text/: Root.Text */                                                             \
  X(Log)            /* log/: Root.Log, Root.LogEntry, Root.SystemLogOptions */                         \
  X(Callback)       /* callback/: Root.Callback, Root.CCallback, Root.WaitCallback */                  \
  X(Script)         /* script/: Root.Script, Root.ScriptNode, Root.ScriptNodeEntry,                   \
                       Root.ScriptConnection, Root.ScriptNodeProxy, Root.ScriptEvaluation */            \
  X(Stream)         /* stream/: Root.Stream, Root.StreamMemory, Root.StreamFile, Root.StreamVariants */ \
  X(APINode)        /* api/: Root.APINode */                                                           \
  X(Variant)        /* variant/: Root.Variant */                                                       \
  X(VariantArrays)  /* variant/: the accessor sets of Root.Variant's raw arrays */                    \
  X(Time)           /* value/TimeBindings.cpp: Root.Time */                                            \
  X(Resource)       /* resource/: Root.Resource, Root.ResourceFormat, Root.UnloadedResource,           \
                       Root.RFPackageEntry */                                                           \
  X(ResourceFormats) /* resource/: the file-name, memory-file, temporary-file, cache-file, internal  \
                        and null formats, Root.ResourceFilename, Root.ResourceMemoryFile */            \
  X(ObjectResource) /* resource/: Root.Instance, Root.ObjectResource, Root.Audio, Root.Raw */         \
  X(Stylesheet)     /* stylesheet/: Root.Stylesheet, Root.RFStylesheet and the rule structures */      \
  X(Project)        /* project/: Root.Project and its records, Root.Plugin, Root.Module */             \
  X(Config)         /* config/: Root.Config, Root.RootConfig, Root.ThemeInfo, Root.SystemThemeSet,     \
                       Root.EditorToolbarTool */                                                        \
  X(System)         /* system/: Root.SystemInfo, Root.Cursor */                                        \
  X(Database)       /* database/: Root.Database, Root.DatabaseResult */                                \
  X(Structure)      /* structure/: Root.Structure */                                                   \
  X(Filesystem)     /* filesystem/: Root.Filesystem */                                                 \
  X(Lifecycle)      /* lifecycle/: the Root namespace's own members */                                 \
  X(SelfTest)       /* selftest/: the self-tests and the serialisation test classes */
// clang-format on

// A binding source defines its list with one macro over its rows (each an
// expansion of TAV_BINDING_ENTRIES and its kind, or a member set's line):
//   ROOT_BINDING_SOURCE(Timer, TAV_BINDING_ENTRIES(Timer, "Root.Timer", ROOT_TIMER_MEMBERS) ...)
// defines Root::TimerBindingEntries().
#define ROOT_BINDING_SOURCE(Name, ...)                            \
  std::span<const TAV::BindingEntry> Name##BindingEntries() {     \
    static const auto kEntries = TAV::KeptEntries({__VA_ARGS__}); \
    return kEntries;                                              \
  }

namespace Root {

#define ROOT_DECLARE_BINDING_SOURCE(Name) std::span<const TAV::BindingEntry> Name##BindingEntries();
ROOT_BINDING_SOURCES(ROOT_DECLARE_BINDING_SOURCE)
#undef ROOT_DECLARE_BINDING_SOURCE

}  // namespace Root
