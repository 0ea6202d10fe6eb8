#pragma once
// GUI.Textbox: the text entry control, one line or several, editable or read
// only, optionally masked by a password character, on a toolkit text box.
// Without a widget the members are the whole state; with one, the text, the
// edit flags and the password character are read back from the widget, so
// scripts see what the user typed. The selection is never stored: its four
// properties are views of the live widget. Every edit the widget reports
// raises Changed and, unless a handler cancels it, sets HasChanged; setting
// the text from a script clears it.
#include "plugins/gui/control/Control.h"

class gui_textbox;

namespace GUI {

// Text is stored by the class itself (Serialize: a password box writes none);
// the edit flags and the password character through their accessors;
// HasChanged and the colours are plain members (the colours reach the
// widget only when it is made). The selection has no member.
// clang-format off
#define GUI_TEXTBOX_MEMBERS(X, C)                                                                 \
  X(C, FIELD, Text, String, , own, accessors)                                                     \
  X(C, FIELD, ReadOnly, bool, false, via, accessors)                                              \
  X(C, FIELD, Multiline, bool, false, via, accessors)                                             \
  X(C, FIELD, WordWrap, bool, false, via, accessors)                                              \
  X(C, FIELD, PasswordCharacter, String, , via, accessors)                                        \
  X(C, FIELD, HasChanged, bool, false, kept, field)                                               \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                                \
  X(C, FIELD, ScrollbarColor, Root::Color, (0, 0, 0, 0), style, field)                            \
  X(C, FIELD, ScrollbarBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)                  \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)                           \
  X(C, PROPERTY, SelectedText, accessors)                                                         \
  X(C, PROPERTY, SelectionStart, accessors)                                                       \
  X(C, PROPERTY, SelectionLength, accessors)                                                      \
  X(C, PROPERTY, SelectionEnd, accessors)                                                         \
  X(C, EVENT, Changed, g_event_GUI_Textbox_Changed)                                               \
  GUI_CONTROL_CLASS_ROWS(X, C, Textbox)
// clang-format on

// The one listener every text box widget carries beside the control's: an
// edit the widget reports raises Changed and sets HasChanged unless a
// handler cancelled it. Stateless.
class TextboxListener : public gui_event_handler {
 public:
  void on_change(gui_event& event, std::intptr_t key) override;
};
extern TextboxListener gTextboxListener;

class Textbox : public TAV::ApiObject<Textbox, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_TEXTBOX_MEMBERS)
  TAV_OBJECT_SCHEME(Textbox, Control, GUI_TEXTBOX_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Makes the toolkit text box from the text and the edit flags (custom-drawn
  // for CurrentTheme Custom) with the nine style colours, masks it when a
  // password character is set, then configures it as every control's widget.
  void Func_Create() override;

  // The widget's text while it has one.
  String Get_Text();
  // The same text while HasChanged is false does nothing; otherwise the text
  // is stored, reaches a live widget, and HasChanged is cleared after the
  // widget call (the change the widget reports for it leaves it false).
  void Set_Text(const String& text);
  // The edit flags: read from the widget's style word while it has one; set
  // into it (word wrap makes the widget again).
  bool Get_ReadOnly();
  void Set_ReadOnly(const bool& readOnly);
  bool Get_Multiline();
  void Set_Multiline(const bool& multiline);
  bool Get_WordWrap();
  void Set_WordWrap(const bool& wordWrap);
  // The masking character, one code point: with a widget the character it
  // masks with (empty while it does not mask); the custom-drawn box always
  // masks with "*" and reads back the stored one.
  String Get_PasswordCharacter();
  // Stored; a live widget masks with its first code point, or stops masking
  // for an empty text.
  void Set_PasswordCharacter(const String& character);

  // Views of the live widget's selection (character positions as the widget
  // counts them): without a widget "", -1, -1 and 0, and the setters do
  // nothing.
  String Get_SelectedText();
  // Replaces the selection (undoable).
  void Set_SelectedText(const String& text);
  int32_t Get_SelectionStart();
  // Puts the caret at the position with nothing selected.
  void Set_SelectionStart(const int32_t& start);
  int32_t Get_SelectionEnd();
  // Selects from the current start to the position.
  void Set_SelectionEnd(const int32_t& end);
  int32_t Get_SelectionLength();
  // Selects the length from the current start.
  void Set_SelectionLength(const int32_t& length);

 private:
  gui_textbox* Box() const;
  // An edit flag of the style word: read back, or set and pushed.
  bool ReadFlag(bool& stored, std::int32_t bit);
  void WriteFlag(bool& stored, bool value, std::int32_t bit);

 protected:
  // Reads the user's text back before the widget goes, so that a text box
  // made again (WordWrap) or destroyed (alone or with its window) keeps what
  // was typed.
  void BeforeTearDown() override;
};

}  // namespace GUI
