// The object resource: its object, class node and generated members; the
// listing, naming, finding and checking of its instances; registration,
// priming, refreshing and the start of a running copy.
#include "model/resource/ObjectResource.h"

#include <memory>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/serial/SerialVisitor.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/root/api/NodeBuilding.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;
using Generated = Enum_APINodeGeneratedFlags;
using Flags = Enum_APINodeFlags;

// Answers false when either node is missing or expired, so callers may pass an unresolved class.
bool IsA(const NodePtr& type, const TAV::WeakPtr<APINode>& base) {
  NodePtr baseNode = base.lock();
  return type && baseNode && type->Func_IsA(baseNode);
}

NodePtr TypeOf(const TAV::Abstract& object) { return object.GetType(false).lock(); }

// A pointer argument of class Root.Abstract.
NodePtr AbstractArgument(const char* name) {
  NodePtr argument = NewNode(Enum_APINodeType::E_arg, name);
  argument->m_Flags = Flags::E_pointer;
  argument->Set_Type(TAV::Abstract::sType.lock());
  return argument;
}

// Reports every member object of the filter's class (or derived) reached
// from the root's own members; the root itself is not reported.
void VisitMembers(const TAV::StrongPtr<TAV::Abstract>& root, const NodePtr& filter,
                  const TAV::SerialVisitor::ObjectCallback& callback) {
  // The walk is the root's own Serialize, so a member that a class does not serialize is not
  // reached.
  if (!root || !filter) return;
  TAV::SerialVisitor visitor(filter, callback);
  root->Serialize(&visitor);
}

const char kStartSource[] = "code/api/root/root/objectresource/method_start";
constexpr int kStartLine = 6;

}  // namespace

ObjectResource::ObjectResource() = default;
ObjectResource::ObjectResource(const ObjectResource& other) = default;
ObjectResource::~ObjectResource() = default;

// Expects the members to be copied already: m_Object then still points at the source's tree and is
// swapped for a clone, so the two resources stop sharing it. The muted object is not carried over,
// so a copy of a muted resource has no object at all.
void ObjectResource::CopyConstructor(const ObjectResource& source) {
  Resource::CopyConstructor(source);
  m_MutedObject.reset();
  if (m_Object) m_Object = m_Object->AbstractClone();
}

// Its own body: the object is stored typed, the class by its dotted name
// and the stylesheet by URI.
void ObjectResource::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->SerializeDynamic("Object", m_Object);
  // The accessors are handed over with the member, since Set_Type also records the URI and
  // Get_Type can find an expired class again.
  serial->SerializeAPINode("Type", m_Type, *this, &ObjectResource::Get_Type, &ObjectResource::Set_Type);
  serial->SerializeResource("Stylesheet", m_Stylesheet);
  Resource::Serialize(serial);
}

void ObjectResource::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// While the class cannot be found, each call repeats the lookup by URI. The result can still be
// empty, so callers lock it and test.
const TAV::WeakPtr<APINode>& ObjectResource::Get_Type() {
  if (m_Type.expired() && !m_TypeURI.empty()) m_Type = APINode::Func_FindURI(m_TypeURI, {}, {});
  return m_Type;
}

// An empty class clears the URI as well, so Get_Type cannot bring the former class back.
void ObjectResource::Set_Type(const TAV::WeakPtr<APINode>& type) {
  m_Type = type;
  NodePtr node = type.lock();
  m_TypeURI = node ? node->Func_GetURI() : String();
}

// Makes the API node and its primary class child on first use and returns the same child
// afterwards. RegisterInstances and StartNow compare class nodes by pointer and depend on that.
// The names are set again on each call, so they follow a resource that is renamed or moved.
TAV::StrongPtr<APINode> ObjectResource::Get_ClassNode() {
  if (!m_API) m_API = APINode::Func__New();
  // Folder "Levels/One" gives "App.Levels.One". An empty folder gives "App.", whose last dot is
  // then dropped.
  String name = "App." + TAV::ReplaceAll(m_FolderPath, "/", ".");
  if (name.ends_with('.')) name.pop_back();
  m_API->m_Name = name;
  NodePtr classNode;
  // The child is found by its flag and not by its name, because the name changes with the
  // resource's.
  for (const NodePtr& child : m_API->Get_Children())
    if (child && child->Has(Generated::E_primary)) {
      classNode = child;
      break;
    }
  if (!classNode) {
    classNode = NewNode(Enum_APINodeType::E_class, String());
    classNode->m_GeneratedFlags = Generated::E_primary;
    classNode->Set_Type(Get_Type().lock());
    m_API->Func__Add_Children(classNode);
  } else if (classNode->Get_Type().expired()) {
    // Made before the object's class was known (the App node is built
    // before the object is loaded): it takes the class once there is one.
    if (NodePtr type = Get_Type().lock()) classNode->Set_Type(type);
  }
  classNode->m_Name = "_Res_" + m_Name;
  classNode->m_Difficulty = Enum_Difficulty::E_intermediate;
  return classNode;
}

