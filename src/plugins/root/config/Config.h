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
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"

namespace Root {

class APINode;

#define ROOT_TOOLBAR_WINDOW_TYPE_NAMES(X, T) X(T, ToolAPI) X(T, ToolResources)

// The base of every plug-in's configuration; no members of its own.
#define ROOT_CONFIG_MEMBERS(X, C)                        \
  X(C, BIND, _New, TAV::Constructor<&Config::Func__New>) \
  X(C, BIND, _Clone, TAV::Clone<Config>)

class Config : public TAV::ApiObject<Config> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_OBJECT_EQUALITY(Config, ROOT_CONFIG_MEMBERS)
  bool operator!=(const Config& other) const { return !(*this == other); }
};

// The Root plug-in's configuration in the project: each member an
// enumeration value, stored by constant name (the class's own body).
#define ROOT_ROOT_CONFIG_MEMBERS(X, C)                          \
  X(C, BIND, _New, TAV::Constructor<&RootConfig::Func__New>)    \
  X(C, BIND, _Clone, TAV::Clone<RootConfig>)                    \
  X(C, FIELD, BuildOptimization, int32_t, 0, own, field)        \
  X(C, FIELD, BrandingType, int32_t, 0, own, field)             \
  X(C, FIELD, BrandingLabel, int32_t, 0, own, field)            \
  X(C, FIELD, BrandingAlignment, int32_t, 0, own, field)

class RootConfig : public TAV::ApiObject<RootConfig, Config> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // "Powered By" for PoweredBy, "Made With" for anything else.
  String GetBrandingText() const;
  TAV_DERIVED_EQUALITY(RootConfig, Config, ROOT_ROOT_CONFIG_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_ROOT_CONFIG_MEMBERS)
};

#define ROOT_THEME_INFO_MEMBERS(X, C)                       \
  X(C, BIND, _New, TAV::Constructor<&ThemeInfo::Func__New>) \
  X(C, BIND, _Clone, TAV::Clone<ThemeInfo>)                 \
  X(C, FIELD, Name, String, , kept, field)

class ThemeInfo : public TAV::ApiObject<ThemeInfo> {
 public:
  void Serialize(TAV::Serial* serial) override;
  TAV_OBJECT_EQUALITY(ThemeInfo, ROOT_THEME_INFO_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_THEME_INFO_MEMBERS)
};

// Themes is stored as children of the theme class, and compared by value
// (the class's own body and equality).
#define ROOT_SYSTEM_THEME_SET_MEMBERS(X, C)                                    \
  X(C, BIND, _New, TAV::Constructor<&SystemThemeSet::Func__New>)               \
  X(C, FIELD, Themes, TAV::Array<TAV::StrongPtr<ThemeInfo>>, , own, field)     \
  X(C, ARRAY, Themes, TAV::StrongPtr<ThemeInfo>, member, TAV::kUnlinked)       \
  X(C, BIND, _Clone, TAV::Clone<SystemThemeSet>)

class SystemThemeSet : public TAV::ApiObject<SystemThemeSet> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_SYSTEM_THEME_SET_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // Clones own clones of the themes.
  void CopyConstructor(const SystemThemeSet& source);
  bool operator==(const SystemThemeSet& other) const;
};

// The stored form is the class's own: Window by constant name, the
// reference types by their nodes' names. ReferenceTypes: the class nodes,
// each looked up again by its kept name (_TypeName_ReferenceTypes, not
// compared) when it has gone.
// clang-format off
#define ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS(X, C)                                          \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<EditorToolbarTool>>)     \
  X(C, FIELD, TooltipText, String, , own, field)                                        \
  X(C, FIELD, Window, int32_t, 0, own, field)                                           \
  X(C, FIELD, ReferenceTypes, TAV::Array<TAV::WeakPtr<APINode>>, , own, accessors)      \
  X(C, FIELD, _TypeName_ReferenceTypes, TAV::Array<String>, , link, none)               \
  X(C, FIELD, ReferenceFolders, TAV::Array<String>, , own, field)                       \
  X(C, FIELD, SpecificObjects, bool, false, own, field)                                 \
  X(C, FIELD, SpecificObjectArrayLabels, TAV::Array<String>, , own, field)              \
  X(C, FIELD, Icon, String, , own, field)                                               \
  X(C, ARRAY, ReferenceTypes, TAV::WeakPtr<APINode>, member, TAV::kUnlinked)            \
  X(C, ARRAY, ReferenceFolders, String, member, TAV::kUnlinked)                         \
  X(C, ARRAY, SpecificObjectArrayLabels, String, member, TAV::kUnlinked)
// clang-format on

// One tool button of an editor toolbar, as data.
struct EditorToolbarTool : TAV::RecordType<EditorToolbarTool> {
  TAV_MEMBER_ENUM(WindowType, ROOT_TOOLBAR_WINDOW_TYPE_NAMES);

  // The array's accessors edit the nodes alone: a node stored through them
  // has no kept name.
  const TAV::Array<TAV::WeakPtr<APINode>>& Get_ReferenceTypes();
  void Set_ReferenceTypes(const TAV::Array<TAV::WeakPtr<APINode>>& types);
  TAV_DECLARE_MEMBERS(ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)
  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(EditorToolbarTool, ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)
};

}  // namespace Root
