#pragma once
// A gui_image shown in a static control, stretched to the widget's size.
// The image is not owned: it must outlive its display or be cleared first.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "toolkit/Widget.h"

class gui_image;

class gui_staticimage_impl {
 public:
  virtual ~gui_staticimage_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, std::int32_t value) = 0;
  virtual void clear_image() = 0;
  virtual void set_image(gui_image* image) = 0;
  virtual gui_image* get_image() const = 0;
  virtual gui_size get_best_size() const = 0;
  virtual bool is_native() const = 0;
};

// The layer's bitmap static; every resize of the widget repaints it.
class gui_staticimage_native : public gui_staticimage_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, std::int32_t value) override;
  void clear_image() override;
  // Shows the image's bitmap (converting it to BGR or BGRA); a previous
  // bitmap the control answers that is not the one given last is deleted.
  void set_image(gui_image* image) override;
  gui_image* get_image() const override { return mImage; }
  gui_size get_best_size() const override { return {0, 0}; }
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
  gui_image* mImage = nullptr;
  platform::gdi::ObjectHandle mLastBitmap{};
};

// The custom-drawn static image (custom/StaticImage.cpp).
std::unique_ptr<gui_staticimage_impl> gui_make_staticimage_custom();

class gui_staticimage : public gui_widget {
 public:
  // The value goes to the implementation's create; the native one ignores it.
  gui_staticimage(std::int32_t value, std::int32_t style);
  ~gui_staticimage() override;

  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  std::string get_type_name() const override { return "gui_staticimage"; }
  std::int32_t get_type_id() const override { return gui_type::staticimage; }

  void set_image(gui_image* image) { mImpl->set_image(image); }
  void clear_image() { mImpl->clear_image(); }
  gui_image* get_image() const { return mImpl->get_image(); }

 private:
  std::unique_ptr<gui_staticimage_impl> mImpl;
};