// Builds two hidden functions for one event of one instance. For instance Door and event Open,
// Door_Open takes Sender and the event's parameters, and Door_Open_Static takes This before the
// same arguments.
void ObjectResource::AddEventHandlers(const NodePtr& classNode, const Instance& instance, const NodePtr& instanceType,
                                      const String& event) {
  const String name = instance.m_Name + "_" + event;
  const String staticName = name + "_Static";
  // Internal scripts and the events of an application class can name the
  // same handler: it is built once.
  if (ChildNamed(classNode, name) && ChildNamed(classNode, staticName)) return;
  NodePtr handler = NewNode(Enum_APINodeType::E_function, name);
  handler->m_Visibility = Enum_APINodeVisibility::E_hidden;
  // Climbs from the instance's class through its bases and stops at the first one that declares
  // the event, so the nearest declaration supplies the parameters. If none declares it, the
  // handler is still added, but without arguments, not even Sender.
  for (NodePtr type = instanceType; type; type = type->Get_Type().lock()) {
    NodePtr found;
    for (const NodePtr& child : type->Get_Children())
      if (child && child->Is(Enum_APINodeType::E_event) && child->m_Name == event) {
        found = child;
        break;
      }
    if (!found) continue;
    handler->Func__Add_Children(AbstractArgument("Sender"));
    // Parameters are cloned because the originals stay children of the event.
    for (const NodePtr& parameter : found->Get_Children())
      if (parameter) handler->Func__Add_Children(parameter->Func__Clone());
    break;
  }
  NodePtr staticHandler = NewNode(Enum_APINodeType::E_function, staticName);
  staticHandler->m_Flags = Flags::E_static;
  staticHandler->m_GeneratedFlags = Generated::E_scripted;
  staticHandler->m_Visibility = Enum_APINodeVisibility::E_hidden;
  staticHandler->Func__Add_Children(AbstractArgument("This"));
  // Reads the finished handler, so it must follow the search above. The order becomes This,
  // Sender, then the event's parameters.
  for (const NodePtr& argument : handler->Get_Children())
    if (argument) staticHandler->Func__Add_Children(argument->Func__Clone());
  // The early return needs both names to be present, so one of the two may exist at this point.
  // Testing each again keeps a second child of that name out.
  if (!ChildNamed(classNode, name)) classNode->Func__Add_Children(handler);
  if (!ChildNamed(classNode, staticName)) classNode->Func__Add_Children(staticHandler);
}

