// A project's own network functions: their numbering on each update of the
// App node, the generic sender of their "_Send_" nodes, and the reading of
// a received call's arguments for the function's script.
#include "plugins/networking/rpc/ProjectFunctions.h"

#include <lua.hpp>

#include "base/Log.h"
#include "bind/LuaWrappers.h"
#include "bind/StreamArguments.h"
#include "engine/API.h"
#include "engine/lua/LuaArrays.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "plugins/networking/rpc/NetworkFunction.h"

namespace Networking {

namespace {

using Root::APINode;
using NodePtr = TAV::StrongPtr<APINode>;
using Kind = Root::Enum_APINodeType;
using NodeFlags = Root::Enum_APINodeFlags;
using Generated = Root::Enum_APINodeGeneratedFlags;
using NetworkFlags = Root::Enum_APINodeNetworkFlags;

// The IDs the App node's functions took at its last update; their slots are
// freed before the next numbering.
TAV::Array<int32_t> gProjectIDs;

// One value kind that travels by its stream writer and reader: the Lua pull,
// the write, and the read into the variant a script binds.
template <class T> struct ValueKind {
  static void Write(lua_State* state, int index, Root::Stream& stream, bool array) {
    if (array) {
      TAV::Array<T> values;
      TAV::LuaPullArray(state, index, values);
      TAV::StreamArgumentWrite(stream, values);
    } else {
      TAV::StreamArgumentWrite(stream, TAV::LuaValueTraits<T>::Pull(state, index));
    }
  }
  static Root::Variant Read(Root::Stream& stream, bool array) {
    if (array) return Root::Variant(TAV::StreamArgumentRead(stream, TAV::StreamTag<TAV::Array<T>>{}));
    return Root::Variant(TAV::StreamArgumentRead(stream, TAV::StreamTag<T>{}));
  }
};

struct KindRow {
  NodePtr TAV::API::*type;
  void (*write)(lua_State* state, int index, Root::Stream& stream, bool array);
  Root::Variant (*read)(Root::Stream& stream, bool array);
};
template <class T> constexpr KindRow Row(NodePtr TAV::API::*type) {
  return {type, &ValueKind<T>::Write, &ValueKind<T>::Read};
}
// The intrinsic types; enumerations and flag sets travel as int.
const KindRow kKinds[] = {
    Row<bool>(&TAV::API::mTypeBool),     Row<uint8_t>(&TAV::API::mTypeByte),   Row<short>(&TAV::API::mTypeShort),
    Row<int>(&TAV::API::mTypeInt),       Row<int64_t>(&TAV::API::mTypeLong),   Row<float>(&TAV::API::mTypeFloat),
    Row<double>(&TAV::API::mTypeDouble), Row<String>(&TAV::API::mTypeString),
};
const KindRow kEnumeration = Row<int>(&TAV::API::mTypeInt);

// How an argument travels: by a value kind, as an object, or not at all
// (structures and arrays of objects).
struct Travel {
  const KindRow* kind = nullptr;
  NodePtr objectType;
  bool array = false;
  bool whole = false;  // an object argument flagged `object`: its class and members
};

Travel TravelOf(APINode& argument) {
  Travel travel;
  const NodePtr type = argument.Get_Type().lock();
  if (!type || !TAV::gAPI) return travel;
  travel.array = argument.Has(NodeFlags::E_array);
  // Every string type (LocalizedString too) travels as a string.
  for (const KindRow& row : kKinds)
    if (TAV::gAPI->*row.type == type || (row.type == &TAV::API::mTypeString && type->Get_IsString()))
      travel.kind = &row;
  if (!travel.kind && (type->Is(Kind::E_enum) || type->Is(Kind::E_flags))) travel.kind = &kEnumeration;
  if (!travel.kind && !travel.array && (argument.Has(NodeFlags::E_pointer) || argument.Has(NodeFlags::E_weak))) {
    travel.objectType = type;
    travel.whole = argument.Has(NetworkFlags::E_object);
  }
  return travel;
}

String TypeName(APINode& argument) {
  const NodePtr type = argument.Get_Type().lock();
  return type ? type->Func_GetURI() : String("void");
}

// The function a "_Send_" node sends: its sibling without the prefix.
NodePtr SentFunction(const APINode& sender) {
  const NodePtr parent = sender.m_Parent.lock();
  if (!parent || !sender.m_Name.starts_with("_Send_")) return {};
  const String name = sender.m_Name.substr(6);
  for (const NodePtr& child : parent->Get_Children())
    if (child && child->Is(Kind::E_function) && child->m_Name == name) return child;
  return {};
}

// The script function of every project function's "_Send_" node: the link,
// then the function's arguments, each written by its type; true when the
// call was handed to a raw connection.
int SendProjectFunction(lua_State* state, void*) {
  APINode* sender = TAV::gLuaCalledNode;
  const NodePtr function = sender ? SentFunction(*sender) : NodePtr();
  if (!function) TAV::LuaRaiseError(state, "Network function expected.");
  TAV::Array<NodePtr> arguments;
  for (const NodePtr& child : function->Get_Children())
    if (child && child->Is(Kind::E_arg)) arguments.push_back(child);
  const int given = lua_gettop(state);
  if (given != arguments.size() + 1) TAV::LuaRaiseSenderCount(state, arguments.size() + 1, given);
  TAV::StrongPtr<ConnectionRPC> link;
  TAV::LuaPullPointer(state, 1, link);
  Root::StreamMemory stream;
  stream.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
  for (int i = 0; i < arguments.size(); ++i) {
    APINode& argument = *arguments[i];
    const Travel travel = TravelOf(argument);
    const int index = i + 2;
    if (travel.kind) {
      travel.kind->write(state, index, stream, travel.array);
    } else if (travel.objectType) {
      const TAV::StrongPtr<TAV::Abstract> object = TAV::LuaPullPointerOf(state, index, travel.objectType);
      if (travel.whole)
        stream.Func_WriteObject(object);
      else
        TAV::StreamArgumentWritePointer(stream, object);
    } else {
      TAV::LuaRaiseError(state, "Network function argument of type '" + TypeName(argument) + "' cannot be sent.");
    }
  }
  if (TAV::gSuppressNativeCalls) return 0;
  if (!link) {
    LogNoConnection(function->m_Name.c_str());
    TAV::LuaPushBool(state, false);
    return 1;
  }
  Root::StreamMemory metadata;
  TAV::LuaPushBool(state, link->Func_SendRPC(function, stream, metadata));
  return 1;
}

bool IsNetworkFunction(const APINode& node) {
  return node.Is(Kind::E_function) && (node.Has(NetworkFlags::E_server) || node.Has(NetworkFlags::E_client)) &&
         !node.Has(Generated::E_sender) && !node.Has(Generated::E_callbacker);
}

// Depth first: each network function where it stands, then its own children.
void RegisterUnder(const NodePtr& node) {
  for (const NodePtr& child : node->Get_Children()) {
    if (!child || child->Has(Generated::E_argument)) continue;
    if (IsNetworkFunction(*child)) {
      // An ID written into a stored project may be taken: that is said, and
      // the function is not a network function here.
      const int fixed = static_cast<uint16_t>(child->m_NetworkFunctionID);
      const TAV::Array<TAV::WeakPtr<APINode>>& table = ConnectionRPC::sNetworkFunctions;
      if (fixed != 0 && fixed < table.size() && !table[fixed].expired()) {
        TAV::Log(0, TAV::Level::Error, "Network function ID conflict: " + std::to_string(fixed) + " with: '" +
                                           child->Func_GetURI() + "' and '" + table[fixed].lock()->Func_GetURI() +
                                           "'");
        continue;
      }
      // The counter passes over IDs that stored functions took.
      int32_t& last = ConnectionRPC::sLastNetworkFunctionID;
      if (fixed == 0)
        while (last + 1 < table.size() && !table[last + 1].expired()) ++last;
      ConnectionRPC::Func_RegisterNetworkFunction(child);
      gProjectIDs.push_back(static_cast<uint16_t>(child->m_NetworkFunctionID));
      if (const NodePtr sender = child->GeneratedFunction(Root::FlagPositions_APINodeGeneratedFlags::E_sender))
        sender->m_ScripterFunction = &SendProjectFunction;
    }
    if (child->Is(Kind::E_namespace) || child->Is(Kind::E_class)) RegisterUnder(child);
  }
}

void NumberProjectFunctions(Root::Project& project) {
  if (!project.m_AppNode || !project.Func_HasPlugin("Networking")) return;
  TAV::Array<TAV::WeakPtr<APINode>>& table = ConnectionRPC::sNetworkFunctions;
  for (const int32_t id : gProjectIDs)
    if (id < table.size()) table[id] = {};
  gProjectIDs.clear();
  // The project's functions are numbered after the highest ID that another
  // function (a plug-in's) holds, as on every end that runs the project.
  int32_t last = 0;
  for (int32_t id = 0; id < table.size(); ++id)
    if (!table[id].expired()) last = id;
  ConnectionRPC::sLastNetworkFunctionID = last;
  RegisterUnder(project.m_AppNode);
}

}  // namespace

void InstallProjectFunctions() {
  gProjectIDs.clear();
  Root::Project::SetAppNodeUpdated(&NumberProjectFunctions);
}

bool ReadScriptArguments(APINode& function, Root::StreamMemory& stream, Root::StreamVariants& values) {
  for (const NodePtr& argument : function.Get_Children()) {
    if (!argument || !argument->Is(Kind::E_arg)) continue;
    const Travel travel = TravelOf(*argument);
    if (travel.kind) {
      values.Func_WriteVariant(travel.kind->read(stream, travel.array));
    } else if (travel.objectType) {
      if (travel.whole && !NextObjectIs(stream, travel.objectType)) return false;
      TAV::StrongPtr<TAV::Abstract> object =
          OfClass(travel.whole ? stream.Func_ReadObject() : TAV::StreamArgumentReadPointer(stream), travel.objectType);
      values.Func_WriteVariant(Root::Variant(object, travel.objectType));
    } else {
      TAV::Log(0, TAV::Level::Error, "Network function argument of type '" + TypeName(*argument) +
                                         "' cannot be received: " + function.Func_GetURI());
      return false;
    }
  }
  values.Set_Seek(0);
  return true;
}

}  // namespace Networking
