/*
 * Keeps a text control's members and its toolkit text box in step. Func_Create builds the box from
 * the members; afterwards the getters copy the widget's state back into them, so a widget made
 * again starts from what the user last saw. Setters store first and then push to a live widget,
 * while the selection calls go straight to the widget. Edits arrive through the shared listener,
 * whose HasChanged flag also tells Set_Text whether the stored text can be trusted for comparison.
 */
#include "plugins/gui/controls/Textbox.h"

#include <algorithm>
#include <cstdint>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "platform/sys/Utf8.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/TextBox.h"

namespace GUI {

TextboxListener gTextboxListener;

// The text is stored as any member read through its accessors, except that a
// password box writes none: what the user typed into it would otherwise go,
// in clear, into every stored form of its window (a saved project, an object
// written as XML). Reading is unchanged, so stored forms load as before.
void Textbox::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  // The password test goes through the getter, so for a live box the widget's current masking
  // decides whether text is written, not the member as last set.
  TAV::SerializeThrough(
      serial, "Text", m_Text, String(), [&] { return Get_PasswordCharacter().empty() ? Get_Text() : String(); },
      [&](const String& text) { Set_Text(text); });
  TAV_SERIALIZE_FIELDS(GUI_TEXTBOX_MEMBERS)
  Control::Serialize(serial);
}

void Textbox::CopyEvents() {
  Control::CopyEvents();
  TAV_COPY_EVENTS(GUI_TEXTBOX_MEMBERS)
}

namespace {

// The first code point of the text; 0 for an empty one.
char32_t TextboxFirstCodePoint(const String& text) {
  char32_t code = 0;
  platform::sys::DecodeUtf8(text, 0, &code);
  return code;
}

// Code 0 means no character and gives an empty text, so an unmasked box does not read back as a
// string holding a zero character.
String TextboxCodePointText(char32_t code) {
  String text;
  if (code != 0) platform::sys::AppendUtf8(text, code);
  return text;
}

// The style colours of the custom-drawn box, all nine always (a colour that
// is not set included).
gui_property_map TextboxColors(const Textbox& box) {
  // Seven members fill the nine entries: the two border colours serve both the box and its
  // scrollbar.
  return StyleColors({
      {"text-color", &box.m_TextColor},
      {"background-color", &box.m_BackgroundColor},
      {"scrollbar-background-color", &box.m_ScrollbarBackgroundColor},
      {"scrollbar-scrollbar-color", &box.m_ScrollbarColor},
      {"scrollbar-arrow-color", &box.m_ArrowColor},
      {"scrollbar-light-border-color", &box.m_BorderLightColor},
      {"scrollbar-dark-border-color", &box.m_BorderDarkColor},
      {"light-border-color", &box.m_BorderLightColor},
      {"dark-border-color", &box.m_BorderDarkColor},
  });
}

}  // namespace

