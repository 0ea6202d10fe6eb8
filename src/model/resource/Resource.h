#pragma once
// Root.Resource and the base of its stored forms. A resource is a named
// asset of a project that keeps an ordered list of stored forms (formats);
// callers ask for the form they need (Func_ConvertFormat), and the resource
// makes it along the cheapest chain of import and export steps from the
// forms it has. The format base knows its state and declares the steps; the
// file-name and memory-file formats write memory files out and read files
// into memory.
// The placeholder that stands for an object resource not loaded yet is here
// too.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/enum/RootEnums.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"

namespace Root {

class APINode;
class Instance;
class Project;
class Resource;

// Resource is the resource the form belongs to; Status and SubResources are
// not stored: a form read back is Success and has been initialised.
#define ROOT_RESOURCE_FORMAT_MEMBERS(X, C)                                                                 \
  X(C, FIELD, Resource, TAV::WeakPtr<Resource>, , link, field)                                             \
  X(C, FIELD, Status, Enum_ResourceFormatStatus, Enum_ResourceFormatStatus::E_Failed, state, field)        \
  X(C, FIELD, SubResources, TAV::Array<TAV::StrongPtr<Resource>>, , state, field)                          \
  X(C, ARRAY, SubResources, TAV::StrongPtr<Resource>, member, TAV::kUnlinked)                              \
  X(C, ARRAY, ResourceFormats, TAV::StrongPtr<ResourceFormat>, static, TAV::kUnlinked)                     \
  X(C, BIND, ResourceFormats, TAV::Field<&ResourceFormat::s_ResourceFormats>)                              \
  X(C, BIND, Finish, TAV::Function<&ResourceFormat::Func_Finish>)                                          \
  X(C, BIND, FindFileFilters, TAV::Function<&ResourceFormat::Func_FindFileFilters>)

// One stored form of a resource. A concrete format says from which classes
// of format it can fill itself (import) and which it can fill (export), at
// what cost, and runs those steps; the steps answer with a status value
// (0 failed, 1 done, 2 done later).
class ResourceFormat : public TAV::ApiObject<ResourceFormat> {
 public:
  void Constructor() { m_Status = Enum_ResourceFormatStatus::E_Success; }
  // Its own body: no field is stored, but a form read in links itself to
  // the resource it is read into and is initialised.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_OBJECT_EQUALITY(ResourceFormat, ROOT_RESOURCE_FORMAT_MEMBERS)

  // The cost this format adds to a step between itself and a format of the
  // class `other`; `otherRuns` is true when the other format runs the step.
  virtual int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) { return 1; }
  // The file-dialog filter of the files this format reads
  // ("Data (*.xml)|*.xml|"); "" for none.
  virtual String Func_FileFilters() { return String(); }
  virtual bool Func_CanImport(const TAV::StrongPtr<APINode>& format) = 0;
  virtual bool Func_CanExport(const TAV::StrongPtr<APINode>& format) = 0;
  virtual int Func_Import(TAV::StrongPtr<ResourceFormat> source) = 0;
  virtual int Func_Export(TAV::StrongPtr<ResourceFormat> destination) = 0;
  // The form has just received its data.
  virtual void Func_Initialize() {}
  // The form has just been expired.
  virtual void Func_Terminate() {}

  // Ends a step that answered Pending: the form is Success and initialised;
  // then the resource's first form still pending is marked Failed and asked
  // for once more (which, for a Failed form, converts nothing).
  void Func_Finish();
  // The file-dialog filters of every format that reads files for resources
  // of that class, joined.
  static String Func_FindFileFilters(const TAV::StrongPtr<APINode>& resourceClass);

  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_FORMAT_MEMBERS)

  // One instance of every registered format class, made at start-up: the
  // nodes of the conversion search, which points their Resource at the
  // resource it converts.
  static TAV::Array<TAV::StrongPtr<ResourceFormat>> s_ResourceFormats;
  // The class of the format that holds nothing (Root.RFNull): every resource
  // counts it as present, so a route may start from it. Empty until that
  // class registers.
  static TAV::WeakPtr<APINode> sNullFormat;
};

