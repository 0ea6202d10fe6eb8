#pragma once
// The binding families: what a BIND row of a member table names for its
// member, one instantiation per member, in the binding sources only.
//
//   Function<&F, defaults...>     a method, a static or plug-in function
//   Invoked<&F, defaults...>      the same, with a native invoker of F
//   Inherited<K, &F, defaults...> a base class's member F named again by
//                                 class K: K's own wrapper
//   InheritedProperty<K, G, S>    a base class's property named again by
//                                 class K: K's own getter and setter
//   OwnedResult<&F, defaults...>  a function whose raw pointer result, or
//                                 variant result, is a new value the script
//                                 then owns
//   Native<&F>                    a native invoker alone
//   Constructor<&F, defaults...>  _New, _NewN: wrapper and invoker of factory F
//   ScriptConstructor<&F, ...>    a construction form that only scripts call:
//                                 its factory takes what only a script holds
//                                 (TAV::LuaStructureCopy), so no invoker
//   Clone<K>                      _Clone of object class K
//   Property<G, S>                getter G (and setter S, or nullptr): a data
//                                 member, a static variable or Get_X / Set_X
//   OwnedProperty<G, S>           Property<G, S> whose computed variant goes
//                                 to the script as a copy it owns
//   Field<&C::m_X>                a writable field; Getter<G> read-only
//   PulledAs<G, S, K>             Property<G, S> whose setter converts as K
//   DescribedAs<G, S, K>          Property<G, S> whose entry describes kind K
//   CallbackMaker<&F>             _Callback_M, stored over method M's function
//   Sender<&F>                    _Send_M, stored over network function M's
//                                 function (F: the static sender)
//   LentElement<&F, &C::m_X, b>   _GetAt_ / _GetBackAt_ lending the stored
//                                 structure element (b: from the back)
//
// A default is a constant of its parameter's kind, a function that makes a
// structure, or a TAV::Literal text. Floating-point constants are not
// template arguments every compiler takes: a whole-numbered default of a
// float or double parameter is written as an integer.
//
// Each family gives what the registration stores (kInvoker, kFunction,
// kSetter) and what the arity cross-check reads (kFunctionShape,
// kSetterShape). A column that holds a comma is parenthesised in the row.
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>

#include "base/Log.h"
#include "base/Variant.h"
#include "bind/EntryShape.h"
#include "bind/LuaWrappers.h"
#include "bind/RegistrationRows.h"
#include "bind/StreamArguments.h"

