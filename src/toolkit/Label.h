#pragma once
// Labels: a line or block of text, "_" marking the access key; separators:
// dividers; static images: a gui_image shown stretched to the widget.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_label_impl {
 public:
  virtual ~gui_label_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual gui_size get_best_size() const = 0;
  virtual std::string get_text() const = 0;
  virtual void set_style(std::int32_t style) = 0;
  virtual bool is_native() const = 0;
};

// The layer's left-aligned, word-wrapped static; measured as its text in its
// font, wrapped at the requested width when that is at least 1.
class gui_label_native : public gui_label_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  void set_text(const std::string& text) override;
  gui_size get_best_size() const override;
  std::string get_text() const override;
  // Kept only: no static style changes after creation.
  void set_style(std::int32_t style) override { mStyle = style; }
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
  std::int32_t mStyle = 0;
};

// The custom-drawn label (custom/Label.cpp).
std::unique_ptr<gui_label_impl> gui_make_label_custom();

class gui_label : public gui_widget {
 public:
  gui_label(const std::string& text, std::int32_t style);
  ~gui_label() override;

  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  void set_text(const std::string& text) override { mImpl->set_text(text); }
  std::string get_text() const override { return mImpl->get_text(); }
  // The style word goes to the implementation, not to the widget.
  void set_style(std::int32_t style) override { mImpl->set_style(style); }
  std::string get_type_name() const override { return "gui_label"; }
  std::int32_t get_type_id() const override { return gui_type::label; }

 private:
  std::unique_ptr<gui_label_impl> mImpl;
};
