#include "plugins/gui/controls/Container.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Sizer.h"

namespace GUI {

TAV_MEMBER_ENUM_NAMES(Container, Style, GUI_CONTAINER_STYLE_NAMES);
TAV_DEFINE_SERIALIZE_OBJECT(Container, Control, GUI_CONTAINER_MEMBERS)

void Container::CopyEvents() {
  Control::CopyEvents();
  TAV::CloneEventScript(m_EditorDraw);
}

namespace {

// The sizer's five layout bits, one per style in value order (Fixed 1 ...
// FlexGrid 16); a style outside them gives none, and the sizer then has no
// layout rule (it still takes children and layout requests).
constexpr std::int32_t kLayoutBits = 0x1F;
constexpr int kStyles = 5;

std::int32_t LayoutBit(Container::Enum_Style style) {
  const auto value = static_cast<std::int32_t>(style);
  return value >= 0 && value < kStyles ? std::int32_t{1} << value : 0;
}

gui_sizer* SizerOf(gui_widget* widget) { return static_cast<gui_sizer*>(widget); }

}  // namespace

void Container::BeforeTearDown() {
  if (m_RenderContext) {
    if (m_Widget) m_RenderContext->Func_Destroy();
    m_RenderContext = {};
  }
}

void Container::Func_Create() {
  auto* sizer = new gui_sizer(LayoutBit(m_ContainerStyle), m_ColumnCount, 1);
  m_Widget.reset(sizer);
  JoinChildren([this, sizer] {
    if (!m_Children.empty()) sizer->fit(false);
    Control::Func_Create();
  });
}

int32_t Container::DesignerFrame() const {
  constexpr int32_t kFrame = 4;
  return IsFrozen() && m_ContainerStyle != Enum_Style::E_Fixed ? kFrame : 0;
}

Container::Enum_Style Container::Get_ContainerStyle() {
  if (m_Widget) {
    // The highest of the five bits that is set wins; none leaves the member.
    const std::int32_t style = m_Widget->get_style();
    for (int value = 0; value < kStyles; ++value)
      if (style & (std::int32_t{1} << value)) m_ContainerStyle = static_cast<Enum_Style>(value);
  }
  return m_ContainerStyle;
}

void Container::Set_ContainerStyle(const Enum_Style& style) {
  if (style == m_ContainerStyle) return;
  // Read under the old style: the designer frame follows the style.
  const int32_t border = Get_Border();
  m_ContainerStyle = style;
  if (m_Widget) {
    m_Widget->set_style((m_Widget->get_style() & ~kLayoutBits) | LayoutBit(style));
    SizerOf(m_Widget.get())->layout();
  }
  if (IsFrozen()) {
    Set_Border(border);
    if (TAV::StrongPtr<Control> parent = LiveParent()) parent->Func_Refresh({});
  }
}

int32_t Container::Get_ColumnCount() {
  if (m_Widget) m_ColumnCount = SizerOf(m_Widget.get())->get_count();
  return m_ColumnCount;
}

void Container::Set_ColumnCount(const int32_t& count) {
  m_ColumnCount = count;
  // The sizer keeps at least one column; no layout pass is asked for.
  if (m_Widget) SizerOf(m_Widget.get())->set_count(count);
}

}  // namespace GUI