namespace TAV {

// Logs "Unexpected null pointer of type: " + the class's URI at Error: the
// native call of an instance member with no object of its class.
void LogMissingThis(const StrongPtr<Root::APINode>& type);

// Pushes a callback of the called node (the method a callback maker is
// stored on) on `self`, whose parameters `write` puts into its stream.
using CallbackParameterWriter = void (*)(Root::Stream& parameters, void* context);
void LuaPushCallback(lua_State* state, const StrongPtr<Abstract>& self, CallbackParameterWriter write, void* context);

namespace family {

using wrapper::Bare;
using wrapper::Signature;

// The API's names of the scalar kinds.
template <class T> inline constexpr const char* kScalarName = nullptr;
template <> inline constexpr const char* kScalarName<bool> = "bool";
template <> inline constexpr const char* kScalarName<uint8_t> = "byte";
template <> inline constexpr const char* kScalarName<short> = "short";
template <> inline constexpr const char* kScalarName<int> = "int";
template <> inline constexpr const char* kScalarName<int64_t> = "Long";
template <> inline constexpr const char* kScalarName<float> = "float";
template <> inline constexpr const char* kScalarName<double> = "double";
template <> inline constexpr const char* kScalarName<String> = "String";

// The value shape of C++ kind T.
template <class T> constexpr ValueShape ShapeOf() {
  using wrapper::IsArray;
  using wrapper::IsStrongPtr;
  using wrapper::IsWeakPtr;
  if constexpr (IsArray<T>::value) {
    ValueShape shape = ShapeOf<typename IsArray<T>::Element>();
    shape.flags |= ValueShape::kArray;
    return shape;
  } else if constexpr (IsStrongPtr<T>::value) {
    return {nullptr, &IsStrongPtr<T>::Element::sType, false, ValueShape::kPointer};
  } else if constexpr (IsWeakPtr<T>::value) {
    return {nullptr, &IsWeakPtr<T>::Element::sType, false, ValueShape::kWeak};
  } else if constexpr (std::is_enum_v<T>) {
    return {nullptr, nullptr, true, 0};
  } else if constexpr (std::is_same_v<T, LuaStructureCopy>) {
    return {};  // a structure of any type
  } else if constexpr (kScalarName<T> != nullptr) {
    return {kScalarName<T>};
  } else {
    return {nullptr, &T::sType, false, 0};
  }
}

// The text a quoted default of the description stands for: the quotes
// dropped and the escapes of string literals ("\\t", "\\n" ...) read; a
// text that is not quoted stays as it is.
std::string DefaultLiteralText(const std::string& text);

// Whether the Default text reads, as kind T, as the compiled default D.
template <class T, auto D> bool DefaultMatches(const std::string& text) {
  char* end = nullptr;
  if constexpr (std::is_null_pointer_v<decltype(D)>) {
    // An empty pointer, as the description writes it.
    return text == "nullptr";
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "false") return (text == "true") == static_cast<bool>(D);
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && (value != 0) == static_cast<bool>(D);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && static_cast<T>(value) == static_cast<T>(D);
  } else if constexpr (std::is_floating_point_v<T>) {
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0 && static_cast<T>(value) == static_cast<T>(D);
  } else if constexpr (std::is_pointer_v<decltype(D)>) {
    // A structure made by a function: the text lists its fields in order,
    // "{0, 0, 1, 1}".
    const T value = D();
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    const char* next = text.c_str() + 1;
    bool matches = true;
    T::ForEachField([&](const char*, auto member, const auto&) {
      using F = std::remove_cvref_t<decltype(value.*member)>;
      const double field = std::strtod(next, &end);
      matches = matches && end != next && static_cast<F>(field) == value.*member;
      next = end;
      while (*next == ' ' || *next == ',') ++next;
    });
    return matches && *next == '}';
  } else {
    // The description writes a text default as a quoted literal.
    const std::string value(D.value);
    return text == value || DefaultLiteralText(text) == value;
  }
}

// The kind a function's result gives its shape: none, or the value (the
// object of a pointer).
template <class R> struct ResultKind {
  using Type = std::remove_pointer_t<Bare<R>>;
};
template <> struct ResultKind<void> {
  using Type = void;
};
// Whether a result the body gives as kind R goes to the script borrowed
// from its holder: a structure, or an array of structures, returned by
// reference (wrapper::PushResult, wrapper::PushHeld).
template <class R>
constexpr bool kLentResult =
    std::is_lvalue_reference_v<R> && (wrapper::kStructure<Bare<R>> || wrapper::kStructureArray<Bare<R>>);
// A value shape marked as pushed borrowed when it is.
template <class T> constexpr ValueShape PushedShape(bool lent) {
  ValueShape shape = ShapeOf<T>();
  if (lent) shape.flags |= ValueShape::kLent;
  return shape;
}
template <class Arguments> struct BareArguments;
template <class... A> struct BareArguments<std::tuple<A...>> {
  using Type = std::tuple<Bare<A>...>;
};

// The shape of a function, factory or callback maker with result kind R
// (borrowed from its holder when Lent) and argument kinds A, the last
// sizeof...(D) of them defaulted to D. Kinds, not functions, choose the
// maker: every function of one signature shares it.
template <EntryKind Kind, bool Member, bool Lent, class R, class Arguments, auto... D> struct SignatureShape;
template <EntryKind Kind, bool Member, bool Lent, class R, class... A, auto... D>
struct SignatureShape<Kind, Member, Lent, R, std::tuple<A...>, D...> {
  static constexpr int kHigh = static_cast<int>(sizeof...(A));
  static constexpr int kLow = kHigh - static_cast<int>(sizeof...(D));
  template <size_t... I> static void AddDefaults(EntryShape& shape, std::index_sequence<I...>) {
    (shape.defaults.push_back(&DefaultMatches<std::tuple_element_t<kLow + I, std::tuple<A...>>, D>), ...);
  }
  static EntryShape Make() {
    EntryShape shape{Kind, Member, kHigh == 0 ? -1 : kLow, kHigh == 0 ? -1 : kHigh, {}, {}, false, {}};
    (shape.arguments.push_back(ShapeOf<A>()), ...);
    AddDefaults(shape, std::make_index_sequence<sizeof...(D)>{});
    if constexpr (!std::is_void_v<R>) {
      shape.hasValue = true;
      shape.value = PushedShape<R>(Lent);
    }
    return shape;
  }
};

// The shape of a function, factory or callback maker over F.
template <auto F, EntryKind Kind, auto... D> struct FunctionShape {
  using S = Signature<decltype(F)>;
  static constexpr EntryShapeMaker kMaker =
      &SignatureShape<Kind, S::kMember, kLentResult<typename S::Result>,
                      typename ResultKind<typename S::Result>::Type,
                      typename BareArguments<typename S::Arguments>::Type, D...>::Make;
};

// An array of strong pointers: read as objects, then cast to its class
// element by element.
template <class T> struct IsPointerArray : std::false_type {};
template <class E> struct IsPointerArray<Array<StrongPtr<E>>> : std::true_type {
  using Element = E;
};

// Reads argument kind T from an argument record. The record is filled by
// whoever made the call (a script's callback, a tick, a peer): an object of
// another class than the parameter's reads as empty, as an absent one does,
// and never reaches the body as a pointer of the wrong class.
template <class T> T ReadArgument(Root::Stream& stream) {
  using wrapper::IsArray;
  using wrapper::IsStrongPtr;
  using wrapper::IsWeakPtr;
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(StreamArgumentRead(stream, StreamTag<int>{}));
  } else if constexpr (IsStrongPtr<T>::value) {
    return DynamicCast<typename IsStrongPtr<T>::Element>(StreamArgumentReadPointer(stream));
  } else if constexpr (IsWeakPtr<T>::value) {
    return T(DynamicCast<typename IsWeakPtr<T>::Element>(StreamArgumentReadPointer(stream)));
  } else if constexpr (wrapper::kStructure<T> || std::is_same_v<T, Array<Root::MapStringVariant>>) {
    return StreamRead<T>(stream);
  } else if constexpr (IsPointerArray<T>::value) {
    return VectorCast<typename IsPointerArray<T>::Element>(StreamArgumentReadPointers(stream));
  } else if constexpr (wrapper::kStructureArray<T>) {
    // A count as the stream's sizes are read (bounded by the stream), then
    // each structure.
    const int count = StreamArgumentReadSize(stream);
    T values;
    for (int i = 0; i < count; ++i) values.push_back(StreamRead<typename IsArray<T>::Element>(stream));
    return values;
  } else {
    return StreamArgumentRead(stream, StreamTag<T>{});
  }
}

