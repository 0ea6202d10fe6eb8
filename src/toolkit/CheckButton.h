#pragma once
// What check boxes, radio buttons and toggle buttons share: a labelled
// control with a check state kept by the control itself.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_check_impl {
 public:
  virtual ~gui_check_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual void set_checked(bool checked) = 0;
  virtual bool is_checked() const = 0;
  virtual gui_size get_best_size() const = 0;
  virtual std::string get_text() const = 0;
  virtual bool is_native() const = 0;
  // Radio buttons only.
  virtual void update_group() {}
};

// A layer button of the given class style. Its labels show "_" and "&" as
// themselves; a pushed-like one measures as a push button, the others as
// the check mark beside the label.
class gui_check_native : public gui_check_impl {
 public:
  gui_check_native(std::uint32_t button_style, bool push_like) : mButtonStyle(button_style), mPushLike(push_like) {}
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  void set_text(const std::string& text) override;
  void set_checked(bool checked) override;
  bool is_checked() const override;
  gui_size get_best_size() const override;
  std::string get_text() const override;
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
  std::uint32_t mButtonStyle;
  bool mPushLike;
};

// The front of the three: the check state forwarded to the implementation.
class gui_check_widget : public gui_widget {
 public:
  ~gui_check_widget() override;

  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  void set_text(const std::string& text) override { mImpl->set_text(text); }
  std::string get_text() const override { return mImpl->get_text(); }
  virtual void set_checked(bool checked) { mImpl->set_checked(checked); }
  virtual bool is_checked() const { return mImpl->is_checked(); }

 protected:
  gui_check_widget(std::unique_ptr<gui_check_impl> implementation, const std::string& text);
  gui_check_impl& impl() const { return *mImpl; }

 private:
  std::unique_ptr<gui_check_impl> mImpl;
};
