#pragma once
// The text box: a single- or multi-line entry field, optionally read-only,
// word-wrapped or masked, over an implementation (the native one over the
// window system's edit field). Texts are the toolkit's (UTF-8, LF line ends);
// positions are byte offsets into them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Widget.h"

// Option bits of the style word; every one counts at once on a live box.
inline constexpr std::int32_t GUI_TEXTBOX_READONLY = 0x1;
inline constexpr std::int32_t GUI_TEXTBOX_MULTILINE = 0x2;
inline constexpr std::int32_t GUI_TEXTBOX_WORDWRAP = 0x4;  // else the field scrolls sideways with its caret
inline constexpr std::int32_t GUI_TEXTBOX_PASSWORD = 0x8;

class gui_textbox;

class gui_textbox_impl {
 public:
  virtual ~gui_textbox_impl() = default;
  virtual platform::ui::WindowHandle create(gui_textbox* owner, const std::string& text, std::int32_t style) = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual std::string get_text() = 0;
  // Undoable.
  virtual void replace_selection(const std::string& text) = 0;
  virtual std::string get_selected_text() = 0;
  virtual void set_selection(std::int32_t start, std::int32_t end) = 0;
  virtual std::int32_t get_selection_start() = 0;
  virtual std::int32_t get_selection_end() = 0;
  // One line of "ABC" in the widget's font, measured once, plus the edges.
  virtual gui_size get_min_size() = 0;
  // Applies the option bits and keeps them as the widget's style word.
  virtual void set_options(std::int32_t style) = 0;
  virtual bool is_native() const = 0;
};

class gui_textbox : public gui_widget {
 public:
  gui_textbox(const std::string& text, std::int32_t style);
  ~gui_textbox() override;

  void set_text(const std::string& text) override { mImpl->set_text(text); }
  std::string get_text() const override { return mImpl->get_text(); }
  virtual void replace_selection(const std::string& text) { mImpl->replace_selection(text); }
  virtual std::string get_selected_text() const { return mImpl->get_selected_text(); }
  // Start -1 only removes the selection; end -1 is the text's end.
  virtual void set_selection(std::int32_t start, std::int32_t end) { mImpl->set_selection(start, end); }
  virtual std::int32_t get_selection_start() const { return mImpl->get_selection_start(); }
  virtual std::int32_t get_selection_end() const { return mImpl->get_selection_end(); }

  gui_textbox_impl* get_impl() const { return mImpl.get(); }

  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  void set_style(std::int32_t style) override { mImpl->set_options(style); }
  std::string get_type_name() const override { return "gui_textbox"; }
  std::int32_t get_type_id() const override { return gui_type::textbox; }

 private:
  std::unique_ptr<gui_textbox_impl> mImpl;
};

std::unique_ptr<gui_textbox_impl> gui_make_textbox_native();
// The custom-drawn one (custom/TextBox.cpp).
std::unique_ptr<gui_textbox_impl> gui_make_textbox_custom();

// Positions in a field's text (CR LF line ends) and in the toolkit's form of
// it (LF): a line end is two bytes in one and one in the other. Negative
// positions pass unchanged; positions beyond the text keep their distance
// from its end.
std::int32_t gui_field_to_text_position(std::string_view field_text, std::int32_t position);
std::int32_t gui_text_to_field_position(std::string_view field_text, std::int32_t position);