// Reads argument kind T for a native call: an object, or each object of a
// pointer array, is tested against the parameter's class and the record's
// end (StreamArgumentReadObject); a refusal turns `read` false, and the
// call reads no more and calls nothing.
template <class T> T ReadCallArgument(Root::Stream& stream, bool& read) {
  using wrapper::IsStrongPtr;
  using wrapper::IsWeakPtr;
  // After a refusal the record is out of step: nothing more is read.
  if (!read) return T{};
  if constexpr (IsStrongPtr<T>::value || IsWeakPtr<T>::value) {
    using E = typename std::conditional_t<IsStrongPtr<T>::value, IsStrongPtr<T>, IsWeakPtr<T>>::Element;
    StrongPtr<Abstract> object;
    read = StreamArgumentReadObject(stream, wrapper::TypeOf<E>(), object);
    return T(DynamicCast<E>(object));
  } else if constexpr (IsPointerArray<T>::value) {
    using E = typename IsPointerArray<T>::Element;
    Array<StrongPtr<Abstract>> objects;
    read = StreamArgumentReadObjects(stream, wrapper::TypeOf<E>(), objects);
    return VectorCast<E>(objects);
  } else {
    return ReadArgument<T>(stream);
  }
}

// Writes argument kind T into an argument record.
template <class T> void WriteArgument(Root::Stream& stream, T& value) {
  using wrapper::IsStrongPtr;
  using wrapper::IsWeakPtr;
  if constexpr (std::is_enum_v<T>) {
    StreamArgumentWrite(stream, static_cast<int>(value));
  } else if constexpr (IsStrongPtr<T>::value) {
    StreamArgumentWritePointer(stream, StrongPtr<Abstract>(value));
  } else if constexpr (IsWeakPtr<T>::value) {
    StreamArgumentWritePointer(stream, StrongPtr<Abstract>(value.lock()));
  } else if constexpr (std::is_same_v<T, Root::StreamMemory>) {
    StreamArgumentWriteStream(stream, value);
  } else if constexpr (wrapper::kStructure<T>) {
    StreamArgumentWriteStructure(stream, &value, &TypeSerialize<T>);
  } else {
    StreamArgumentWrite(stream, value);
  }
}

