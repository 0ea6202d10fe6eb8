#pragma once
// Plug-in configurations and the Root plug-in's own data records: the base
// of every plug-in's configuration class (Root.Config), the Root
// configuration with its build and branding options (Root.RootConfig), named
// themes (Root.ThemeInfo, Root.SystemThemeSet) and the description of an
// editor toolbar button (Root.EditorToolbarTool).
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/MemberTable.h"
#include "plugins/root/enum/RootEnums.h"

namespace Root {

class APINode;

#define ROOT_TOOLBAR_WINDOW_TYPE_NAMES(X, T) X(T, ToolAPI) X(T, ToolResources)

// The base of every plug-in's configuration; no members of its own.
class Config : public TAV::ApiObject<Config> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const Config& other) const { return Equality(other); }
  bool operator!=(const Config& other) const { return !(*this == other); }
};

// The Root plug-in's configuration in the project: each member an
// enumeration value stored by constant name.
class RootConfig : public TAV::ApiObject<RootConfig, Config> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // "Powered By" for PoweredBy, "Made With" for anything else.
  String GetBrandingText() const;
  bool operator==(const RootConfig& other) const {
    return m_BuildOptimization == other.m_BuildOptimization && m_BrandingType == other.m_BrandingType &&
           m_BrandingLabel == other.m_BrandingLabel && m_BrandingAlignment == other.m_BrandingAlignment &&
           Config::operator==(other);
  }

  int32_t m_BuildOptimization = 0;
  int32_t m_BrandingType = 0;
  int32_t m_BrandingLabel = 0;
  int32_t m_BrandingAlignment = 0;
};

class ThemeInfo : public TAV::ApiObject<ThemeInfo> {
 public:
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const ThemeInfo& other) const { return m_Name == other.m_Name && Equality(other); }

  String m_Name;
};

#define ROOT_SYSTEM_THEME_SET_MEMBERS(X, C)                                   \
  X(C, ARRAY, Themes, TAV::StrongPtr<ThemeInfo>, member, TAV::kUnlinked) \
  X(C, BIND, _Clone, TAV::Clone<SystemThemeSet>)

class SystemThemeSet : public TAV::ApiObject<SystemThemeSet> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_SYSTEM_THEME_SET_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // Clones own clones of the themes.
  void CopyConstructor(const SystemThemeSet& source);
  bool operator==(const SystemThemeSet& other) const;

  TAV::Array<TAV::StrongPtr<ThemeInfo>> m_Themes;
};

#define ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS(X, C)                                    \
  X(C, ARRAY, ReferenceTypes, TAV::WeakPtr<APINode>, member, TAV::kUnlinked)      \
  X(C, ARRAY, ReferenceFolders, String, member, TAV::kUnlinked)                   \
  X(C, ARRAY, SpecificObjectArrayLabels, String, member, TAV::kUnlinked)

// One tool button of an editor toolbar, as data.
struct EditorToolbarTool : TAV::RecordType<EditorToolbarTool> {
  TAV_MEMBER_ENUM(WindowType, ROOT_TOOLBAR_WINDOW_TYPE_NAMES);

  // The class nodes, each looked up again by its kept name when it has gone.
  // The array's accessors edit the nodes alone: a node stored through them
  // has no kept name.
  const TAV::Array<TAV::WeakPtr<APINode>>& Get_ReferenceTypes();
  void Set_ReferenceTypes(const TAV::Array<TAV::WeakPtr<APINode>>& types);
  TAV_DECLARE_MEMBERS(ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const EditorToolbarTool& other) const;

  String m_TooltipText;
  int32_t m_Window = 0;
  TAV::Array<TAV::WeakPtr<APINode>> m_ReferenceTypes;
  TAV::Array<String> m__TypeName_ReferenceTypes;
  TAV::Array<String> m_ReferenceFolders;
  bool m_SpecificObjects = false;
  TAV::Array<String> m_SpecificObjectArrayLabels;
  String m_Icon;
};

}  // namespace Root
