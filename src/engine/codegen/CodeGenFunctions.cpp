// The code generator's function bodies (factories, clone, array accessors,
// remote-call senders, callback builders, forwarding of spawned members,
// hand-written stubs), the native invokers, the node handles and the
// registration lines, and the plug-in's Serialize, Preregister and Register.
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/RegistrationRule.h"
#include "engine/codegen/CodeGenWalk.h"
#include "model/api/APINode.h"

namespace TAV::codegen {

namespace {

using Network = Root::Enum_APINodeNetworkFlags;

// FunctionBody uses this set to route a node to ArrayAccessorBody, and DefineFunction to find the
// property behind it. A new accessor flag must be added here and given a branch there, because
// that function treats whatever is left at its end as the size accessor.
const Generated kArrayAccessors =
    Generated::E_arrayer_add | Generated::E_arrayer_insertat | Generated::E_arrayer_insert |
    Generated::E_arrayer_removeat | Generated::E_arrayer_remove | Generated::E_arrayer_getat |
    Generated::E_arrayer_getbackat | Generated::E_arrayer_setat | Generated::E_arrayer_setbackat |
    Generated::E_arrayer_clear | Generated::E_arrayer_size;

// Words of a list joined with ", ", from the given one on.
String JoinFrom(const StringArray& words, int first) {
  // A start at or beyond the end gives an empty text, so a call without further arguments needs no
  // special case.
  StringArray rest;
  for (int i = first; i < words.size(); ++i) rest.push_back(words[i]);
  return Join(rest, ", ");
}

StringArray ArgumentNames(const NodeWork& work) {
  StringArray names;
  for (const ArgumentRecord& argument : work.texts.mArguments) names.push_back(argument.mName);
  return names;
}

// The stream writes of the arguments from `first` on, to "stream" and, for
// the redundant ones of a redundant function, to "streamRedundants".
String ArgumentWrites(const NodeWork& work, int first, bool redundant) {
  // Write order is the wire order: the invoker reads its arguments in the same sequence, so both
  // sides have to walk the list from the first argument to the last.
  String text;
  const Array<ArgumentRecord>& arguments = work.texts.mArguments;
  for (int i = first; i < arguments.size(); ++i) {
    const ArgumentRecord& argument = arguments[i];
    for (const char* stream : {"stream", "streamRedundants"}) {
      // The seventh character tells the two names apart: it is R in "streamRedundants" and the
      // terminating zero in "stream". The main stream thus takes every argument, and the second
      // one only the redundant arguments of a redundant function.
      if (stream[6] == 'R' && !(redundant && HasAny(argument.mNetworkFlags, Network::E_redundant))) continue;
      text += work.indent +
              GetStreamAccess(StreamDirection::Write, argument.mType, argument.mFlags, argument.mNetworkFlags, stream,
                              argument.mName) +
              ";\n";
    }
  }
  return text;
}

// The sender packs its arguments and hands them to the connection together with the node handle. A
// missing connection is logged and answered with false, and builds for inception or processing
// contain nothing but the false result.
String SenderBody(const NodeWork& work, const String& handle) {
  const String& in = work.indent;
  const bool redundant = work.node->Has(Network::E_redundant);
  String text = "#if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)\n" + in +
                "if (!Connection) { TAV_LOG_MINOR(\"No connection to send '" + work.memberName +
                "'.\"); return false; }\n";
  text += in + "Root::StreamMemory stream;\n" + in +
          "stream.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);\n";
  // The redundant stream begins with the handle, while the main stream does not, as its handle is
  // passed to Func_SendRPC separately.
  if (redundant)
    text +=
        in + "Root::StreamMemory streamRedundants;\n" + in + "streamRedundants.Func_WritePointer(" + handle + ");\n";
  // The first argument is the connection itself, which the text above tests by name, so writing
  // starts at the second.
  text += ArgumentWrites(work, 1, redundant);
  text += in + "return Connection->Func_SendRPC(" + handle + ", stream, " +
          (redundant ? "streamRedundants" : "Root::StreamMemory()") + ");\n";
  return text + "#else\n" + in + "return false;\n#endif\n";
}

String CallbackBody(const NodeWork& work, const String& handle) {
  // The clone source is the function the callback will call. If that takes an instance, the first
  // argument travels as This and is not put into the stream. In the other cases, including a
  // source that no longer exists, the callback gets nullptr and all arguments are written.
  NodePtr source = work.node->m_CloneSource.lock();
  const bool instance = source && source->Get_HasInstanceParameter() && work.texts.mArguments.size() > 0;
  return work.indent + "Root::StreamMemory stream;\n" + ArgumentWrites(work, instance ? 1 : 0, false) + work.indent +
         "return Root::Callback(" + handle + ", stream, " + (instance ? "This" : "nullptr") + ");\n";
}

// The "auto a = Get_P(); ...; Set_P(a);" form of a simple array accessor.
String ThroughCopy(const String& in, const String& prop, const String& operation) {
  // The array is changed in a copy and given back through the setter, so whatever the setter does
  // besides storing also happens for a change of one element.
  return in + "auto a = Get_" + prop + "();\n" + in + operation + in + "Set_" + prop + "(a);\n";
}

// Loops over the elements for the accessors that find their place by value.
String SearchBody(const String& in, const String& prop, const String& match, const String& action) {
  // The emitted loop returns after the first match. For an insertion this is essential: the
  // matched element moves one place up, and a loop that went on would find it again at the next
  // index.
  return in + "for (int i = 0; i < Func__Size_" + prop + "(); ++i) {\n" + in + "    if (Func__GetAt_" + prop +
         "(i) == " + match + ") {\n" + in + "        " + action + "\n" + in + "        return;\n" + in + "    }\n" +
         in + "}\n";
}

// DefineFunction reads the mark: a complete body becomes an inline function in the header text,
// and the others normally become a VOODOO definition in the source.
struct Body {
  String text;
  bool generated = false;  // complete in itself
};

// Simple arrays are changed through the property's getter and setter, other arrays directly in the
// member. Accessors that need just a position or a search are built on the other accessors, so
// they are complete in either case.
Body ArrayAccessorBody(const NodeWork& work) {
  const NodePtr& node = work.node;
  const String& in = work.indent;
  NodePtr property = node->m_CloneSource.lock();
  const String prop = property ? property->m_Name : String();
  const String pm = MemberName(node);
  const bool simple = node->Has(Flag::E_simplearray);
  // A readonly or transparent property has no member to read, so its element and size accessors go
  // through the getter.
  const bool computed = property && property->Has(Flag::E_readonly | Flag::E_transparent);
  StringArray links;
  // Parent links are set only on elements the array may own. Resources and plain C pointers are
  // left alone.
  if (property && !property->Has(Flag::E_resource | Flag::E_cpointer)) {
    const String arrow = property->Has(Flag::E_pointer | Flag::E_weak) ? "->Set_" : ".Set_";
    for (const NodePtr& link : GetParentLinks(property)) links.push_back(arrow + GetThisArgument(link, work.parent));
  }
  // One statement is produced for each parent link, applied to the element just written. The
  // caller names that element, such as ".back()" after push_back, and the text is empty if there
  // are no links.
  auto linked = [&](const String& element) {
    String text;
    for (const String& setter : links) text += in + pm + element + setter + ";\n";
    return text;
  };
  if (node->Has(Generated::E_arrayer_add))
    return simple ? Body{ThroughCopy(in, prop, "a.push_back(Value);\n"), true}
                  : Body{in + pm + ".push_back(Value);\n" + linked(".back()")};
  if (node->Has(Generated::E_arrayer_insertat))
    return simple ? Body{ThroughCopy(in, prop, "a.insertat(Index, Value);\n"), true}
                  : Body{in + pm + ".insertat(Index, Value);\n" + linked(".at(Index)")};
  // The parameter called Index holds an element here, not a position. The loop looks for that
  // value and inserts the new one in front of it; if it is not found, nothing happens.
  if (node->Has(Generated::E_arrayer_insert))
    return {SearchBody(in, prop, "Index", "Func__InsertAt_" + prop + "(i, Value);"), true};
  if (node->Has(Generated::E_arrayer_removeat))
    return simple ? Body{ThroughCopy(in, prop, "a.remove(Index);\n"), true} : Body{in + pm + ".remove(Index);\n"};
  if (node->Has(Generated::E_arrayer_remove))
    return {SearchBody(in, prop, "Value", "Func__RemoveAt_" + prop + "(i);"), true};
  if (node->Has(Generated::E_arrayer_getat)) {
    const String through = in + "return Get_" + prop + "().at(Index);\n";
    if (simple) return {through, true};
    return {computed ? through : in + "return " + pm + ".at(Index);\n"};
  }
  // Positions count from the end, starting at 0. With five elements, Index 0 gives 5 - 0 - 1 = 4,
  // the last one, and Index 4 gives 0, the first.
  if (node->Has(Generated::E_arrayer_getbackat))
    return {in + "return Func__GetAt_" + prop + "(Func__Size_" + prop + "() - Index - 1);\n", true};
  if (node->Has(Generated::E_arrayer_setat))
    return simple ? Body{ThroughCopy(in, prop, "a.at(Index) = Value;\n"), true}
                  : Body{in + pm + ".at(Index) = Value;\n" + linked(".at(Index)")};
  if (node->Has(Generated::E_arrayer_setbackat))
    return {in + "Func__SetAt_" + prop + "(Func__Size_" + prop + "() - Index - 1, Value);\n", true};
  // Clearing a simple array passes an empty one to the setter, which avoids copying the old
  // content first.
  if (node->Has(Generated::E_arrayer_clear))
    return simple ? Body{in + "Set_" + prop + "({});\n", true} : Body{in + pm + ".clear();\n"};
  // arrayer_size
  const String through = in + "return (int)Get_" + prop + "().size();\n";
  if (simple) return {through, true};
  return {computed ? through : in + "return (int)" + pm + ".size();\n"};
}

// The branches are tried in order and the first match wins, so a node with several generator flags
// gets the body of the earliest one. A node with none of them ends as a stub for hand-written
// code.
Body FunctionBody(const NodeWork& work, const String& handle) {
  const NodePtr& node = work.node;
  const String& in = work.indent;
  const String& b = work.forms.mB;
  const bool structure = work.parent && work.parent->Has(Flag::E_struct);
  if (node->Has(Generated::E_constructor)) {
    // A structure is created as a raw pointer by the global operator new, and its C++ constructor
    // already does all the steps. An object needs three: allocation under a strong pointer,
    // Constructor with the arguments, then PostInit.
    if (structure) return {in + "return ::new " + b + "(" + work.argNames + ");\n", true};
    return {in + "StrongPtr<" + b + "> mWeakThis = TAV::NewPtr<" + b + ">();\n" + in + "mWeakThis->Constructor(" +
                work.argNames + ");\n" + in + "mWeakThis->PostInit();\n" + in + "return mWeakThis;\n",
            true};
  }
  // The runtime's strong pointer converts only towards a base, so the clone
  // names its class.
  if (node->Has(Generated::E_cloner)) return {in + "return StaticCast<" + b + ">(AbstractClone());\n", true};
  // The node's name carries the target: Door_Open calls Func_Door_Open on This, cast to the
  // scope's class. The first argument is skipped because it is the object itself. Parts after the
  // second are not used.
  if (node->Has(Generated::E_scripted)) {
    StringArray parts = Split(node->m_Name, "_");
    const String a = parts.size() > 0 ? parts[0] : String(), e = parts.size() > 1 ? parts[1] : String();
    return {in + "StaticCast<" + work.state.mScope + ">(This)->Func_" + a + "_" + e + "(" +
                JoinFrom(ArgumentNames(work), 1) + ");\n",
            true};
  }
  // These functions belong to the developer entirely, so they start with an empty body and no
  // return line.
  if (node->Has(Generated::E_user | Generated::E_branches)) return {};
  if (node->Has(Generated::E_sender)) return {SenderBody(work, handle), true};
  if (node->Has(Generated::E_callbacker)) return {CallbackBody(work, handle), true};
  // The base's function is called by its qualified name, which avoids virtual dispatch back into
  // this override. Destructors are kept out, since they cannot be forwarded in this way.
  if (node->Has(Generated::E_spawn) && node->m_Name != "~") {
    const String baseOwner = work.parent ? TypePath(TypeOf(work.parent)) : String("void");
    String call = baseOwner + "::" + work.memberName + "(" + work.argNames + ")";
    if (work.forms.mVoid) return {in + call + ";\n"};
    // A polymorphic function returns the base's type there and this class's type here, so the
    // result is cast, with the runtime's pointer cast for pointers and static_cast otherwise.
    if (node->Has(Flag::E_poly))
      call = work.forms.mPointer ? "StaticCast<" + b + ">(" + call + ")"
                                 : "static_cast<" + work.returnType + ">(" + call + ")";
    return {in + "return " + call + ";\n"};
  }
  if (node->Has(kArrayAccessors)) return ArrayAccessorBody(work);
  return {StubReturn(work)};
}

// The server guard of a method called only on the server, around its lines.
String Guarded(const NodeWork& work, const String& text) {
  // The registration line and the invoker must be guarded alike, or a build without the server
  // would take the address of a function it does not contain.
  return work.serverGuard ? "#ifdef TAV_SERVER\n" + text + "#endif\n" : text;
}

bool IsMethod(const NodeWork& work) {
  const String& name = work.node->m_Name;
  return !name.empty() && name != "~" && !IsSpecialMember(work.node, "_Copy") && !IsSpecialMember(work.node, "_Move") &&
         !IsSpecialMember(work.node, "_Equal");
}

// An invoker lets the runtime call a function with arguments from a stream. It is written where
// something can call by node: ticks, callbacks, tests, network functions, factories and names that
// start with Plugin.
bool WantsInvoker(const NodeWork& work) {
  const NodePtr& node = work.node;
  using Visibility = Root::Enum_APINodeVisibility;
  // The handle is required because the invoker is attached to it during registration.
  if (!IsMethod(work) || work.secret || !HasHandle(work)) return false;
  const Visibility visibility = node->m_Visibility;
  const bool reason = node->Has(Flag::E_tick | Flag::E_callback) || visibility == Visibility::E_test ||
                      visibility == Visibility::E_test_boot || visibility == Visibility::E_test_slow ||
                      visibility == Visibility::E_test_continuous || node->Has(Network::E_server | Network::E_client) ||
                      node->Has(Generated::E_constructor) || node->m_Name.starts_with("Plugin");
  if (!reason || node->Has(Generated::E_callbacker | Generated::E_sender | Generated::E_setter | Generated::E_getter))
    return false;
  // A single unsuitable argument rules the function out: a C pointer, or a type node whose name
  // contains a dot.
  for (const ArgumentRecord& argument : work.texts.mArguments) {
    if (HasAny(argument.mFlags, Flag::E_cpointer)) return false;
    if (argument.mType && argument.mType->Is(Kind::E_type) && argument.mType->m_Name.find('.') != String::npos)
      return false;
  }
  return true;
}

void DefineInvoker(NodeWork& work, const String& handle) {
  const NodePtr& node = work.node;
  const String& in = work.indent;
  // The scope is flattened into the name to keep these static functions distinct: the scope
  // "A::B::" with the member Func_Run gives _Scripter_Caller_A_B_Func_Run.
  const String caller = "_Scripter_Caller_" + ReplaceAll(work.scopePrefix, "::", "_") + work.memberName;
  work.texts.mRegisterBody +=
      "#ifndef TAV_INCEPTION\n" + Guarded(work, in + handle + "->Set_ScripterCaller(&" + caller + ");\n") + "#endif\n";
  String text = "static " + work.returnType + " " + caller + "(Root::Stream& Parameters, StrongPtr<Abstract> This) {\n";
  StringArray vars;
  const Array<ArgumentRecord>& arguments = work.texts.mArguments;
  for (int i = 0; i < arguments.size(); ++i) {
    const ArgumentRecord& argument = arguments[i];
    const String var = "arg" + std::to_string(i + 1);
    vars.push_back(var);
    // An argument of the stream type is held in a StreamMemory, the concrete class, instead of the
    // plain form of its type.
    const bool stream = argument.mType && gAPI && argument.mType == gAPI->mTypeStream;
    text += in + (stream ? "Root::StreamMemory" : argument.mPlain) + " " + var + ";\n";
    // Each variable is read straight after its declaration, in argument order, because the stream
    // can only be taken apart in the sequence it was written.
    text += in +
            GetStreamAccess(StreamDirection::Read, argument.mType, argument.mFlags, argument.mNetworkFlags,
                            "Parameters", var) +
            ";\n";
  }
  // A call from a peer that is gone does nothing; an invoker with a result
  // gives the empty one.
  if (node->Has(Network::E_server | Network::E_client))
    text += in + "if (!Networking::ConnectionRPC::Get_ReceivedMessageConnection()->Get_Connected()) return" +
            (work.forms.mVoid ? ";\n" : " {};\n");
  text += in + (work.forms.mVoid ? "" : "return ");
  // A static function is called by its scope. Other functions are called on This, which the
  // invoker receives as Abstract and casts to the class that declares the function.
  if (IsStatic(work))
    text += work.scopePrefix + work.memberName + "(" + Join(vars, ", ") + ");\n";
  else
    text += "StaticCast<" + TypePath(work.parent) + ">(This)->" + work.memberName + "(" + Join(vars, ", ") + ");\n";
  text += "}\n";
  work.state.mCallers += "#ifndef TAV_INCEPTION\n" + Guarded(work, text) + "#endif\n\n";
}

// The facts of the plug-in's own native code, where the runtime has it (its
// binding entries and its type table): the rule takes them over this
// generator's reading of the description.
const PluginFacts* NativeFactsOf(const NodeWork& work) { return TAV::NativeFactsOf(work.plugin); }

bool IsURIResolver(const NodeWork& work) {
  const NodePtr& node = work.node;
  if (work.secret) return false;
  // Where native facts exist they decide alone, by the class's dotted name. The signature test
  // below is used only without them.
  if (const PluginFacts* native = NativeFactsOf(work))
    return TakesURIStep(*node, native->findsURI(DottedName(work.state.mScope)));
  // A static FindURI that answers an object for a text, a domain and a type.
  NodePtr type = TypeOf(node);
  const bool resolver = node->Has(Flag::E_static) && node->Has(Flag::E_pointer | Flag::E_weak) &&
                        !node->Has(Flag::E_poly) && type && gAPI && type == gAPI->mTypeAbstract &&
                        work.texts.mArguments.size() == 3;
  return TakesURIStep(*node, resolver);
}

// The code of the node's registration row by the rule, with what this
// generator writes (or the plug-in's native code gives) as the facts.
std::string GeneratedRowCode(const NodeWork& work) {
  RowFacts facts;
  facts.invoker = WantsInvoker(work);
  // The native facts are asked only after this generator wants an invoker. They can therefore
  // withhold one but never add one.
  if (const PluginFacts* native = NativeFactsOf(work); native && facts.invoker)
    facts.invoker = native->facts(DottedName(work.qualified)).invoker;
  return RowCode(*work.node, facts);
}

// The registration lines that follow a function's definition.
void RegisterFunction(NodeWork& work, const String& handle) {
  const NodePtr& node = work.node;
  const String& in = work.indent;
  const String& sp = work.scopePrefix;
  GeneratorState& state = work.state;
  const String unlessInception = in + "#if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)\n";
  if (IsURIResolver(work)) state.mRegisterBody += in + "gAPI->RegisterURI<" + state.mScope + ">();\n";
  // The name is split as in FunctionBody, so both must keep to the same form. Door_Open registers
  // the class name Door with the event Event_Open. The parent's description goes in without
  // quotes, so it has to be a valid C++ expression already.
  if (node->Has(Generated::E_scripted)) {
    StringArray parts = Split(node->m_Name, "_");
    const String a = parts.size() > 0 ? parts[0] : String(), e = parts.size() > 1 ? parts[1] : String();
    const String description = work.parent ? work.parent->Get_Description() : String();
    work.texts.mRegisterBody += in + "Root::SystemInfo::Func_RegisterInternalScript(" + description + ", \"" + a +
                                "\", \"Event_" + e + "\", &" + sp + work.memberName + ");\n";
  }
  // Spawned ticks are skipped: the generated PostInit calls the base's first, and the base
  // registers its own.
  if (node->Has(Flag::E_tick) && !node->Has(Generated::E_spawn)) {
    const String callback = "Root::SystemInfo::Func_RegisterTick(" + sp + "Func__Callback_" + node->m_Name;
    // A static tick is registered once with the plug-in. An instance tick is registered by each
    // object in PostInit and removed in its destructor, so the two lines must stay a pair;
    // otherwise the system would keep calling an object that is gone.
    if (IsStatic(work)) {
      work.texts.mRegisterBody += unlessInception + in + "    " + callback + "());\n" + in + "#endif\n";
    } else {
      // The self pointer typed as the object's class, as the callback maker takes it.
      const String self = "StaticCast<" + TypePath(work.parent) + ">(mWeakThis)";
      state.mPostInitBody += unlessInception + in + "    " + callback + "(" + self + "));\n" + in + "#endif\n";
      state.mDestructorBody += unlessInception + in + "    if (TAV::gAPI) Root::SystemInfo::Func_UnregisterTick(" +
                               handle + ", this);\n" + in + "#endif\n";
    }
  }
  // Static network functions are announced by handle. The emitted null test skips a function whose
  // node was not found.
  if (IsStatic(work) && node->Has(Network::E_server | Network::E_client))
    work.texts.mRegisterBody += unlessInception + in + "    if (" + handle +
                                ") Networking::ConnectionRPC::Func_RegisterNetworkFunction(" + handle + ");\n" + in +
                                "#endif\n";
}

}  // namespace

bool HasHandle(const NodeWork& work) {
  // Other steps rely on this answer: DefineHandle declares the variable by it, and WantsInvoker
  // refuses a function without one.
  const NodePtr& node = work.node;
  // The rows the rule holds, but for destructors, resource globals and the
  // members of a primary class that no script, callback or tick reaches.
  if (!RowCode(*node, {}).starts_with('h') || node->m_Name == "~") return false;
  if (node->Has(Generated::E_resource)) return false;
  const bool primaryParent = work.parent && work.parent->Has(Generated::E_primary);
  return !primaryParent || node->Has(Generated::E_scripted | Generated::E_callbacker) ||
         node->Has(Flag::E_tick | Flag::E_callback);
}

void DefineHandle(NodeWork& work) {
  const NodePtr& node = work.node;
  // Callback builders and senders get no variable of their own. In a secret class only events keep
  // theirs.
  if (!HasHandle(work) || node->Has(Generated::E_callbacker | Generated::E_sender)) return;
  if (work.secret && !node->Is(Kind::E_event)) return;
  const String handle = HandleName(node, work.scopePrefix);
  const String& in = work.indent;
  // The handle is declared in the header text, defined in the source and filled during Register,
  // so it is empty until the plug-in has been registered. The lookup goes by dotted name, and the
  // found node is marked as registered while its other flags are kept.
  work.state.mInline +=
      "namespace " + work.plugin + " {\n" + in + "extern StrongPtr<Root::APINode> " + handle + ";\n}\n";
  work.state.mSource += "StrongPtr<Root::APINode> " + work.plugin + "::" + handle + ";\n";
  work.texts.mRegisterBody += in + handle + " = gAPI->Find(\"" + DottedName(work.qualified) + "\");\n" + in + handle +
                              "->Set_GeneratedFlags(" + handle +
                              "->Get_GeneratedFlags()|Root::Enum_APINodeGeneratedFlags::E_registered);\n";
}

// The handle must come first: its lookup line has to precede the line that attaches the invoker in
// the register text, or that line would use an empty pointer.
void DefineFunction(NodeWork& work) {
  const NodePtr& node = work.node;
  DefineHandle(work);
  const String handle = HandleName(node, work.scopePrefix);
  // Nothing is defined for intrinsic and pure virtual functions, nor for setters and getters,
  // which DefineProperty writes. The registration steps below still run for all of these.
  const bool pureVirtual = node->Has(Flag::E_virtual) && node->Has(Flag::E_pure);
  if (!node->Has(Flag::E_intrinsic) && !node->Has(Generated::E_setter | Generated::E_getter) && !pureVirtual) {
    Body body = FunctionBody(work, handle);
    const String def = work.returnType + " " + work.scopePrefix + work.memberName + "(" + work.defParams + ")" +
                       work.constSuffix + " {\n" + body.text + "}\n";
    NodePtr property = node->Has(kArrayAccessors) ? node->m_CloneSource.lock() : NodePtr();
    // An accessor of an ordinary stored array becomes inline even if its body is not marked
    // complete. For a scripted, readonly or transparent property it stays in the source, where it
    // can be edited.
    const bool plainAccessor = property && !property->Has(Flag::E_scripted | Flag::E_readonly | Flag::E_transparent);
    if (body.generated || plainAccessor) {
      const String& description = node->Get_Description();
      work.state.mInline += (description.empty() ? "" : "//" + description + "\n") + "inline " + def;
    } else {
      work.texts.mSource += "VOODOO " + def;
    }
  }
  // The row code is asked instead of WantsInvoker directly, so the code written here agrees with
  // the registration row.
  if (GeneratedRowCode(work).find('N') != std::string::npos) DefineInvoker(work, handle);
  RegisterFunction(work, handle);
}

void DefinePluginFunctions(NodeWork& work) {
  const NodePtr& node = work.node;
  GeneratorSections& texts = work.texts;
  // The invokers need no test of their own, because DefineInvoker adds a registration line with
  // each.
  if (texts.mRegisterBody.empty() && texts.mPreregisterBody.empty() && texts.mSerializeBody.empty()) return;
  const String& name = node->m_Name;
  String& source = texts.mSource;
  // This has to run before Preregister is written below, since it adds the line that registers the
  // plug-in by name to that body.
  if (!texts.mSerializeBody.empty()) {
    source += "void " + name + "::Serialize(Serial* serial) {\n" + texts.mSerializeBody + "}\n\n";
    texts.mPreregisterBody += "    Root::SystemInfo::Func_RegisterPlugin(\"" + name + "\");\n";
  }
  // The invokers are static functions whose addresses Register takes, so they must be defined
  // above it.
  source += texts.mCallers;
  source += "void " + name + "::Preregister() {\n" + texts.mPreregisterBody + "}\n\n";
  source += "void " + name + "::Register() {\n" + texts.mRegisterBody + "}\n\n";
}

void RegisterGlobal(NodeWork& work) {
  const NodePtr& node = work.node;
  // Globals are set up here only when they sit directly in a namespace; members of classes get no
  // line.
  if (!ParentIs(work, Kind::E_namespace)) return;
  const String line = work.indent + MemberName(node);
  const String& b = work.forms.mB;
  // An instance is created during Register, by its factory for pointer forms and by plain new
  // otherwise. A resource is looked up instead, with the node's description inserted as the URI
  // expression, so that text must already be valid C++.
  if (node->Has(Generated::E_instance))
    work.texts.mRegisterBody += line + (work.forms.mPointer ? " = " + b + "::Func__New();\n" : " = new " + b + "();\n");
  else if (node->Has(Generated::E_resource))
    work.texts.mRegisterBody +=
        line + " = " + b + "::Func_FindURI(" + node->Get_Description() + ", " + b + "::sType);\n";
}

}  // namespace TAV::codegen
