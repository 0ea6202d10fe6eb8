#pragma once
// The two binding families of the stream classes whose script side departs
// from the kit's: ReadVariant gives the script a variant of its own, and the
// memory stream's pointer table is bound with the shapes its node describes
// (stream/StreamBindings.cpp expands them).
#include "bind/LuaFamilies.h"
#include "model/stream/Stream.h"

namespace Root {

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
  static constexpr TAV::EntryShapeMaker kFunctionShape = TAV::Function<&Stream::Func_ReadVariant>::kFunctionShape;
};

// The memory stream's pointer table: its node describes weak links, which a
// script reads locked and gives as the objects they reach, just as the
// table's own strong accessors push and pull them (the table itself keeps
// its objects alive). The wrapper is the accessor's, the entry's shape
// that of signature Sig.
template <class Sig, auto F> struct DescribedAccessor {
  static constexpr TAV::ScriptFunction kFunction = &TAV::LuaWrapper<F>;
  static constexpr TAV::EntryShapeMaker kFunctionShape =
      TAV::family::FunctionShape<static_cast<Sig>(nullptr), TAV::EntryKind::Function>::kMaker;
};

}  // namespace Root