// Rebuilds the class node's children from the live object: old children go first, then the base
// class updates, then come handlers for internal scripts, then a property for each named instance.
// Without an object only the base update runs. In both cases the end brings the resource's own
// property in the API node up to date.
void ObjectResource::Func_UpdateAPI(const String& target, const String& description) {
  NodePtr classNode = Get_ClassNode();
  if (m_Object) {
    if (target != "Editor") {
      // Counting down keeps the indexes still to be visited valid after a removal. Empty slots are
      // removed too; children flagged E_user stay.
      for (int i = classNode->m_Children.size() - 1; i >= 0; --i) {
        const NodePtr& child = classNode->m_Children[i];
        if (!child || !child->Has(Generated::E_user)) classNode->Func__RemoveAt_Children(i);
      }
    }
    Resource::Func_UpdateAPI(target, description);
    if (!description.empty()) {
      // Appended piece by piece: GCC 12 misreads a literal + String sum here (-Wstringop-overflow).
      String text(1, '"');
      // With URI a/b and description Door the text becomes "a/b", Door: only the URI stands in
      // quotes.
      text.append(Func_GetURI()).append("\", ").append(description);
      classNode->m_Description = text;
    }

    const NodePtr instanceClass = Instance::sType.lock();
    VisitMembers(
        m_Object, Script::sType.lock(),
        [&](TAV::Serial*, const TAV::StrongPtr<TAV::Abstract>& owner, const char* member, TAV::Abstract& object) {
          const Script& script = static_cast<const Script&>(object);
          if (script.m_Language != Enum_ScriptLanguage::E_Internal || !owner || !member) return;
          NodePtr ownerType = TypeOf(*owner);
          auto* instance = dynamic_cast<Instance*>(owner.Ptr());
          const String memberName = member;
          // The event's name is what follows the first six characters of the member's name:
          // abcdefOpen gives Open. A shorter name has nothing to cut and is skipped.
          if (!instance || !IsA(ownerType, instanceClass) || memberName.size() < 6) return;
          AddEventHandlers(classNode, *instance, ownerType, memberName.substr(6));
        });
    VisitMembers(m_Object, instanceClass,
                 [&](TAV::Serial*, const TAV::StrongPtr<TAV::Abstract>&, const char*, TAV::Abstract& object) {
                   auto* instance = dynamic_cast<Instance*>(&object);
                   // The property takes the instance's name, so an unnamed instance gets none.
                   if (!instance || instance->m_Name.empty()) return;
                   NodePtr type = TypeOf(*instance);
                   NodePtr property = NewNode(Enum_APINodeType::E_property, instance->m_Name);
                   property->m_Flags = Flags::E_pointer | Flags::E_transient;
                   property->m_GeneratedFlags = Generated::E_instance;
                   property->Set_Type(type);
                   classNode->Func__Add_Children(property);
                   // Only an instance whose metadata names an override class gets handlers for all
                   // events of its class. Other instances have just those the first walk made for
                   // their internal scripts.
                   if (!type || !instance->mMeta || instance->mMeta->GetOverrideType().expired()) return;
                   // Loops over a copy of the child list, because AddEventHandlers adds children
                   // to a class node and must not change the list being read.
                   for (const NodePtr& event : TAV::Array<NodePtr>(type->Get_Children()))
                     if (event && event->Is(Enum_APINodeType::E_event))
                       AddEventHandlers(classNode, *instance, type, event->m_Name);
                 });
  } else {
    Resource::Func_UpdateAPI(target, description);
  }

  // Get_ClassNode, called at the top, has made m_API, so it can be used here without a test.
  NodePtr property;
  for (const NodePtr& child : m_API->Get_Children())
    if (child && child->Has(Generated::E_instance)) {
      property = child;
      break;
    }
  // A resource whose own class is flagged E_resource has no such property, and one left from
  // earlier is taken out. Others keep a single property that is reused and renamed, not added
  // again.
  NodePtr ownType = TypeOf(*this);
  if (ownType && ownType->Has(Flags::E_resource)) {
    if (property) m_API->Func__Remove_Children(property);
    return;
  }
  if (!property) {
    property = NewNode(Enum_APINodeType::E_property, String());
    property->m_GeneratedFlags = Generated::E_instance;
    m_API->Func__Add_Children(property);
  }
  property->m_Name = m_Name;
  property->m_Flags = Flags::E_pointer | Flags::E_transient;
  property->Set_Type(classNode);
}

// Walks on from the given instance and keeps those whose parent it is, so it relies on the walk
// reaching a parent before its children. A null instance starts at the beginning and gives the
// instances that have no parent.
ObjectResource::InstanceList ObjectResource::Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                      const InstancePtr& instance) {
  InstanceList children;
  for (InstancePtr current = Func_GetNextInstance(root, instance); current;
       current = Func_GetNextInstance(root, current))
    if (Func_GetInstanceParent(root, current).Ptr() == instance.Ptr()) children.push_back(current);
  return children;
}

// Gives the first selected instance; the result is empty when nothing is selected or that instance
// no longer exists.
ObjectResource::InstancePtr ObjectResource::Func_GetSpawnInstance() {
  return m_Selected.size() > 0 ? m_Selected[0].lock() : InstancePtr();
}

