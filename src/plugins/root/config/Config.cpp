#include "plugins/root/config/Config.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"

namespace Root {

TAV_DEFINE_MEMBERS(EditorToolbarTool, ROOT_EDITOR_TOOLBAR_TOOL_MEMBERS)

TAV_DEFINE_MEMBERS(SystemThemeSet, ROOT_SYSTEM_THEME_SET_MEMBERS)
TAV_MEMBER_ENUM_NAMES(EditorToolbarTool, WindowType, ROOT_TOOLBAR_WINDOW_TYPE_NAMES);

namespace {

// An enumeration member stored by constant name, default the first constant.
void SerializeEnum(TAV::Serial* serial, const char* name, const TAV::StringArray& names, int32_t& value) {
  serial->Serialize(name, names, value, 0);
}

}  // namespace

TAV_DEFINE_SERIALIZE_OBJECT(Config, TAV::Abstract, ROOT_CONFIG_MEMBERS)

void Config::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// Its own body: each enumeration value by constant name.
void RootConfig::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  SerializeEnum(serial, "BuildOptimization", EnumNames_BuildOptimization, m_BuildOptimization);
  SerializeEnum(serial, "BrandingType", EnumNames_BrandingType, m_BrandingType);
  SerializeEnum(serial, "BrandingLabel", EnumNames_BrandingLabel, m_BrandingLabel);
  SerializeEnum(serial, "BrandingAlignment", EnumNames_BrandingAlignment, m_BrandingAlignment);
  Config::Serialize(serial);
}

void RootConfig::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

String RootConfig::GetBrandingText() const {
  return m_BrandingLabel == static_cast<int32_t>(Enum_BrandingLabel::E_PoweredBy) ? "Powered By" : "Made With";
}

TAV_DEFINE_SERIALIZE_OBJECT(ThemeInfo, TAV::Abstract, ROOT_THEME_INFO_MEMBERS)

// By hand: the themes are stored as typed children, each made by its factory.
void SystemThemeSet::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->SerializeChildren("Themes", m_Themes, ThemeInfo::sType.lock(), &ThemeInfo::Func__New);
  TAV::Abstract::Serialize(serial);
}

void SystemThemeSet::CopyConstructor(const SystemThemeSet& source) {
  TAV::Abstract::CopyConstructor(source);
  m_Themes = TAV::CloneArray(source.m_Themes);
}

// Its own equality: the themes compare by value, not by identity.
bool SystemThemeSet::operator==(const SystemThemeSet& other) const {
  if (m_Themes.size() != other.m_Themes.size()) return false;
  for (int i = 0; i < m_Themes.size(); ++i) {
    const TAV::StrongPtr<ThemeInfo>& a = m_Themes[i];
    const TAV::StrongPtr<ThemeInfo>& b = other.m_Themes[i];
    if (a.Ptr() != b.Ptr() && (!a || !b || !(*a == *b))) return false;
  }
  return Equality(other);
}

const TAV::Array<TAV::WeakPtr<APINode>>& EditorToolbarTool::Get_ReferenceTypes() {
  TAV::RefreshTypeReferenceArray(m_ReferenceTypes, m__TypeName_ReferenceTypes);
  // The array's accessors store nodes without names: a gone one of those has
  // no name to be found by, which the names' bounds check reports.
  for (int i = m__TypeName_ReferenceTypes.size(); i < m_ReferenceTypes.size(); ++i)
    if (m_ReferenceTypes[i].expired()) static_cast<void>(m__TypeName_ReferenceTypes.at(i));
  return m_ReferenceTypes;
}

void EditorToolbarTool::Set_ReferenceTypes(const TAV::Array<TAV::WeakPtr<APINode>>& types) {
  TAV::SetTypeReferenceArray(m_ReferenceTypes, m__TypeName_ReferenceTypes, types);
}

// Its own body: Window by constant name, the reference types by name.
void EditorToolbarTool::Serialize(TAV::Serial* serial) {
  serial->Serialize("TooltipText", m_TooltipText, String());
  serial->Serialize("Window", EnumNames_WindowType, m_Window, 0);
  TAV::Array<TAV::WeakPtr<APINode>> types = Get_ReferenceTypes();
  serial->SerializeAPINode("ReferenceTypes", types);
  if (!serial->IsWriting() && !(types == m_ReferenceTypes)) Set_ReferenceTypes(types);
  serial->Serialize("ReferenceFolders", m_ReferenceFolders);
  serial->Serialize("SpecificObjects", m_SpecificObjects, false);
  serial->Serialize("SpecificObjectArrayLabels", m_SpecificObjectArrayLabels);
  serial->Serialize("Icon", m_Icon, String());
}

}  // namespace Root
