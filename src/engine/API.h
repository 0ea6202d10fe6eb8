#pragma once
// TAV::API: the API registry, the one object that owns the tree of API nodes
// for the whole process and finds nodes by dotted name. Plug-ins bind their
// classes to class nodes with RegisterType, RegisterStruct and RegisterURI.
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"

namespace Root {
class APINode;
}

namespace TAV {

class Serial;
struct GeneratorState;

// What a leading "App" of a dotted name stands for while code runs: the
// script host installs it (engine/lua/Engine.cpp); it answers with the name
// of the running plug-in project's application, or false while none runs.
// Uninstalled, "App" is the application itself.
using RunningAppHook = bool (*)(String& name);
void SetRunningAppHook(RunningAppHook hook);

// Notes a node whose child map (its lookup cache of children by name) is
// about to be made, so that API::ClearCaches lets the map go again.
void NoteChildMapMade(Root::APINode& node);

// FNV-1a over the bytes of a name.
struct NameHash {
  size_t operator()(std::string_view name) const {
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
    return static_cast<size_t>(hash);
  }
};

class API {
 public:
  using NodePtr = StrongPtr<Root::APINode>;

  API();
  ~API();
  API(const API&) = delete;
  API& operator=(const API&) = delete;

  // A node by dotted name. A name is tried as written (with a leading "App"
  // read as the running project's application name), then below the
  // application's namespace, then below "Root". Found names are cached
  // unless the launch mode is Server or Master.
  NodePtr Find(const String& name);
  NodePtr FindComponents(const Array<String>& components);
  // Makes room in the lookup cache for `count` more names, so that a run of
  // that many lookups (the registration rows) does not grow it step by step.
  void ExpectLookups(size_t count);
  NodePtr GetRootNode() const { return mRootNode; }
  // The pre-order successor of the node inside the subtree of `stop` (the
  // whole tree when `stop` is empty); empty at the end.
  NodePtr GetNextNode(const NodePtr& node, const NodePtr& stop);
  // Every class node of the tree that is a kind of the given one, in
  // pre-order, the given one excluded.
  Array<NodePtr> FindDerivedClasses(const NodePtr& classNode);
  // Forgets every cached lookup, in the registry and in every node (every
  // child map noted by NoteChildMapMade).
  void ClearCaches();
  // Fills the type handles by name; done once the first description is in.
  void FindTypeNodes();
  // Adds one API description file, read by `serial` from its top element,
  // as a new top node under the root. After the first file that brings the
  // intrinsic types, the type handles are filled and TAV::Abstract is
  // registered.
  void AddDescription(Serial* serial);
  // The spawn pass over the node and, recursively, its namespaces and classes:
  // adds the generated members (factories, clones, accessors ...).
  void Spawn(const NodePtr& node);

  // The code generator (engine/codegen/CodeGenerator.h): writes the C++ source of
  // the plug-in node's tree into the folder, whose include paths read
  // "API/" + the plug-in's name; the header includes the named plug-ins'.
  void GenerateCode(const NodePtr& node, const String& path, const Array<String>& plugins);
  // One node and its subtree.
  void GenerateNode(GeneratorState& state);
  // Writes one generated file, asking first as the file's case requires;
  // with `merge` the existing file's hand-written lines are kept.
  static void WriteGeneratedFile(const String& path, const String& text, bool merge);

  // Binds T to the class node of that name: T::sType and the construct,
  // destroy, equality and serialise callbacks (how they treat T:
  // TAV::kTypeRule<T>). A missing node leaves T unbound and is reported,
  // except "Editor." names in the Client launch mode. Registering again
  // rebinds silently.
  template <class T> void RegisterStruct(const char* name) {
    NodePtr node = FindClassNode(name);
    if (!node) return;
    T::sType = node;
    SetStructCallbacks(node, &TypeConstruct<T>, &TypeDestroy<T>, &TypeEqual<T>, &TypeSerialize<T>);
  }
  // RegisterStruct, then the new-instance callback.
  template <class T> void RegisterType(const char* name) {
    RegisterStruct<T>(name);
    if (!T::sType.expired()) SetNewCallback(T::sType.lock(), &TypeNew<T>);
  }
  // The URI resolver of a registered class.
  template <class T> void RegisterURI() { SetFindURICallback(T::sType.lock(), &TypeFindURI<T>); }

  NodePtr mTypeByte;
  NodePtr mTypeShort;
  NodePtr mTypeInt;
  NodePtr mTypeLong;
  NodePtr mTypeFloat;
  NodePtr mTypeDouble;
  NodePtr mTypeBool;
  NodePtr mTypeString;
  NodePtr mTypeLocalizedString;
  NodePtr mTypeAbstract;
  NodePtr mTypeResource;
  NodePtr mTypeStream;
  NodePtr mTypeStreamMemory;
  NodePtr mRootNode;
  std::unordered_map<String, WeakPtr<Root::APINode>, NameHash> mURICache;

 private:
  NodePtr FindClassNode(const char* name);
  static void SetStructCallbacks(const NodePtr& node, TypeConstructFunction construct, TypeDestroyFunction destroy,
                                 TypeEqualFunction equal, TypeSerializeFunction serialize);
  static void SetNewCallback(const NodePtr& node, TypeNewFunction make);
  static void SetFindURICallback(const NodePtr& node, TypeFindURIFunction find);
  void EmptyURICache();
  // Whether found names are cached (decided at the first call).
  bool Caching();

  // Whether lookups are cached, decided at the first lookup.
  bool mCachingDecided = false;
  bool mCaching = true;
};

// The one registry of the process; null before the API is built and after it
// is gone.
extern API* gAPI;
// Set while a description file is read: nodes then take their kind from the
// element's tag and their children from every child element.
extern bool gLoadingAPI;

}  // namespace TAV