// A body's result as the one variant that owns it.
template <class R> Root::Variant ResultVariant(R&& result) {
  using B = Bare<R>;
  if constexpr (std::is_pointer_v<B>) {
    return Root::Variant(static_cast<void*>(result), wrapper::TypeOf<std::remove_pointer_t<B>>());
  } else if constexpr (std::is_enum_v<B>) {
    return Root::Variant(static_cast<int>(result));
  } else if constexpr (wrapper::IsStrongPtr<B>::value) {
    return Root::Variant(StrongPtr<Abstract>(result));
  } else if constexpr (wrapper::IsWeakPtr<B>::value) {
    return Root::Variant(StrongPtr<Abstract>(result.lock()));
  } else if constexpr (wrapper::kStructure<B> && !std::is_same_v<B, Root::Variant>) {
    return Root::Variant(static_cast<void*>(new B(result)), wrapper::TypeOf<B>());
  } else {
    return Root::Variant(result);
  }
}

// Calls, releases This, and gives the result as a variant.
template <class R, class Body> Root::Variant CallAndRelease(StrongPtr<Abstract>& self, Body&& body) {
  if constexpr (std::is_void_v<R>) {
    body();
    self.reset();
    return {};
  } else {
    Root::Variant result = ResultVariant<R>(body());
    self.reset();
    return result;
  }
}

template <auto F, size_t... I>
Root::Variant Invoke(Root::Stream& stream, StrongPtr<Abstract> self, std::index_sequence<I...>) {
  using S = Signature<decltype(F)>;
  using Arguments = typename S::Arguments;
  using R = typename S::Result;
  // Braces read the arguments in the node's order.
  [[maybe_unused]] bool read = true;
  std::tuple<Bare<std::tuple_element_t<I, Arguments>>...> arguments{
      ReadCallArgument<Bare<std::tuple_element_t<I, Arguments>>>(stream, read)...};
  if (!read) return {};
  if constexpr (S::kMember) {
    using C = typename S::Class;
    static_assert(std::is_base_of_v<Abstract, C>, "a native call's This is an object");
    // A script can make a callback of any object, or of none: an object
    // that is not of the member's class is no object for it.
    C* object = dynamic_cast<C*>(self.Ptr());
    if (!object) {
      LogMissingThis(wrapper::TypeOf<C>());
      return {};
    }
    return CallAndRelease<R>(self,
                             [&]() -> decltype(auto) { return (object->*F)(std::move(std::get<I>(arguments))...); });
  } else {
    return CallAndRelease<R>(self, [&]() -> decltype(auto) { return F(std::move(std::get<I>(arguments))...); });
  }
}

template <auto F> Root::Variant NativeCall(Root::Stream& stream, StrongPtr<Abstract> self) {
  return Invoke<F>(stream, std::move(self), std::make_index_sequence<Signature<decltype(F)>::kArguments>{});
}