// One file of a file-name format. Hash is a hash text of the contents; the
// file formats neither compute nor read it. Stream is a stream the owner may
// open on the file (the package, temporary files), not stored; a copy of the
// record has no file of its own: the stream's copy has none.
#define ROOT_RESOURCE_FILENAME_MEMBERS(X, C)                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceFilename>>) \
  X(C, FIELD, Path, String, , kept, field)                                   \
  X(C, FIELD, ContentType, String, , kept, field)                            \
  X(C, FIELD, Hash, String, , kept, field)                                   \
  X(C, FIELD, Stream, StreamFile, , state, field)                            \
  X(C, BIND, Close, TAV::Function<&ResourceFilename::Func_Close>)            \
  X(C, BIND, Size, TAV::Getter<&ResourceFilename::Get_Size>)                 \
  X(C, BIND, AbsolutePath, TAV::Getter<&ResourceFilename::Get_AbsolutePath>)

struct ResourceFilename : TAV::RecordType<ResourceFilename> {
  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_FILENAME_MEMBERS)
  // The path under the application root, through the safe-path rules.
  String Get_AbsolutePath() const;
  int64_t Get_Size() const;
  void Func_Close() { m_Stream.Func_Close(); }
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceFilename& other) const = default;
};

#define ROOT_RF_FILENAMES_MEMBERS(X, C)                                \
  X(C, BIND, _New, TAV::Constructor<&RFFilenames::Func__New>)          \
  X(C, FIELD, Files, TAV::Array<ResourceFilename>, , kept, field)      \
  X(C, ARRAY, Files, ResourceFilename, member, TAV::kUnlinked)         \
  X(C, BIND, Exists, TAV::Getter<&RFFilenames::Func_Exists>)

// A format that fills no other: the file-name and memory-file formats only
// import.
template <class T> class RecordingFormat : public TAV::ApiObject<T, ResourceFormat> {
 public:
  bool Func_CanImport(const TAV::StrongPtr<APINode>&) override { return false; }
  bool Func_CanExport(const TAV::StrongPtr<APINode>&) override { return false; }
  int Func_Import(TAV::StrongPtr<ResourceFormat>) override { return 0; }
  int Func_Export(TAV::StrongPtr<ResourceFormat>) override { return 0; }
};

// The resource's data lies in files, by path under the application root.
class RFFilenames : public RecordingFormat<RFFilenames> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_FILENAMES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // Writes the bytes of memory files to the files, one by one; an empty
  // list first gets one made-up file "Temp/<URI>.dat".
  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) override;
  // True when every entry names an existing file that is no directory (an
  // empty list too).
  bool Func_Exists() const;
  TAV_DERIVED_EQUALITY(RFFilenames, ResourceFormat, ROOT_RF_FILENAMES_MEMBERS)
};

// One file held in memory. Stream is a nested member: the memory stream
// writes its own bytes.
#define ROOT_RESOURCE_MEMORY_FILE_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceMemoryFile>>) \
  X(C, FIELD, Name, String, , kept, field)                                         \
  X(C, FIELD, Path, String, , kept, field)                                         \
  X(C, FIELD, ContentType, String, , kept, field)                                  \
  X(C, FIELD, Stream, StreamMemory, , kept, field)

struct ResourceMemoryFile : TAV::RecordType<ResourceMemoryFile> {
  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_MEMORY_FILE_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceMemoryFile& other) const = default;
};

#define ROOT_RF_MEMORY_FILES_MEMBERS(X, C)                              \
  X(C, BIND, _New, TAV::Constructor<&RFMemoryFiles::Func__New>)         \
  X(C, FIELD, Files, TAV::Array<ResourceMemoryFile>, , kept, field)     \
  X(C, ARRAY, Files, ResourceMemoryFile, member, TAV::kUnlinked)

// The resource's data lies in memory files.
class RFMemoryFiles : public RecordingFormat<RFMemoryFiles> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_MEMORY_FILES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // Reads the files of a file-name format into memory.
  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) override;
  TAV_DERIVED_EQUALITY(RFMemoryFiles, ResourceFormat, ROOT_RF_MEMORY_FILES_MEMBERS)
};

