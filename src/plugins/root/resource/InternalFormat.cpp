/*
 * Converts an object resource between its live object tree and one XML document, held in a named
 * file, a temporary file or memory. Export and import both begin with Owner, which is empty for
 * other kinds of resource, and both use the member name "Object". Import reads into a local
 * pointer, checks the class, and then checks the instances on the resource itself. Numbering is a
 * separate step that walks the resource's object, so the object must be in place first.
 */
#include "plugins/root/resource/InternalFormat.h"

#include "plugins/root/resource/TemporaryFiles.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/serial/SerialXML.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

// An expired class node on the right or an empty one on the left answers false.
bool IsA(const NodePtr& type, const TAV::WeakPtr<APINode>& base) {
  NodePtr baseNode = base.lock();
  return type && baseNode && type->Func_IsA(baseNode);
}

bool IsTemporaryFiles(const NodePtr& type) { return IsA(type, RFTemporaryFiles::sType); }

NodePtr ClassOf(const TAV::Abstract& object) { return object.GetType(false).lock(); }

String URIOf(const NodePtr& node) { return node ? node->Func_GetURI() : String(); }

const char kXMLContentType[] = "text/xml";

// A resource with URI "a/b" gives "Temp/a/b.xml", so the URI's slashes become folders.
String TemporaryPath(const Resource& resource) { return "Temp/" + resource.Func_GetURI() + ".xml"; }

}  // namespace

// The dynamic_cast only tests the class and StaticCast then makes the strong pointer. An expired
// m_Resource and a resource of another class both give an empty result, so callers need one test.
TAV::StrongPtr<ObjectResource> RFInternal::Owner() const {
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  if (!resource || !dynamic_cast<ObjectResource*>(resource.Ptr())) return {};
  return TAV::StaticCast<ObjectResource>(resource);
}

TAV_DEFINE_SERIALIZE_OBJECT(RFInternal, ResourceFormat, ROOT_RF_INTERNAL_MEMBERS)

bool RFInternal::Func_CanImport(const NodePtr& format) {
  if (!Owner()) return false;
  return IsA(format, RFMemoryFiles::sType) || IsA(format, RFFilenames::sType) || IsTemporaryFiles(format);
}

bool RFInternal::Func_CanExport(const NodePtr& format) { return Func_CanImport(format); }

String RFInternal::Func_FileFilters() { return Owner() ? String("Data (*.xml)|*.xml|") : String(); }

int RFInternal::Func_Export(TAV::StrongPtr<ResourceFormat> destination) {
  TAV::StrongPtr<ObjectResource> owner = Owner();
  if (!owner) {
    TAV::StrongPtr<Resource> resource = m_Resource.lock();
    TAV::Log(0, TAV::Level::Error,
             "Invalid resource to have its internal format saved to a file: " +
                 (resource ? URIOf(ClassOf(*resource)) : String()));
    return 0;
  }
  if (!destination) return 0;
  const NodePtr type = ClassOf(*destination);
  if (IsA(type, RFFilenames::sType)) {
    TAV::Array<ResourceFilename>& files = static_cast<RFFilenames&>(*destination).m_Files;
    // An empty list gets one made-up entry; two or more entries are refused, because the object is
    // a single document.
    if (files.empty()) {
      TAV::Log(0, TAV::Level::Warning, "Writing to a temporary XML file.");
      ResourceFilename file;
      file.m_Path = TemporaryPath(*owner);
      file.m_ContentType = kXMLContentType;
      files.push_back(file);
      // The made-up file's folder need not exist yet.
      Filesystem::Func_CreateDirectory(Filesystem::Func_GetDirectory(file.m_Path));
    }
    if (files.size() != 1) {
      TAV::Log(0, TAV::Level::Error, "Attempting to write XML to multiple files.");
      return 0;
    }
    // The hash belongs to the former content, so it goes before the write, whether or not that
    // succeeds.
    files[0].m_Hash.clear();
    return Filesystem::Func_FileWriteXMLObject(files[0].m_Path, owner->m_Object, true) ? 1 : 0;
  }
  if (IsTemporaryFiles(type)) {
    auto& temporary = static_cast<RFTemporaryFiles&>(*destination);
    // The code below takes m_Files[0] as the entry just pushed, which holds only if the list is
    // empty here.
    temporary.Func_Clear();
    ResourceFilename file;
    file.m_Path = Filesystem::Func_TemporaryFilename(".dat");
    file.m_ContentType = kXMLContentType;
    temporary.m_Files.push_back(file);
    // The list holds its own entry, so the opened stream must be set there and not on the local
    // variable.
    ResourceFilename& first = temporary.m_Files[0];
    first.m_Hash.clear();
    if (!Filesystem::Func_FileWriteXMLObject(first.m_Path, owner->m_Object, true)) return 0;
    if (!first.m_Stream.Func_Open(first.m_Path, false)) {
      TAV::Log(0, TAV::Level::Error, "Could not open created temporary XML file.");
      return 0;
    }
    return 1;
  }
  if (IsA(type, RFMemoryFiles::sType)) {
    TAV::Array<ResourceMemoryFile>& files = static_cast<RFMemoryFiles&>(*destination).m_Files;
    // The path only labels the entry: the text goes into the stream, so no folder is made here.
    if (files.empty()) {
      ResourceMemoryFile file;
      file.m_Path = TemporaryPath(*owner);
      file.m_ContentType = kXMLContentType;
      files.push_back(file);
    }
    if (files.size() != 1) {
      TAV::Log(0, TAV::Level::Error, "Attempting to write XML to multiple memory files.");
      return 0;
    }
    TAV::SerialXMLWrite writer;
    TAV::StrongPtr<TAV::Abstract> object = owner->m_Object;
    // The class is stored with the data, which lets Func_Import start from an empty pointer.
    writer.SerializeDynamic("Object", object);
    if (writer.HasError()) {
      TAV::Log(0, TAV::Level::Error, "Failed to write to memory XML: " + writer.GetError());
      return 0;
    }
    String text = writer.GetText();
    // The document, without the terminating zero the writer adds.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    files[0].m_Stream.Set_Data(text);
    return 1;
  }
  return 0;
}