// The callback maker of method F: the instance counts as an argument.
template <auto F, size_t... I> int MakeCallback(lua_State* state, std::index_sequence<I...>) {
  using S = Signature<decltype(F)>;
  using Arguments = typename S::Arguments;
  constexpr int kOwn = S::kMember ? 1 : 0;
  constexpr int kExpected = kOwn + S::kArguments;
  const int given = lua_gettop(state);
  if (given != kExpected) LuaRaiseCallbackCount(state, kExpected, given);
  StrongPtr<Abstract> self;
  if constexpr (S::kMember) self = wrapper::Pull<StrongPtr<typename S::Class>>(state, 1);
  std::tuple<Bare<std::tuple_element_t<I, Arguments>>...> arguments{
      wrapper::Pull<Bare<std::tuple_element_t<I, Arguments>>>(state, kOwn + 1 + static_cast<int>(I))...};
  if (kExpected > 0 && gSuppressNativeCalls) return 0;
  auto write = [](Root::Stream& stream, void* context) {
    auto& values = *static_cast<decltype(arguments)*>(context);
    (WriteArgument(stream, std::get<I>(values)), ...);
  };
  LuaPushCallback(state, self, write, &arguments);
  return 1;
}

template <auto F> int LuaCallbackMaker(lua_State* state, void*) {
  return MakeCallback<F>(state, std::make_index_sequence<Signature<decltype(F)>::kArguments>{});
}

template <auto F> struct CallbackMakerShape {
  using S = Signature<decltype(F)>;
  // The maker takes the instance of a method, then the callback's own
  // arguments, all of them, and gives the callback.
  static EntryShape Make() {
    EntryShape shape = FunctionShape<F, EntryKind::CallbackMaker>::kMaker();
    if constexpr (S::kMember) shape.arguments.insert(shape.arguments.begin(), ShapeOf<StrongPtr<typename S::Class>>());
    const int count = static_cast<int>(shape.arguments.size());
    return {EntryKind::CallbackMaker, false, count, count, std::move(shape.arguments), {}, true, ValueShape{}};
  }
};

// The shape Maker makes, its value pushed borrowed when Lent (an element
// read that lends a stored structure in place).
template <EntryShapeMaker Maker, bool Lent> EntryShape LendingShape() {
  EntryShape shape = Maker();
  if (Lent) shape.value.flags |= ValueShape::kLent;
  return shape;
}

// The kind a getter pushes.
template <auto G, bool Call = std::is_member_function_pointer_v<decltype(G)> ||
                              std::is_function_v<std::remove_pointer_t<decltype(G)>>>
struct GetterKind {
  using Type = Bare<typename Signature<decltype(G)>::Result>;
};
template <auto G> struct GetterKind<G, false> {
  using Type = Bare<typename wrapper::Accessor<G>::Value>;
};
// Whether a getter lends its structure: a stored one always, a computed one
// when it is returned by reference.
template <auto G> constexpr bool GetterLends() {
  if constexpr (std::is_member_function_pointer_v<decltype(G)> ||
                std::is_function_v<std::remove_pointer_t<decltype(G)>>) {
    return kLentResult<typename Signature<decltype(G)>::Result>;
  } else {
    return kLentResult<typename wrapper::Accessor<G>::Value&>;
  }
}
template <auto G> constexpr bool GetterIsMember() {
  if constexpr (std::is_member_function_pointer_v<decltype(G)> ||
                std::is_function_v<std::remove_pointer_t<decltype(G)>>) {
    return Signature<decltype(G)>::kMember;
  } else {
    return wrapper::Accessor<G>::kMember;
  }
}