// The fields' stored form is the class's own (the formats are linked to the
// resource, the parent links come from the domain, the intents are stored
// by name); the parent links take no part in the equality, and pointers
// compare by identity. UnresolvedDomain is set only on placeholders: the
// project in which the URI was not found. _TypeName_Intents keeps the names
// of the intents, to find nodes that have gone again.
// clang-format off
#define ROOT_RESOURCE_MEMBERS(X, C)                                                                    \
  X(C, BIND, _New, TAV::Constructor<&Resource::Func__New>)                                             \
  X(C, FIELD, Name, String, , own, field)                                                              \
  X(C, FIELD, Description, String, , own, field)                                                       \
  X(C, FIELD, FolderPath, String, , own, field)                                                        \
  X(C, FIELD, Formats, FormatList, , own, fieldset)                                                    \
  X(C, FIELD, MutedFormats, FormatList, , state, fieldset)                                             \
  X(C, FIELD, MutedLinkedFormats, FormatList, , state, fieldset)                                       \
  X(C, FIELD, LinkedFormats, FormatList, , own, fieldset)                                              \
  X(C, FIELD, LinkedEditor, bool, false, own, field)                                                   \
  X(C, FIELD, LinkedRuntime, bool, false, own, field)                                                  \
  X(C, FIELD, AutoLoad, bool, false, own, field)                                                       \
  X(C, FIELD, ParentProject, TAV::WeakPtr<Project>, , link, field)                                     \
  X(C, FIELD, ParentInstance, TAV::WeakPtr<Instance>, , link, field)                                   \
  X(C, FIELD, ParentResource, TAV::WeakPtr<Resource>, , link, field)                                   \
  X(C, FIELD, ID, int32_t, 0, own, field)                                                              \
  X(C, FIELD, Intents, TAV::Array<TAV::WeakPtr<APINode>>, , own, accessors)                            \
  X(C, FIELD, _TypeName_Intents, TAV::Array<String>, , link, none)                                     \
  X(C, FIELD, Metadata, TAV::StrongPtr<TAV::Abstract>, , state, field)                                 \
  X(C, FIELD, Tags, TAV::Array<String>, , own, field)                                                  \
  X(C, FIELD, API, TAV::StrongPtr<APINode>, , own, field)                                              \
  X(C, FIELD, UnresolvedDomain, TAV::WeakPtr<TAV::Abstract>, , state, field)                           \
  X(C, FIELD, CachedURI, String, , state, field)                                                       \
  X(C, FIELD, LastFailedFormat, TAV::WeakPtr<APINode>, , state, field)                                 \
  X(C, ARRAY, Formats, TAV::StrongPtr<ResourceFormat>, member, &ResourceFormat::m_Resource)            \
  X(C, ARRAY, MutedFormats, TAV::StrongPtr<ResourceFormat>, member, &ResourceFormat::m_Resource)       \
  X(C, ARRAY, MutedLinkedFormats, TAV::StrongPtr<ResourceFormat>, member, &ResourceFormat::m_Resource) \
  X(C, ARRAY, LinkedFormats, TAV::StrongPtr<ResourceFormat>, member, &ResourceFormat::m_Resource)      \
  X(C, ARRAY, Intents, TAV::WeakPtr<APINode>, simplearray, TAV::kUnlinked)                             \
  X(C, ARRAY, Tags, String, member, TAV::kUnlinked)                                                    \
  X(C, BIND, AppNodeIdentifier, TAV::Getter<&Resource::Get_AppNodeIdentifier>)                         \
  X(C, BIND, Finished, TAV::Getter<&Resource::Func_Finished>)                                          \
  X(C, BIND, ConvertFormat, (TAV::Function<&Resource::Func_ConvertFormat, true>))                      \
  X(C, BIND, CreateFormat, (TAV::Function<&Resource::Func_CreateFormat, false>))                       \
  X(C, BIND, FindFormat, TAV::Function<&Resource::Func_FindFormat>)                                    \
  X(C, BIND, RemoveFormat, TAV::Function<&Resource::Func_RemoveFormat>)                                \
  X(C, BIND, ExpireFormats, TAV::Function<&Resource::Func_ExpireFormats>)                              \
  X(C, BIND, UnexpireFormat, TAV::Function<&Resource::Func_UnexpireFormat>)                            \
  X(C, BIND, MuteFormats, TAV::Function<&Resource::Func_MuteFormats>)                                  \
  X(C, BIND, UnmuteFormats, TAV::Function<&Resource::Func_UnmuteFormats>)                              \
  X(C, BIND, MuteLinkedFormats, TAV::Function<&Resource::Func_MuteLinkedFormats>)                      \
  X(C, BIND, UnmuteLinkedFormats, TAV::Function<&Resource::Func_UnmuteLinkedFormats>)                  \
  X(C, BIND, MuteDataObject, TAV::Function<&Resource::Func_MuteDataObject>)