void ObjectResource::Func_ResourceChanged(const TAV::StrongPtr<Resource>& resource, bool remove) {
  if (m_Object) Func_ResourceRefreshObject(m_Object, resource, remove);
}

void ObjectResource::Set_Object(const TAV::StrongPtr<TAV::Abstract>& object) {
  m_Object = object;
  if (object && IsA(TypeOf(*object), Resource::sType)) {
    TAV::Log(0, TAV::Level::Error, "Attempting to apply a resource directly to an object resource's object.");
    return;
  }
  // The entries belong to the former object's instances. Clearing them here also keeps
  // Func_Initialize from warning about a filled table. With a null object the table simply stays
  // empty.
  m_IDTable.clear();
  if (mWeakThis.expired()) return;
  if (TAV::StrongPtr<ResourceFormat> internal = Func_FindFormat(RFInternal::sType.lock())) internal->Func_Initialize();
}

// Moves the one object between m_Object and m_MutedObject. Muting without an object, or unmuting
// when both are empty, passes the checks and changes nothing. While an object is muted,
// RFInternal::Func_Import refuses to read a new one.
void ObjectResource::Func_MuteObject(bool mute) {
  // Scripts mute and unmute: a call out of turn is refused.
  if (mute) {
    if (m_MutedObject) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: !m_MutedObject");
      return;
    }
    m_MutedObject = std::move(m_Object);
    // Makes the member empty whatever the move left in it; the check on unmuting depends on that.
    m_Object.reset();
  } else {
    if (m_Object) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: !m_Object");
      return;
    }
    m_Object = std::move(m_MutedObject);
    m_MutedObject.reset();
  }
}

// Finds the pointers to this resource by letting the object serialize itself into a visitor. With
// remove they are cleared; without it they keep their value. The touched flag is set in both
// cases, so the visitor learns of the match even when nothing changed.
void ObjectResource::Func_ResourceRefreshObject(const TAV::StrongPtr<TAV::Abstract>& object,
                                                const TAV::StrongPtr<Resource>& resource, bool remove) {
  if (!object || !resource) return;
  TAV::SerialVisitor visitor(TypeOf(*resource), [&](TAV::Serial*, const TAV::StrongPtr<TAV::Abstract>&, const char*,
                                                    TAV::StrongPtr<TAV::Abstract>& pointer, bool* touched, bool) {
    if (pointer.Ptr() != resource.Ptr()) return;
    if (remove) pointer.reset();
    if (touched) *touched = true;
  });
  object->Serialize(&visitor);
}

// The list is complete before a caller starts on it and holds strong pointers, so callers can work
// on the instances without a walk in progress.
ObjectResource::InstanceList ObjectResource::AllInstances(const TAV::StrongPtr<TAV::Abstract>& root) {
  InstanceList instances;
  for (InstancePtr current = Func_GetNextInstance(root, nullptr); current;
       current = Func_GetNextInstance(root, current))
    instances.push_back(current);
  return instances;
}

// Direct children come first, then the descendants of each in turn. If A has children B and C, and
// D lies under B, the result for A is B, C, D.
ObjectResource::InstanceList ObjectResource::Func_GetInstanceAllChildren(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                         const InstancePtr& instance) {
  InstanceList all = Func_GetInstanceChildren(root, instance);
  // Fixed before the loop because the list grows inside it. Each recursive call already returns
  // the whole subtree, so looping over the added entries would list deeper instances twice.
  const int direct = all.size();
  for (int i = 0; i < direct; ++i) {
    if (!all[i]) continue;
    for (const InstancePtr& descendant : Func_GetInstanceAllChildren(root, all[i])) all.push_back(descendant);
  }
  return all;
}

// An empty name does not count as a clash, so several instances may be unnamed. The instance
// itself is left out by pointer, so its own current name does not count against it.
bool ObjectResource::Func_IsUniqueInstanceName(const InstancePtr& instance, const String& name) {
  if (name.empty()) return true;
  for (const InstancePtr& other : AllInstances(m_Object))
    if (other.Ptr() != instance.Ptr() && other->m_Name == name) return false;
  return true;
}