// The shape of a property read or write of kind V. A write's kind is the
// kind it stores, except that the setter of a weak link may take the strong
// pointer that the link then observes (Set_Type of a node takes a
// StrongPtr): then it is the kind Read that the getter pushes.
template <EntryKind Kind, bool Member, class V, class Read = V, bool Lent = false> EntryShape PropertyShape() {
  ValueShape value = PushedShape<V>(Lent);
  if constexpr (!std::is_same_v<V, Read>) {
    const ValueShape read = ShapeOf<Read>();
    if (value.flags == ValueShape::kPointer && read.flags == ValueShape::kWeak && value.type == read.type) value = read;
  }
  const int count = Kind == EntryKind::Setter ? 1 : -1;
  return {Kind, Member, count, count, {}, {}, true, value};
}

}  // namespace family

template <auto F, auto... Defaults> struct Function {
  static constexpr ScriptFunction kFunction = &LuaWrapper<F, Defaults...>;
  static constexpr EntryShapeMaker kFunctionShape = family::FunctionShape<F, EntryKind::Function, Defaults...>::kMaker;
};

// Member F of a base class as the node of class K names it again: K's own
// wrapper, which hands F's wrapper the instance's part of F's class.
template <class K, auto F, auto... Defaults> int LuaInherited(lua_State* state, void* instance) {
  using B = typename wrapper::Signature<decltype(F)>::Class;
  B* base = instance ? wrapper::InstanceOf<K>(instance) : nullptr;
  if constexpr (std::is_base_of_v<Abstract, B>) {
    return LuaWrapper<F, Defaults...>(state, static_cast<Abstract*>(base));
  } else {
    return LuaWrapper<F, Defaults...>(state, base);
  }
}
template <class K, auto F, auto... Defaults> struct Inherited : Function<F, Defaults...> {
  static constexpr ScriptFunction kFunction = &LuaInherited<K, F, Defaults...>;
};

// A function whose raw structure pointer is a new value the caller owns:
// the script receives it as its own.
template <auto F, auto... Defaults> struct OwnedResult : Function<F, Defaults...> {
  static constexpr ScriptFunction kFunction = &LuaFactory<F, Defaults...>;
};

template <auto F, auto... Defaults> struct Invoked : Function<F, Defaults...> {
  static constexpr NativeInvoker kInvoker = &family::NativeCall<F>;
};

template <auto F> struct Native {
  static constexpr NativeInvoker kInvoker = &family::NativeCall<F>;
  static constexpr EntryShapeMaker kFunctionShape = family::FunctionShape<F, EntryKind::Function>::kMaker;
};

template <auto F, auto... Defaults> struct ScriptConstructor {
  static constexpr ScriptFunction kFunction = &LuaFactory<F, Defaults...>;
  static constexpr EntryShapeMaker kFunctionShape = family::FunctionShape<F, EntryKind::Constructor, Defaults...>::kMaker;
};

template <auto F, auto... Defaults> struct Constructor : ScriptConstructor<F, Defaults...> {
  static constexpr NativeInvoker kInvoker = &family::NativeCall<F>;
};

template <class K> struct Clone {
  static EntryShape Shape() { return {EntryKind::Clone, true, -1, -1, {}, {}, true, family::ShapeOf<StrongPtr<K>>()}; }
  static constexpr ScriptFunction kFunction = &LuaClone<K>;
  static constexpr EntryShapeMaker kFunctionShape = &Shape;
};

template <auto G, auto S = nullptr> struct Property {
  using Read = typename family::GetterKind<G>::Type;
  static constexpr ScriptFunction kFunction = &LuaGetter<G>;
  static constexpr EntryShapeMaker kFunctionShape =
      &family::PropertyShape<EntryKind::Getter, family::GetterIsMember<G>(), Read, Read, family::GetterLends<G>()>;
};
template <auto G, auto S>
  requires(!std::is_null_pointer_v<decltype(S)>)