// The owner's object is assigned only after the source, the parse and the class have passed, so
// those failures return before replacing it. A failed instance check comes later and leaves the
// resource with no object.
int RFInternal::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  TAV::StrongPtr<ObjectResource> owner = Owner();
  if (!owner || !source) return 0;
  TAV::SerialXMLRead reader;
  reader.SetDomain(owner->m_ParentProject.lock());
  const NodePtr type = ClassOf(*source);
  String sourceName;
  const TAV::Array<ResourceFilename>* names = nullptr;
  if (IsA(type, RFFilenames::sType))
    names = &static_cast<RFFilenames&>(*source).m_Files;
  else if (IsTemporaryFiles(type))
    names = &static_cast<RFTemporaryFiles&>(*source).m_Files;
  // Files a peer sent (the network format marks the files it fills) give
  // an object without the peer's scripts.
  bool fromPeer = false;
  if (IsTemporaryFiles(type)) fromPeer = static_cast<RFTemporaryFiles&>(*source).FromPeer();
  if (names) {
    if (names->size() != 1) return 0;
    sourceName = (*names)[0].Get_AbsolutePath();
    reader.LoadFile(sourceName);
  } else if (IsA(type, RFMemoryFiles::sType)) {
    const TAV::Array<ResourceMemoryFile>& files = static_cast<RFMemoryFiles&>(*source).m_Files;
    if (files.size() != 1) return 0;
    // The mark sits on the single file's stream, so it is read after the size check.
    fromPeer = files[0].m_Stream.DropsScripts();
    sourceName = "memory";
    reader.Parse(files[0].m_Stream.Get_Data());
  } else {
    return 0;
  }
  reader.SetDropScripts(fromPeer);
  if (reader.HasError()) {
    TAV::Log(0, TAV::Level::Error, "XML Error - " + reader.GetError());
    return 0;
  }
  // A script may mute the object and then convert: the read is refused.
  if (owner->m_MutedObject) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !resource->Get_MutedObject()");
    return 0;
  }
  TAV::StrongPtr<TAV::Abstract> object;
  // Set just around the read, so that code running while the object is built can find its
  // resource. The reset comes before the result is tested, so no return leaves it set.
  ObjectResource::s_PrimingResource = owner;
  reader.SetThis(owner);
  reader.SerializeDynamic("Object", object);
  ObjectResource::s_PrimingResource.reset();
  if (!object) {
    TAV::Log(0, TAV::Level::Error,
             "Could not serialize object resource: '" + owner->Func_GetURI() + "' from '" + sourceName + "'.");
    return 0;
  }
  const NodePtr objectType = ClassOf(*object);
  const NodePtr expected = owner->Get_Type().lock();
  // The class must be the very same node: a derived class is refused too. A resource with no class
  // yet accepts what was read and takes its class at the end.
  if (expected && objectType != expected) {
    TAV::Log(
        0, TAV::Level::Error,
        "Serialized data object as a '" + URIOf(objectType) + "' instead of as an expected '" + URIOf(expected) + "'.");
    return 0;
  }
  owner->m_Object = object;
  // Func_ValidateInstances walks the resource's own m_Object, which is why the object is assigned
  // before the check and withdrawn on failure. Modules skip the check.
  if (!dynamic_cast<Module*>(owner.Ptr())) {
    TAV::Array<String> invalid = owner->Func_ValidateInstances();
    if (!invalid.empty()) {
      TAV::Log(0, SystemInfo::LaunchModeLevel(TAV::Level::Warning),
               "Could not load resource due to an invalid base type with the following instances (or their "
               "children) in " +
                   owner->Func_GetURI() + ":\n" + TAV::Join(invalid, "\n"));
      owner->m_Object.reset();
      return 0;
    }
  }
  owner->Set_Type(objectType);
  return 1;
}

void RFInternal::Func_Initialize() {
  TAV::StrongPtr<ObjectResource> owner = Owner();
  if (!owner) return;
  // Numbers come from the table's size, so old entries would shift them: with 3 left over, the
  // first instance would get 3 instead of 0. The table is emptied even when there is no object.
  if (!owner->m_IDTable.empty()) {
    TAV::Log(0, TAV::Level::Warning, "Data ID table already initialized.");
    owner->m_IDTable.clear();
  }
  if (!owner->m_Object) return;
  for (TAV::StrongPtr<Instance> instance = owner->Func_GetNextInstance(owner->m_Object, nullptr); instance;
       instance = owner->Func_GetNextInstance(owner->m_Object, instance)) {
    owner->Func__Add_IDTable(instance);
    instance->m_ID = owner->m_IDTable.size() - 1;
  }
}

TAV_DEFINE_SERIALIZE_OBJECT(RFNull, ResourceFormat, ROOT_RF_NULL_MEMBERS)

}  // namespace Root