void Textbox::Func_Create() {
  std::int32_t style = ImplementationStyle();
  if (!m_PasswordCharacter.empty()) style |= GUI_TEXTBOX_PASSWORD;
  if (m_WordWrap) style |= GUI_TEXTBOX_WORDWRAP;
  if (m_Multiline) style |= GUI_TEXTBOX_MULTILINE;
  if (m_ReadOnly) style |= GUI_TEXTBOX_READONLY;
  m_Widget.reset(new gui_textbox(m_Text, style));
  // Only recorded: the box has just made its field with these options.
  m_Widget->gui_widget::set_style(style);
  m_Widget->set_properties(TextboxColors(*this));
  // The style bit alone does not say which character masks, so the setter runs once more now that
  // there is a widget to receive it.
  if (!m_PasswordCharacter.empty()) Set_PasswordCharacter(m_PasswordCharacter);
  m_Widget->add_listener(&gTextboxListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void Textbox::BeforeTearDown() {
  // Called for its effect on m_Text, which the next Func_Create hands to the new box; the returned
  // text is not needed.
  if (m_Widget) ReadText(m_Text);
}

gui_textbox* Textbox::Box() const { return static_cast<gui_textbox*>(m_Widget.get()); }

String Textbox::Get_Text() { return ReadText(m_Text); }

void Textbox::Set_Text(const String& text) {
  // Equal text may be skipped only while HasChanged is false. If "a" is stored and the user has
  // typed "ab", setting "a" must still reach the widget.
  if (text == m_Text && !m_HasChanged) return;
  m_Text = text;
  if (gui_textbox* box = Box()) box->set_text(text);
  m_HasChanged = false;
}

// Refreshes the member from the widget as well as returning it, so the flag survives when the
// widget is made again.
bool Textbox::ReadFlag(bool& stored, std::int32_t bit) {
  if (m_Widget) stored = (m_Widget->get_style() & bit) != 0;
  return stored;
}

// Changes the one bit in the widget's current style word and leaves its other bits as they are.
void Textbox::WriteFlag(bool& stored, bool value, std::int32_t bit) {
  stored = value;
  if (!m_Widget) return;
  const std::int32_t style = m_Widget->get_style();
  m_Widget->set_style(value ? style | bit : style & ~bit);
}

bool Textbox::Get_ReadOnly() { return ReadFlag(m_ReadOnly, GUI_TEXTBOX_READONLY); }
void Textbox::Set_ReadOnly(const bool& readOnly) { WriteFlag(m_ReadOnly, readOnly, GUI_TEXTBOX_READONLY); }
bool Textbox::Get_Multiline() { return ReadFlag(m_Multiline, GUI_TEXTBOX_MULTILINE); }
void Textbox::Set_Multiline(const bool& multiline) { WriteFlag(m_Multiline, multiline, GUI_TEXTBOX_MULTILINE); }
bool Textbox::Get_WordWrap() { return ReadFlag(m_WordWrap, GUI_TEXTBOX_WORDWRAP); }

void Textbox::Set_WordWrap(const bool& wordWrap) {
  WriteFlag(m_WordWrap, wordWrap, GUI_TEXTBOX_WORDWRAP);
  // Func_Create reads the flag from the member, so it has to be stored before this call.
  if (m_Widget) Func_Recreate();
}

// Each branch also updates the member. A custom-drawn box keeps only the first code point of the
// stored text, so "ab" reads back as "a".
String Textbox::Get_PasswordCharacter() {
  gui_textbox* box = Box();
  if (!box) return m_PasswordCharacter;
  if (!(box->get_style() & GUI_TEXTBOX_PASSWORD))
    m_PasswordCharacter.clear();
  else if (box->get_impl()->is_native())
    m_PasswordCharacter = TextboxCodePointText(platform::ui::GetEditPasswordChar(box->get_handle()));
  else
    m_PasswordCharacter = TextboxCodePointText(TextboxFirstCodePoint(m_PasswordCharacter));
  return m_PasswordCharacter;
}

void Textbox::Set_PasswordCharacter(const String& character) {
  m_PasswordCharacter = character;
  gui_textbox* box = Box();
  if (!box) return;
  const std::int32_t style = box->get_style();
  box->set_style(character.empty() ? style & ~GUI_TEXTBOX_PASSWORD : style | GUI_TEXTBOX_PASSWORD);
  // The custom-drawn box has no edit field: it masks with "*".
  if (box->get_impl()->is_native())
    platform::ui::SetEditPasswordChar(box->get_handle(), TextboxFirstCodePoint(character));
  // Redraws the text already in the box, so that it appears with the new masking.
  box->refresh(0, nullptr);
}

String Textbox::Get_SelectedText() {
  gui_textbox* box = Box();
  return box ? box->get_selected_text() : String();
}

void Textbox::Set_SelectedText(const String& text) {
  if (gui_textbox* box = Box()) box->replace_selection(text);
}

int32_t Textbox::Get_SelectionStart() {
  gui_textbox* box = Box();
  return box ? box->get_selection_start() : -1;
}

void Textbox::Set_SelectionStart(const int32_t& start) {
  // Both ends are set, so an earlier selection is lost; a script that wants a range sets the start
  // first and then the end or length.
  if (gui_textbox* box = Box()) box->set_selection(start, start);
}

int32_t Textbox::Get_SelectionEnd() {
  gui_textbox* box = Box();
  return box ? box->get_selection_end() : -1;
}

void Textbox::Set_SelectionEnd(const int32_t& end) {
  if (gui_textbox* box = Box()) box->set_selection(box->get_selection_start(), end);
}

// Without a widget both ends read -1, and the difference is 0.
int32_t Textbox::Get_SelectionLength() { return Get_SelectionEnd() - Get_SelectionStart(); }

// The end is computed in 64 bits and then clamped: start 10 with length 2147483647 gives
// 2147483657, which becomes 2147483647.
void Textbox::Set_SelectionLength(const int32_t& length) {
  gui_textbox* box = Box();
  if (!box) return;
  // A length from a script may reach past the 32-bit range.
  const std::int64_t end = std::int64_t{box->get_selection_start()} + length;
  Set_SelectionEnd(static_cast<int32_t>(std::clamp<std::int64_t>(end, INT32_MIN, INT32_MAX)));
}

void TextboxListener::on_change(gui_event& event, std::intptr_t key) {
  if (!RaiseChanged<Textbox>(event, key, g_event_GUI_Textbox_Changed)) return;
  // The box is looked up again by its key after the handlers have run, and the flag is skipped if
  // none is found.
  if (TAV::StrongPtr<Textbox> box = TAV::DynamicCast<Textbox>(Control::FromListenerKey(key))) box->m_HasChanged = true;
}

}  // namespace GUI