// clang-format on

class Resource : public TAV::ApiObject<Resource> {
 public:
  using FormatList = TAV::Array<TAV::StrongPtr<ResourceFormat>>;
  using ClassList = TAV::Array<TAV::StrongPtr<APINode>>;

  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  Resource();
  Resource(const Resource& other);
  Resource& operator=(const Resource& other) = default;
  // Runs the resource's own Destructor steps, whatever a class puts in the slot.
  ~Resource() override;

  // Joins the process-wide resource list (Root.SystemInfo.Resources) unless
  // a placeholder is being made.
  virtual void Constructor();
  // Drops the formats from the last to the first, then leaves the
  // process-wide resource list.
  virtual void Destructor();
  // A clone owns clones of the formats and linked formats, has nothing
  // muted and belongs to no project or instance.
  void CopyConstructor(const Resource& source);
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_OBJECT_EQUALITY(Resource, ROOT_RESOURCE_MEMBERS)

  // FolderPath + "/" + Name (Name at the top level), prefixed by the holding
  // instance's name (and its owning resource's URI) or the holding
  // resource's URI, each followed by ":".
  String Func_GetURI() const override;
  // FolderPath with "." for "/", then "." and Name; blanks become "_".
  String Get_AppNodeIdentifier() const;
  // Rebuilds API, the resource's App node: "App" plus the folder (dots for
  // slashes) with one property child that stands for the resource. An
  // object resource of a class without the flag "resource" contributes no
  // property. The base ignores the target.
  virtual void Func_UpdateAPI(const String& target, const String& description);
  // The resource of that URI in the project's Resources, of the type (or a
  // class derived from it) when one is given; otherwise the placeholder kept
  // for the URI in Root.SystemInfo.UnresolvedResources, made on first need
  // (a type is needed for that).
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type);

  // False while a format is pending or, for an object resource, while a
  // stylesheet it is styled with has not finished.
  bool Func_Finished() const;

  // The last format of exactly that class; empty when none, or when that
  // one has expired.
  TAV::StrongPtr<ResourceFormat> Func_FindFormat(const TAV::StrongPtr<APINode>& type) const;
  // A new format of the class (replacing the first one with `replace`);
  // without `replace` the form the resource has or can make, a new one only
  // when it has none.
  TAV::StrongPtr<ResourceFormat> Func_CreateFormat(const TAV::StrongPtr<APINode>& type, bool replace = false);
  // Removes the first format of exactly that class.
  void Func_RemoveFormat(const TAV::StrongPtr<APINode>& type);
  // Expires (and terminates) every live format whose class is not kept.
  void Func_ExpireFormats(const ClassList& keep);
  // Every expired format of exactly that class becomes Success again.
  void Func_UnexpireFormat(const TAV::StrongPtr<APINode>& type);
  // Sets every format whose class is not kept aside in MutedFormats.
  void Func_MuteFormats(const ClassList& keep);
  // Appends the muted formats to the formats again.
  void Func_UnmuteFormats();
  // Sets all linked formats aside; refused while some are set aside already.
  void Func_MuteLinkedFormats();
  // Puts the linked formats set aside back; refused while there are others.
  void Func_UnmuteLinkedFormats();
  // An object resource mutes or restores its object; other resources have none.
  void Func_MuteDataObject(bool mute);

  // The form of that class: the one the resource has (a pending one gives
  // empty), else made along the cheapest route from the forms it has;
  // failures are logged with `report`.
  TAV::StrongPtr<ResourceFormat> Func_ConvertFormat(const TAV::StrongPtr<APINode>& type, bool report = true);
  // The route search and its steps: 0 failed, 1 converted, 2 pending.
  static int RunConversion(const TAV::StrongPtr<Resource>& resource, const TAV::StrongPtr<APINode>& type, bool report);
  // One step from the source into the destination form (`perform` false
  // only tests it: 1 when possible); the destination keeps the result as
  // its status.
  static int ConvertStep(const TAV::StrongPtr<ResourceFormat>& source,
                         const TAV::StrongPtr<ResourceFormat>& destination, bool perform);
  // "{" + the formats ("[E]" expired, "[P]" pending, then the class) + "} to " + the class.
  static String DescribeConversion(const Resource& resource, const TAV::StrongPtr<APINode>& type);
  // Whether the last step that ConvertStep tested or ran was an import.
  static bool sLastStepImported;

  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_MEMBERS)
  // Intents: nodes that have gone are found again by their kept names.
  TAV::Array<TAV::WeakPtr<APINode>> Get_Intents();
  void Set_Intents(const TAV::Array<TAV::WeakPtr<APINode>>& intents);
  // Each format list replaced whole; every format in it then belongs to this
  // resource (an empty entry is kept and links nothing).
