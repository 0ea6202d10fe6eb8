#pragma once
// Root.Resource and its stored forms, as far as projects, the App node and
// image paths need them: a resource's name, folder, ID, project, API node
// and format list with the readiness test; the format base with its status;
// the file-name and memory-file formats as records of where the data is;
// and the placeholder that stands for a resource not loaded yet. Loading,
// conversion between formats, cache and temporary files come with the full
// resource system.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "plugins/root/registration/TypeRules.h"
#include "bind/MemberTable.h"
#include "plugins/root/enum/RootEnums.h"
#include "plugins/root/stream/StreamMemory.h"

namespace Root {

class APINode;
class Project;
class Resource;

#define ROOT_RESOURCE_FORMAT_MEMBERS(X, C) \
  X(C, ARRAY, ResourceFormats, TAV::StrongPtr<ResourceFormat>, static, TAV::kUnlinked)

// One stored form of a resource.
class ResourceFormat : public TAV::ApiObject<ResourceFormat> {
 public:
  void Constructor() { m_Status = Enum_ResourceFormatStatus::E_Success; }
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const ResourceFormat& other) const {
    return m_Resource == other.m_Resource && m_Status == other.m_Status && Equality(other);
  }

  // One instance of every registered format class, made at start-up; the
  // conversion between formats asks these for their abilities.
  static TAV::Array<TAV::StrongPtr<ResourceFormat>> s_ResourceFormats;
  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_FORMAT_MEMBERS)

  TAV::WeakPtr<Resource> m_Resource;
  Enum_ResourceFormatStatus m_Status = Enum_ResourceFormatStatus::E_Failed;
};

// One file of a file-name format.
struct ResourceFilename : TAV::RecordType<ResourceFilename> {
  String m_Path;
  String m_ContentType;
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceFilename& other) const = default;
};

#define ROOT_RF_FILENAMES_MEMBERS(X, C) X(C, ARRAY, Files, ResourceFilename, member, TAV::kUnlinked)

// The resource's data lies in files, by path under the application root.
class RFFilenames : public TAV::ApiObject<RFFilenames, ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_FILENAMES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // True when every file exists (and there is at least one).
  bool Func_Exists() const;
  bool operator==(const RFFilenames& other) const {
    return m_Files == other.m_Files && ResourceFormat::operator==(other);
  }

  TAV::Array<ResourceFilename> m_Files;
};

// One file held in memory.
struct ResourceMemoryFile : TAV::RecordType<ResourceMemoryFile> {
  String m_Name;
  String m_Path;
  String m_ContentType;
  StreamMemory m_Stream;
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceMemoryFile& other) const = default;
};

#define ROOT_RF_MEMORY_FILES_MEMBERS(X, C) X(C, ARRAY, Files, ResourceMemoryFile, member, TAV::kUnlinked)

// The resource's data lies in memory files.
class RFMemoryFiles : public TAV::ApiObject<RFMemoryFiles, ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_MEMORY_FILES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const RFMemoryFiles& other) const {
    return m_Files == other.m_Files && ResourceFormat::operator==(other);
  }

  TAV::Array<ResourceMemoryFile> m_Files;
};

#define ROOT_RESOURCE_MEMBERS(X, C) \
  X(C, ARRAY, Formats, TAV::StrongPtr<ResourceFormat>, member, &ResourceFormat::m_Resource)

class Resource : public TAV::ApiObject<Resource> {
 public:
  Resource() = default;
  Resource(const Resource& other) = default;
  // Leaves the process-wide resource list.
  ~Resource() override;

  // Joins the process-wide resource list (Root.SystemInfo.Resources) unless
  // a placeholder is being made.
  void Constructor();
  // A clone owns clones of the formats and belongs to no project.
  void CopyConstructor(const Resource& source);
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // FolderPath + "/" + Name, or Name at the top level.
  String Func_GetURI() const override;
  // Rebuilds API, the resource's App node: a node named "App" plus the
  // folder (dots for slashes) with one property child, named Name and typed
  // by the resource's class. An object resource of a class without the
  // flag "resource" contributes no property.
  virtual void Func_UpdateAPI(const String& target, const String& description);

  // The resource of that URI in the project's Resources, of the type (or a
  // class derived from it) when one is given; otherwise the placeholder kept
  // for the URI in Root.SystemInfo.UnresolvedResources, made on first need.
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type);
  // FolderPath with "." for "/", then "." and Name; blanks become "_".
  String Get_AppNodeIdentifier() const;
  // False while a format is still pending.
  virtual bool Func_Finished() const;

  // The last format of exactly that class; empty when none, or when that
  // one has expired.
  TAV::StrongPtr<ResourceFormat> Func_FindFormat(const TAV::StrongPtr<APINode>& type) const;
  // Placing a format makes this resource its owner.
  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_MEMBERS)
  // Removes the first format of exactly that class.
  void Func_RemoveFormat(const TAV::StrongPtr<APINode>& type);

  bool operator==(const Resource& other) const;

  String m_Name;
  String m_Description;
  String m_FolderPath;
  TAV::Array<TAV::StrongPtr<ResourceFormat>> m_Formats;
  TAV::WeakPtr<Project> m_ParentProject;
  int32_t m_ID = 0;
  TAV::StrongPtr<APINode> m_API;
  // Set only on placeholders: the project in which the URI was not found.
  TAV::WeakPtr<TAV::Abstract> m_UnresolvedDomain;
  String m_CachedURI;
};

// Stands in a scope variable for an object resource that is not loaded yet.
class UnloadedResource : public TAV::ApiObject<UnloadedResource> {
 public:
  bool operator==(const UnloadedResource& other) const { return m_Resource == other.m_Resource; }

  TAV::WeakPtr<Resource> m_Resource;
};

}  // namespace Root