struct Property<G, S> : Property<G> {
  using V = typename wrapper::SetterValue<S>::Type;
  static constexpr ScriptFunction kSetter = &LuaSetter<S>;
  static constexpr EntryShapeMaker kSetterShape =
      &family::PropertyShape<EntryKind::Setter, wrapper::SetterValue<S>::kMember, V, typename Property<G>::Read>;
};
// A base class's property that class K's node names again: K's own getter
// and setter wrappers over the base's accessors (virtual ones decide by the
// object's class), with the base property's shapes.
template <class K, auto G> int LuaInheritedGetter(lua_State* state, void* instance) {
  return LuaGetter<G>(state, instance);
}
template <class K, auto S> int LuaInheritedSetter(lua_State* state, void* instance) {
  return LuaSetter<S>(state, instance);
}
template <class K, auto G, auto S> struct InheritedProperty : Property<G, S> {
  static constexpr ScriptFunction kFunction = &LuaInheritedGetter<K, G>;
  static constexpr ScriptFunction kSetter = &LuaInheritedSetter<K, S>;
};
// A property whose getter computes a variant that the script is to own (a
// copy in a userdata, where a variant otherwise goes by its content).
template <auto G, auto S = nullptr> struct OwnedProperty : Property<G, S> {
  static constexpr ScriptFunction kFunction = &LuaOwnedGetter<G>;
};
// A property whose setter converts the value as kind Pulled, narrower than
// the property's own kind (a weak link that takes only objects of a derived
// class); the entry's shape stays the property's.
template <auto G, auto S, class Pulled> struct PulledAs : Property<G, S> {
  static constexpr ScriptFunction kSetter = &LuaSetterAs<S, Pulled>;
};
// A property whose storage keeps strong pointers where the API describes
// weak links (a list that also keeps its objects alive): it reads and writes
// as Property<G, S>, and its entry describes kind Described.
template <auto G, auto S, class Described> struct DescribedAs : Property<G, S> {
  static constexpr EntryShapeMaker kFunctionShape =
      &family::PropertyShape<EntryKind::Getter, family::GetterIsMember<G>(), Described>;
  static constexpr EntryShapeMaker kSetterShape =
      &family::PropertyShape<EntryKind::Setter, wrapper::SetterValue<S>::kMember, Described>;
};
template <auto P> using Field = Property<P, P>;
template <auto G> using Getter = Property<G>;

// _GetAt_P (Back false) or _GetBackAt_P of array field A, reading accessor
// F: its value-structure elements lent in place rather than copied.
template <auto F, auto A, bool Back> struct LentElement : Function<F> {
  static constexpr ScriptFunction kFunction = &LuaLentElement<F, A, Back>;
  static constexpr EntryShapeMaker kFunctionShape = &family::LendingShape<
      Function<F>::kFunctionShape,
      wrapper::kStructure<typename wrapper::IsArray<typename wrapper::Accessor<A>::Value>::Element>>;
};

template <auto F> struct CallbackMaker {
  static constexpr ScriptFunction kFunction = &family::LuaCallbackMaker<F>;
  static constexpr EntryShapeMaker kFunctionShape = &family::CallbackMakerShape<F>::Make;
};

// A network function's sender: a static function of a fixed count whose
// count errors name its "_Send_" node.
template <auto F> struct Sender {
  static constexpr ScriptFunction kFunction = &LuaSender<F>;
  static constexpr EntryShapeMaker kFunctionShape = family::FunctionShape<F, EntryKind::Function>::kMaker;
};

// A value the compiler cannot take for a constant: the entries that hold
// it are built by code where their table is made (KeptEntries), not kept
// as a constant table of addresses that the loader patches, page by page,
// at every start.
template <class T> T Built(T value) {
  asm("" : "+r"(value));
  return value;
}

// The binding entry of a member from its family.
template <class E> BindingEntry BindingEntryOf(const char* scope, const char* member) {
  BindingEntry entry{Built(scope), Built(member), nullptr, nullptr, nullptr};
  if constexpr (requires { E::kInvoker; }) entry.invoker = Built(E::kInvoker);
  if constexpr (requires { E::kFunction; }) entry.function = Built(E::kFunction);
  if constexpr (requires { E::kFunctionShape; }) entry.functionShape = Built(E::kFunctionShape);
  if constexpr (requires { E::kSetter; }) entry.setter = Built(E::kSetter);
  if constexpr (requires { E::kSetterShape; }) entry.setterShape = Built(E::kSetterShape);
  return entry;
}

}  // namespace TAV