bool ObjectResource::Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) {
  if (!parent) {
    TAV::Log(0, TAV::Level::Error, "Object resource could not add instance without parent specified.");
    return false;
  }
  if (!instance) {
    TAV::Log(0, TAV::Level::Error, "Object resource could not add an empty instance.");
    return false;
  }
  InstanceList list{instance};
  for (const InstancePtr& descendant : Func_GetInstanceAllChildren(m_Object, instance)) list.push_back(descendant);
  // Func_IsUniqueInstanceName looks only at m_Object, so clashes among the instances being added
  // need a check of their own.
  const auto nameTakenInList = [&list](const Instance& element) {
    for (const InstancePtr& other : list)
      if (other && other.Ptr() != &element && other->m_Name == element.m_Name) return true;
    return false;
  };
  for (const InstancePtr& element : list) {
    if (!element) continue;
    // A name that is free in the object is kept, unless rename asks for a new one built from the
    // class: class Box starts at Box1.
    if (rename || !Func_IsUniqueInstanceName(element, element->m_Name)) {
      if (rename) {
        NodePtr type = TypeOf(*element);
        element->m_Name = (type ? type->m_Name : String()) + "1";
      }
      // Each new name is tested again against both the object and the list, as the next candidate
      // may be taken too.
      while (!Func_IsUniqueInstanceName(element, element->m_Name) || nameTakenInList(*element))
        element->m_Name = Text::Func_NextIdentifierName(element->m_Name);
    }
    // Numbers go on from the end of the table, the instance first and its descendants after it.
    // With 5 entries present, the instance gets 5 and the next one 6.
    Func__Add_IDTable(element);
    element->m_ID = m_IDTable.size() - 1;
  }
  return true;
}

// A null type, an empty name and an id of -1 each mean that this criterion is not applied.
// Descendants of the given instance are tried first and the first match is returned; only without
// one is the whole root searched.
ObjectResource::InstancePtr ObjectResource::Func_FindInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                              const InstancePtr& instance,
                                                              const TAV::StrongPtr<APINode>& type, const String& name,
                                                              int32_t id) {
  const auto matches = [&](const Instance& candidate) {
    NodePtr candidateType = TypeOf(candidate);
    return (!type || (candidateType && candidateType->Func_IsA(type))) && (name.empty() || candidate.m_Name == name) &&
           (id == -1 || candidate.m_ID == id);
  };
  for (const InstancePtr& child : Func_GetInstanceAllChildren(root, instance))
    if (child && matches(*child)) return child;
  InstancePtr last;
  // The visitor runs to the end, so the last match is kept here, not the first. Unnamed instances
  // are passed over, unlike in the loop above.
  VisitMembers(root, Instance::sType.lock(),
               [&](TAV::Serial*, const TAV::StrongPtr<TAV::Abstract>&, const char*, TAV::Abstract& object) {
                 auto* reached = dynamic_cast<Instance*>(&object);
                 if (reached && !reached->m_Name.empty() && matches(*reached))
                   last = TAV::StaticCast<Instance>(reached->GetThisStrong());
               });
  return last;
}

// Returns the names of the instances that fail, so an empty list means valid. A missing object
// gives the single entry "root", which makes callers treat it as a failure.
TAV::Array<String> ObjectResource::Func_ValidateInstances() {
  if (!m_Object) return {"root"};
  TAV::Array<String> names;
  for (const InstancePtr& instance : AllInstances(m_Object)) {
    for (const InstancePtr& child : Func_GetInstanceChildren(m_Object, instance))
      if (!child) {
        names.push_back(instance->m_Name);
        break;
      }
    // Tests the class node, because the C++ type is already given by the pointer and says nothing
    // about the class an instance reports.
    if (!IsA(TypeOf(*instance), Instance::sType)) names.push_back(instance->m_Name);
  }
  return names;
}

// Finds the script variable that stands for this resource, in the scope named after the project's
// App node, or "App" when there is no project or node. Null means that there is no engine.
Variant* ObjectResource::ScopeVariable() {
  TAV::Engine* engine = TAV::gEngine;
  if (!engine) return nullptr;
  TAV::StrongPtr<Project> project = m_ParentProject.lock();
  const String scope = project && project->m_AppNode ? project->m_AppNode->m_Name : String("App");
  return &engine->mScopes[scope].mValues[Get_AppNodeIdentifier()];
}