#define ROOT_RESOURCE_FORMAT_LISTS(X) X(Formats) X(MutedFormats) X(MutedLinkedFormats) X(LinkedFormats)
#define ROOT_RESOURCE_FORMAT_SETTER(Name) void Set_##Name(const FormatList& formats);
  ROOT_RESOURCE_FORMAT_LISTS(ROOT_RESOURCE_FORMAT_SETTER)
#undef ROOT_RESOURCE_FORMAT_SETTER

  // A placeholder is a resource whose unresolved domain is alive.
  bool IsPlaceholder() const { return !m_UnresolvedDomain.expired(); }

 private:
  void SerializeCustom(TAV::Serial* serial);
};

// The GUI plug-in's stylesheets that object resources wait for: its default
// stylesheet (for the application's object resources) and its editor
// stylesheet. The GUI plug-in installs the getters when it starts; without
// them there is no stylesheet to wait for.
struct GUIStylesheets {
  TAV::StrongPtr<Resource> (*defaultStylesheet)() = nullptr;
  TAV::StrongPtr<Resource> (*editorStylesheet)() = nullptr;
};
void SetGUIStylesheets(const GUIStylesheets& stylesheets);
// The GUI's stylesheet for the application's object resources (true) or
// the editor's; empty until the GUI plug-in installs its getters.
TAV::StrongPtr<Resource> GUIBaseStylesheet(bool application);

// Empties the process-wide resource state: the resource list, the
// placeholders, the format prototypes and the null format, the last step's
// kind and the placeholder flag (for tests).
void ResetResourceState();

// Resource is stored by the class's own body, as a weak pointer member, and
// bound as an object resource (or a class derived from it) alone.
#define ROOT_UNLOADED_RESOURCE_MEMBERS(X, C)                                                        \
  X(C, BIND, _New, TAV::Constructor<&UnloadedResource::Func__New>)                                  \
  X(C, FIELD, Resource, TAV::WeakPtr<Resource>, , own, none)                                        \
  X(C, BIND, Resource,                                                                              \
    (TAV::PulledAs<&UnloadedResource::m_Resource, &UnloadedResource::m_Resource,                    \
                   TAV::StrongPtr<ObjectResource>>))                                                \
  X(C, BIND, _Clone, TAV::Clone<UnloadedResource>)

// Stands in a scope variable for an object resource that is not loaded yet:
// it names the resource without keeping it. Copies name the same resource.
class UnloadedResource : public TAV::ApiObject<UnloadedResource> {
 public:
  // "Resource" as a weak pointer member: empty once the resource is gone.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The same resource (an expired one counts as none) and equal object parts.
  TAV_OBJECT_EQUALITY(UnloadedResource, ROOT_UNLOADED_RESOURCE_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_UNLOADED_RESOURCE_MEMBERS)
};

}  // namespace Root
