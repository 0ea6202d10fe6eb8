// The stream classes' entries. Root.Stream and each concrete stream class
// carry the same member set (the typed reads and writes, the pointer, raw
// and variant operations, Clear); it is one template over the class,
// instantiated once per class node, so each class has wrappers of its own
// that call the one virtual operation on the instance. Root.Stream adds the
// object, resource, URI, nested-stream and compression members; the file
// stream its Open and Close; the memory stream the accessors of its pointer
// table, which its node describes as weak links.
#include <vector>

#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/PropertyBindings.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamFile.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/stream/StreamVariants.h"

namespace Root {

namespace {

// The Stream part of the instance of class K, which a K's node hands over.
template <class K> Stream* StreamOf(void* instance) {
  return instance ? static_cast<Stream*>(static_cast<K*>(instance)) : nullptr;
}

// ReadVariant: the value as a variant the script owns, not unwrapped.
template <class K> int LuaReadVariant(lua_State* state, void* instance) {
  Stream* stream = StreamOf<K>(instance);
  if (!stream) TAV::LuaRaiseError(state, "Function expected instance.");
  TAV::LuaPushNewCPtr(state, new Variant(stream->Func_ReadVariant()), Variant::sType.lock());
  return 1;
}
template <class K> struct ReadVariantOwned {
  static constexpr TAV::ScriptFunction kFunction = &LuaReadVariant<K>;
  static constexpr const TAV::EntryShape* kFunctionShape = TAV::Function<&Stream::Func_ReadVariant>::kFunctionShape;
};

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

// The memory stream's pointer table: its node describes weak links, which a
// script reads locked and gives as the objects they reach, just as the
// table's own strong accessors push and pull them (the table itself keeps
// its objects alive). The wrapper is the accessor's, the entry's shape
// that of signature Sig.
template <class Sig, auto F> struct DescribedAccessor {
  static constexpr TAV::ScriptFunction kFunction = &TAV::LuaWrapper<F>;
  static constexpr const TAV::EntryShape* kFunctionShape =
      &TAV::family::FunctionShape<static_cast<Sig>(nullptr), TAV::EntryKind::Function>::kShape;
};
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
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadObject>>("Root.Stream", "ReadObject"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteObject>>("Root.Stream", "WriteObject"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadResource>>("Root.Stream", "ReadResource"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteResource>>("Root.Stream", "WriteResource"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadURI>>("Root.Stream", "ReadURI"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteURI>>("Root.Stream", "WriteURI"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadSize>>("Root.Stream", "ReadSize"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadStream>>("Root.Stream", "ReadStream"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteStream>>("Root.Stream", "WriteStream"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadArrayObject>>("Root.Stream", "ReadArrayObject"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadArrayPointer>>("Root.Stream", "ReadArrayPointer"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadArrayResource>>("Root.Stream", "ReadArrayResource"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_ReadArrayURI>>("Root.Stream", "ReadArrayURI"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteArrayObject>>("Root.Stream", "WriteArrayObject"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteArrayPointer>>("Root.Stream", "WriteArrayPointer"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteArrayResource>>("Root.Stream", "WriteArrayResource"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_WriteArrayURI>>("Root.Stream", "WriteArrayURI"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_Compress, int64_t{-1}, -1>>("Root.Stream", "Compress"),
        TAV::BindingEntryOf<TAV::Function<&Stream::Func_Decompress, int64_t{-1}>>("Root.Stream", "Decompress"),
        TAV::BindingEntryOf<TAV::Function<&StreamFile::Func_Open>>("Root.StreamFile", "Open"),
        TAV::BindingEntryOf<TAV::Function<&StreamFile::Func_Close>>("Root.StreamFile", "Close"),
        ROOT_STREAM_POINTER_ACCESSORS(ROOT_STREAM_POINTER_ACCESSOR)
        // clang-format on
    };
    entries.insert(entries.end(), std::begin(own), std::end(own));
    return entries;
  }();
  return sEntries;
}

}  // namespace Root
