// The binding entries of the stream classes: their member tables, and the
// member set that Root.Stream and each concrete stream class carry (the
// typed reads and writes, the pointer, raw and variant operations, Clear).
// That set is one template over the class, instantiated once per class
// node, so each class has wrappers of its own that call the one virtual
// operation on the instance. The memory stream's pointer table is bound
// through the accessors of its table, which its node describes as weak
// links.
#include <vector>

#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/bind/StreamFamilies.h"

namespace Root {

namespace {

// Stream member F as class K's node calls it: K's own wrapper.
template <class K, auto F> TAV::BindingEntry Member(const char* scope, const char* name) {
  return TAV::BindingEntryOf<TAV::Inherited<K, F>>(scope, name);
}

// The member set of stream class K under the class node `scope`.
template <class K> void AddStreamSet(std::vector<TAV::BindingEntry>& entries, const char* scope) {
  // clang-format off
#define ROOT_STREAM_KIND_SET(T, Name)                                     \
  Member<K, &Stream::Func_Read##Name>(scope, "Read" #Name),               \
  Member<K, &Stream::Func_Write##Name>(scope, "Write" #Name),             \
  Member<K, &Stream::Func_ReadArray##Name>(scope, "ReadArray" #Name),     \
  Member<K, &Stream::Func_WriteArray##Name>(scope, "WriteArray" #Name),
  entries.insert(entries.end(), {
      TAV_STREAM_KINDS(ROOT_STREAM_KIND_SET)
      ROOT_STREAM_KIND_SET(String, String)
      Member<K, &Stream::Func_ReadPointer>(scope, "ReadPointer"),
      Member<K, &Stream::Func_WritePointer>(scope, "WritePointer"),
      Member<K, &Stream::Func_WriteRawStream>(scope, "WriteRawStream"),
      TAV::BindingEntryOf<ReadVariantOwned<K>>(scope, "ReadVariant"),
      Member<K, &Stream::Func_WriteVariant>(scope, "WriteVariant"),
      Member<K, &Stream::Func_Clear>(scope, "Clear"),
  });
#undef ROOT_STREAM_KIND_SET
  // clang-format on
}

using Link = TAV::WeakPtr<TAV::Abstract>;
// clang-format off
#define ROOT_STREAM_POINTER_ACCESSORS(X)         \
  X(GetAt, Link (StreamMemory::*)(int))          \
  X(GetBackAt, Link (StreamMemory::*)(int))      \
  X(Size, int (StreamMemory::*)())               \
  X(Add, void (StreamMemory::*)(Link))           \
  X(InsertAt, void (StreamMemory::*)(int, Link)) \
  X(Insert, void (StreamMemory::*)(Link, Link))  \
  X(SetAt, void (StreamMemory::*)(int, Link))    \
  X(SetBackAt, void (StreamMemory::*)(int, Link))\
  X(RemoveAt, void (StreamMemory::*)(int))       \
  X(Remove, void (StreamMemory::*)(Link))        \
  X(Clear, void (StreamMemory::*)())
#define ROOT_STREAM_POINTER_ACCESSOR(Op, Sig)                                                     \
  TAV::BindingEntryOf<DescribedAccessor<Sig, &StreamMemory::Func__##Op##_StrongPointers>>( \
      "Root.StreamMemory", "_" #Op "_StrongPointers"),
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> StreamBindingEntries() {
  static const std::vector<TAV::BindingEntry> sEntries = [] {
    std::vector<TAV::BindingEntry> entries;
    AddStreamSet<Stream>(entries, "Root.Stream");
    AddStreamSet<StreamMemory>(entries, "Root.StreamMemory");
    AddStreamSet<StreamFile>(entries, "Root.StreamFile");
    AddStreamSet<StreamVariants>(entries, "Root.StreamVariants");
    const TAV::BindingEntry own[] = {
        // clang-format off
        TAV_BINDING_ENTRIES(Stream, "Root.Stream", ROOT_STREAM_MEMBERS)
        TAV_BINDING_ENTRIES(StreamMemory, "Root.StreamMemory", ROOT_STREAM_MEMORY_MEMBERS)
        TAV_BINDING_ENTRIES(StreamFile, "Root.StreamFile", ROOT_STREAM_FILE_MEMBERS)
        TAV_BINDING_ENTRIES(StreamVariants, "Root.StreamVariants", ROOT_STREAM_VARIANTS_MEMBERS)
        TAV_ARRAY_BINDING_ENTRIES(StreamVariants, "Root.StreamVariants", ROOT_STREAM_VARIANTS_MEMBERS)
        ROOT_STREAM_POINTER_ACCESSORS(ROOT_STREAM_POINTER_ACCESSOR)
        // clang-format on
    };
    entries.insert(entries.end(), std::begin(own), std::end(own));
    return entries;
  }();
  return sEntries;
}

}  // namespace Root
