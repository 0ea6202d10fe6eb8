#pragma once
// A tool of a toolbar: a push, toggle, radio or drop-down button or a
// separator with a label, an icon and a tooltip. A tool has no window of its
// own: on a toolbar its handle is the toolbar's window and it is one button
// there, named by the tool's address.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_image;
class gui_tool;

inline constexpr std::int32_t GUI_TOOL_BUTTON = 1;  // also every value not listed here
inline constexpr std::int32_t GUI_TOOL_TOGGLEBUTTON = 2;
inline constexpr std::int32_t GUI_TOOL_RADIOBUTTON = 3;
inline constexpr std::int32_t GUI_TOOL_DROPDOWN = 5;
inline constexpr std::int32_t GUI_TOOL_SEPARATOR = 6;

class gui_tool_impl {
 public:
  virtual ~gui_tool_impl() = default;
  virtual platform::ui::WindowHandle create(gui_tool* owner, std::int32_t kind, const std::string& label,
                                            gui_image* icon) = 0;
  virtual void set_label(const std::string& text) = 0;
  virtual void set_tooltip(const std::string& text) = 0;
  virtual gui_size get_min_size() const = 0;
  virtual std::string get_label() const = 0;
  virtual std::string get_tooltip() const = 0;
  virtual std::int32_t get_kind() const = 0;
  virtual void set_icon(gui_image* icon) = 0;
  virtual gui_image* get_icon() const = 0;
  virtual bool get_state() const = 0;
  virtual void set_state(bool state) = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual bool is_enabled() const = 0;
  virtual bool is_native() const { return true; }
};

class gui_tool : public gui_widget {
 public:
  // A negative style makes the custom-drawn tool, any other the native one.
  gui_tool(std::int32_t kind, const std::string& label, gui_image* icon, std::int32_t style);
  gui_tool(std::unique_ptr<gui_tool_impl> implementation, std::int32_t kind, const std::string& label,
           gui_image* icon);
  // Leaves its toolbar first, so no button keeps the tool's address.
  ~gui_tool() override;

  std::int32_t get_kind() const { return mImpl->get_kind(); }
  bool get_state() const;
  void set_state(bool state);
  gui_image* get_icon() const;
  void set_icon(gui_image* icon);
  gui_tool_impl* get_impl() const { return mImpl.get(); }
  // Joins the toolbar (a native tool's handle becomes the toolbar's window)
  // or, with none, leaves it (a custom-drawn tool keeps its own window).
  void attach_toolbar(gui_widget* toolbar);

  void set_text(const std::string& text) override;
  std::string get_text() const override;
  void set_tooltip(const std::string& text) override;
  std::string get_tooltip() const override;
  void enable(bool enable) override { mImpl->set_enabled(enable); }
  bool is_enabled() const override { return mImpl->is_enabled(); }
  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  std::string get_type_name() const override { return "gui_tool"; }
  std::int32_t get_type_id() const override { return gui_type::tool; }

 private:
  // Reports the separator's message for the property and answers whether the tool is one.
  bool is_separator_for(const char* property) const;

  std::unique_ptr<gui_tool_impl> mImpl;
};

// The custom-drawn tool (custom/Tool.cpp).
std::unique_ptr<gui_tool_impl> gui_make_tool_custom();
