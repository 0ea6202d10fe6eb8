#pragma once
// The widget base: a window with its parent, size and layout attributes,
// colours, font, cursor, tooltip and property map, whose window procedure
// (native/) turns the window's messages into events for its listeners.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "toolkit/Color.h"
#include "toolkit/Geometry.h"
#include "toolkit/Object.h"

class gui_back_buffer;
class gui_font;

// A style property: two free 32-bit alternatives, a flag, a colour, a text.
using gui_property = std::variant<std::int32_t, std::int32_t, bool, gui_color, std::string>;
using gui_property_map = std::unordered_map<std::string, gui_property>;

// Border sides, alignment bits and the style bits the base keeps.
namespace gui_side {
inline constexpr std::uint8_t top = 0x02;
inline constexpr std::uint8_t bottom = 0x04;
inline constexpr std::uint8_t left = 0x08;
inline constexpr std::uint8_t right = 0x10;
inline constexpr std::uint8_t all = 0x1e;
}  // namespace gui_side
namespace gui_align {
inline constexpr std::uint8_t right = 0x01;
inline constexpr std::uint8_t left = 0x02;
inline constexpr std::uint8_t top = 0x04;
inline constexpr std::uint8_t bottom = 0x08;
inline constexpr std::uint8_t center_x = 0x10;
inline constexpr std::uint8_t center_y = 0x20;
inline constexpr std::uint8_t fill_x = 0x40;
inline constexpr std::uint8_t fill_y = 0x80;
}  // namespace gui_align
namespace gui_style {
inline constexpr std::int32_t custom = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t background_set = 0x40000000;
inline constexpr std::int32_t foreground_set = 0x20000000;
// The colour stored under the name (exact text); the default when the name is
// absent, holds another kind of value or a transparent colour (one not set).
// Defined with the theme.
gui_color get_color(const gui_property_map& properties, const std::string& name, const gui_color& def);
}  // namespace gui_style

// The type ids the base and the message pump ask for.
namespace gui_type {
inline constexpr std::int32_t widget = 0, button = 1, label = 2, checkbox = 3, radiobutton = 4, togglebutton = 5,
                              separator = 6, staticimage = 7, listbox = 8, check_listbox = 9, combobox = 10,
                              scrollbar = 11, toolbar = 12, tool = 13, spacer = 14, sizer = 15, container = 16,
                              panel = 17, frame = 18, canvas = 19, window = 20, textbox = 21, notebook = 22,
                              popup = 23, menubar = 24, menu = 25, popupmenu = 26, slider = 27,
                              graphic_listbox = 28, dataless_listbox = 29;
}  // namespace gui_type

// The native half's state of a widget.
struct gui_native_data {
  platform::ui::WindowProcedure kept_procedure = nullptr;
  std::string tooltip;
  gui_size best_size;
  gui_size size_hint;
  std::int32_t flags = 0;
  platform::gdi::ObjectHandle brush{};
  std::unique_ptr<platform::ui::PaintRecord> paint_record;
  // Canvases and buffered sizers paint into this first (not owned).
  gui_back_buffer* back_buffer = nullptr;
};
namespace gui_native_flag {
inline constexpr std::int32_t pointer_inside = 0x1;
inline constexpr std::int32_t size_hint_stale = 0x2;
inline constexpr std::int32_t space_down = 0x4;
inline constexpr std::int32_t pressed = 0x8;
inline constexpr std::int32_t in_size = 0x40000000;
}  // namespace gui_native_flag

class gui_widget : public gui_object {
 public:
  gui_widget() = default;