// The overload reads the root's metadata at once, so a null root must stop here.
void ObjectResource::Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& root) {
  if (root) RegisterInstances(root, AllInstances(root));
}

// Lets the root's metadata give each named instance by name. The first call claims the root by
// recording this class node and this resource, then goes on to the resource's script variable. A
// later call for the same root only renews the names and returns before that step.
void ObjectResource::RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& root, const InstanceList& instances) {
  NodePtr classNode = Get_ClassNode();
  bool registered = false;
  if (root->mMeta && root->mMeta->mObjectResource) {
    // Scripts hand roots in: one that another resource or class registered
    // is refused.
    if (root->mMeta->GetOverrideType().lock() != classNode) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: Object->mMeta->GetOverrideType() == classNode");
      return;
    }
    if (root->mMeta->mObjectResource.Ptr() != this) {
      TAV::Log(0, TAV::Level::Error, "Failed assertion: Object->mMeta->mObjectResource == GetThis()");
      return;
    }
    registered = true;
  } else {
    // A record of its own keeps its variables, events and property scripts.
    TAV::AbstractMeta& meta = root->GetMeta();
    meta.SetOverrideType(classNode);
    meta.mObjectResource = GetThis();
  }
  auto& values = root->mMeta->mValues;
  values.reserve(values.size() + static_cast<size_t>(instances.size()));
  for (const InstancePtr& instance : instances) {
    // The root needs no entry in its own table and an unnamed instance has no key. If a name
    // occurs twice, the later instance takes the entry.
    if (instance.Ptr() == root.Ptr() || instance->m_Name.empty()) continue;
    // Weak, because the tree owns the instances; strong values in the root's own metadata could
    // keep the tree alive through a cycle.
    values[instance->m_Name].Set_Weak(TAV::WeakPtr<TAV::Abstract>(instance));
  }
  if (registered) return;
  Variant* variable = ScopeVariable();
  if (!variable) return;
  // Only the marker of an unloaded resource is replaced, so registering a further root does not
  // push a running copy out of the variable.
  if (variable->Get_IsPointer() && IsA(variable->Get_Type().lock(), UnloadedResource::sType))
    *variable = Variant(root, classNode);
  if (m_ParentProject.expired()) TAV::gEngine->RegisterVariableAll(Get_AppNodeIdentifier(), 1, variable, true);
}

// Brings the resource into its internal form in one of three ways: it has that form already, it
// holds an object but no format, or it must be converted. The refresh argument matters only in the
// first case; the other two refresh the properties in any case.
void ObjectResource::Func_PrimeObject(bool refresh) {
  const NodePtr internal = RFInternal::sType.lock();
  if (Func_FindFormat(internal)) {
    // Logging is enough here, since Func_RefreshProperties returns at once for an empty root.
    if (!m_Object) TAV::Log(0, TAV::Level::Error, "Missing object resource's object.");
    if (refresh) Func_RefreshProperties(m_Object, true);
    return;
  }
  TAV::StrongPtr<ObjectResource> self = GetThis();
  if (!self) return;
  if (m_Formats.empty() && m_Object) {
    // A stored form that holds the object but lists no format (a project
    // written by hand) gives the object in its internal form: there is
    // nothing to convert it from, and nothing failed.
    TAV::StrongPtr<ResourceFormat> internalForm = RFInternal::Func__New();
    Func__Add_Formats(internalForm);
    m_IDTable.clear();
    internalForm->Func_Initialize();
    Func_RefreshProperties(m_Object, true);
    return;
  }
  // Marks the resource only while the conversion runs; it is cleared before the check below can
  // return.
  s_PrimingResource = self;
  TAV::StrongPtr<ObjectResource> converted = self;
  if (IsPlaceholder()) converted = TAV::FindResolvedResource(*this);
  if (converted) converted->Func_ConvertFormat(internal, true);
  s_PrimingResource.reset();
  if (converted && converted.Ptr() != this) {
    // A placeholder is primed through the resource its URI names; the
    // object then lives there, not here.
    TAV::Log(0, TAV::Level::Error, "Failed assertion: This == GetThis()");
    return;
  }
  Func_RefreshProperties(m_Object, true);
}