  virtual void reserved_hook() {}
  ~gui_widget() override;
  virtual void init_events(bool show);
  virtual void set_properties(const gui_property_map& properties) { mProperties = properties; }
  virtual gui_property_map get_properties() const { return mProperties; }
  virtual void set_position(gui_point position);
  virtual void move(gui_point position);
  // How far this widget's children's windows sit from their positions (up
  // and left): (0, 0) but for a container whose children reach past the
  // window system's coordinate range (gui_container::set_child_shift).
  gui_point get_child_shift() const { return mChildShift; }
  // Puts the window where the position and the parent's shift say.
  void place_window();
  virtual void set_size(gui_size size);
  virtual void set_inner_size(gui_size size);
  virtual gui_size get_size() const;
  virtual gui_size get_best_size() const;
  virtual gui_size get_min_size() const { return best_of({0, 0}); }
  virtual void show(bool show);
  virtual bool has_parent() const { return mParent != nullptr; }
  virtual void set_border(std::int32_t border) { mBorder = border; }
  virtual std::int32_t get_border() const { return mBorder; }
  virtual void set_border_sides(std::uint8_t sides) { mBorderSides = sides; }
  virtual std::uint8_t get_border_sides() const { return mBorderSides; }
  virtual void set_proportion(std::int32_t proportion) { mProportion = proportion; }
  virtual std::int32_t get_proportion() const { return mProportion; }
  virtual void set_alignment(std::uint8_t alignment) { mAlignment = alignment; }
  virtual std::uint8_t get_alignment() const { return mAlignment; }
  virtual void set_style(std::int32_t style) { mStyle = style; }
  virtual std::int32_t get_style() const { return mStyle; }
  virtual void set_font(gui_font* font);
  virtual gui_font* get_font() const { return mFont; }
  virtual void set_cursor(std::int32_t kind);
  virtual gui_widget* get_parent() const { return mParent; }
  virtual gui_widget* get_parent_container() const;
  virtual void set_parent(gui_widget* parent) { mParent = parent; }
  virtual bool is_container() const { return false; }
  virtual platform::ui::WindowHandle get_handle() const { return mHandle; }
  virtual std::string get_type_name() const { return "gui_widget"; }
  virtual std::int32_t get_type_id() const { return gui_type::widget; }
  virtual void set_background(gui_color color);
  virtual void set_foreground(gui_color color);
  // Back to the widget's own colours: the background brush is deleted and
  // the colour-set style bit cleared (in the base's style word, as the
  // setters set it).
  void clear_background();
  void clear_foreground() { mStyle &= ~gui_style::foreground_set; }
  virtual gui_color get_background() const { return mBackground; }
  virtual gui_color get_foreground() const { return mForeground; }
  virtual void set_text(const std::string&) {}
  virtual std::string get_text() const { return {}; }
  virtual void enable(bool enable);
  virtual bool is_enabled() const;
  virtual bool is_visible() const;
  virtual bool has_handle() const { return mHandle != platform::ui::kNoWindow; }
  virtual void refresh(std::int32_t flags, const gui_rect* area);
  virtual void set_focus();
  virtual bool has_focus() const;
  virtual void copy_properties(const std::string& prefix, gui_widget* target) const;
  virtual void set_tooltip(const std::string& text);
  virtual std::string get_tooltip() const;
  virtual void resize(gui_size size, bool apply);
  virtual void apply_size(gui_size size, bool apply);
  virtual void native_resize(gui_size size);

  // The stored position without the left and top borders.
  gui_point get_position() const;
  gui_size get_client_size() const { return mCurrentSize; }
  gui_size get_requested_size() const { return mRequestedSize; }
  // Places a widget of `size` in a layout cell by the alignment bits.
  static void place_in_cell(std::uint8_t alignment, gui_point cell_position, gui_size cell_size,
                            gui_point& position, gui_size& size);
  // The content size raised per component to the requested size.
  gui_size best_of(gui_size content) const;

  gui_point get_screen_position() const;
  std::int32_t get_cursor() const { return mCursor; }
  // The two low bits belong to the sizers.
  std::uint8_t get_layout_marks() const { return mLayoutMarks; }
  void set_layout_marks(std::uint8_t marks) { mLayoutMarks = marks; }
  gui_native_data& native() { return mNative; }
  const gui_native_data& native() const { return mNative; }

  // The window procedure of every subclassed widget window: it finds its
  // widget through the window's property "velk".
  static platform::ui::LResult window_proc(platform::ui::WindowHandle window, platform::ui::Message message,
                                           platform::ui::WParam wParam, platform::ui::LParam lParam);
  // The widget a window's property names; null for none.
  static gui_widget* from_handle(platform::ui::WindowHandle window);

 protected:
  // Takes the window an implementation made; a native one is subclassed and
  // shown.
  void adopt_window(platform::ui::WindowHandle window, bool native);
  // For classes that make their window themselves.
  void set_handle(platform::ui::WindowHandle window) { mHandle = window; }
  void set_current_size(gui_size size) { mCurrentSize = size; }
  void set_requested_size(gui_size size) { mRequestedSize = size; }
  // Keeps a position the window already has, without moving it.
  void set_stored_position(gui_point position) { mPosition = position; }
  void store_child_shift(gui_point shift) { mChildShift = shift; }
  bool is_window() const { return get_type_id() == gui_type::window; }
  // The outer size of an inner one: the border once per side bit.
  gui_size with_borders(gui_size size) const;
  gui_size without_borders(gui_size size) const;

 private:
  friend struct gui_native;
  void destroy_native();

  gui_property_map mProperties;
  gui_widget* mParent = nullptr;
  gui_color mBackground;
  gui_color mForeground;
  platform::ui::WindowHandle mHandle{};
  gui_point mPosition;
  gui_point mChildShift;
  std::int32_t mBorder = 5;
  std::int32_t mProportion = 0;
  std::uint8_t mBorderSides = gui_side::all;
  std::uint8_t mAlignment = gui_align::center_x | gui_align::center_y;
  std::uint8_t mLayoutMarks = 0;
  gui_font* mFont = nullptr;
  std::int32_t mCursor = 0;
  gui_size mRequestedSize;
  gui_size mCurrentSize{0, 0};
  std::int32_t mStyle = 0;
  gui_native_data mNative;
};

// Adds the border width once per side bit (left and right to the width, top
// and bottom to the height).
gui_size gui_add_borders(gui_size size, std::int32_t border, std::uint8_t sides);