void ObjectResource::Func_RefreshProperties(const TAV::StrongPtr<TAV::Abstract>& root, bool applyStyles) {
  if (!root) return;
  NodePtr classNode = Get_ClassNode();
  // Must be read before the script context is made, since afterwards an engine may exist because
  // of it. Finish is called only when there was none before.
  const bool hostExisted = TAV::gEngine != nullptr;
  std::unique_ptr<TAV::ScriptContext> context;
  // Without an App project there is no context, so styles are still applied but property scripts
  // do not run.
  if (SystemInfo::Get_AppProject())
    context = std::make_unique<TAV::ScriptContext>(nullptr, classNode, GetThis(), TAV::StrongPtr<TAV::Abstract>(), root,
                                                   classNode, TAV::StrongPtr<Script>());
  const bool application = SystemInfo::Get_AppProject() && classNode->Get_PluginIdentifier() != "Editor";
  TAV::StrongPtr<Resource> base = GUIBaseStylesheet(application);
  Stylesheet* baseStylesheet = dynamic_cast<Stylesheet*>(base.Ptr());
  TAV::StrongPtr<Stylesheet> own = m_Stylesheet.lock();
  // The order decides which value stays when several set the same property: the base stylesheet
  // comes first, the resource's own stylesheet next, and property scripts last.
  for (const InstancePtr& instance : AllInstances(root)) {
    if (applyStyles) {
      if (baseStylesheet) baseStylesheet->Func_Apply(instance);
      if (own) own->Func_Apply(instance);
    }
    if (context && instance->mMeta) instance->RunPropertyScripts(context.get());
  }
  if (context && !hostExisted) context->Finish();
}

void ObjectResource::Func_Start() {
  Func_PrimeObject(false);
  // The waiting functions hold a weak pointer, so a pending start does not keep the resource
  // alive. If the resource goes away, the condition turns true, the wait ends and nothing is
  // started.
  TAV::WeakPtr<ObjectResource> self = GetThis();
  TAV::WaitUntil(
      kStartSource, kStartLine,
      [self] {
        TAV::StrongPtr<ObjectResource> resource = self.lock();
        return !resource || resource->Func_Finished();
      },
      [self] {
        if (TAV::StrongPtr<ObjectResource> resource = self.lock()) resource->StartNow();
      });
}

void ObjectResource::StartNow() {
  // Func_Start primed before the wait, and the formats may have changed since. If the internal
  // form is still there, this call does not refresh anything again.
  Func_PrimeObject(false);
  if (!m_Object) return;
  // A variable without a class is free, and so is one holding the unloaded marker. A pointer of
  // this resource's class node means that a copy runs already, so the start ends quietly. Anything
  // else belongs to another owner of the name, and the start is refused with a warning.
  if (Variant* variable = ScopeVariable()) {
    NodePtr held = variable->Get_Type().lock();
    if (held) {
      const bool unloaded = variable->Get_IsPointer() && IsA(held, UnloadedResource::sType);
      if (variable->Get_IsPointer() && (unloaded || held == Get_ClassNode())) {
        if (!unloaded) return;  // running already
      } else {
        TAV::Log(0, TAV::Level::Warning, "Object resource variable name conflict: " + Func_GetURI());
        return;
      }
    }
  }
  // The clone is what runs, so m_Object stays the pattern for later starts, and the registration
  // goes into the clone's metadata.
  TAV::StrongPtr<TAV::Abstract> copy = m_Object->AbstractClone();
  if (copy) {
    // If the copy is itself an instance, it becomes the owner of each instance in the walk;
    // otherwise their owner is set to empty.
    TAV::StrongPtr<Instance> owner;
    if (dynamic_cast<Instance*>(copy.Ptr())) owner = TAV::StaticCast<Instance>(copy);
    // One walk serves both: setting owners changes nothing the walk follows.
    const InstanceList instances = AllInstances(copy);
    for (const InstancePtr& instance : instances) instance->m_OwnerInstance = owner;
    RegisterInstances(copy, instances);
  }
  // Reached with an empty pointer too when cloning gave nothing, so Func_Finish is still called.
  Func_Finish(copy);
}

TAV_DEFINE_MEMBERS(ObjectResource, ROOT_OBJECT_RESOURCE_MEMBERS)

}  // namespace Root
