#pragma once
// Scrolling containers. A panel scrolls one content widget: the content sits
// in a holder whose window clips it, and two scroll bars move it. A scrolled
// canvas keeps a canvas and up to two bars and lets its subclass draw the
// visible part shifted by the scroll positions.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Canvas.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"

// Style bits of both classes; a panel makes both bars for either of the
// first two.
inline constexpr std::int32_t GUI_SCROLL_HORIZONTAL = 0x02;
inline constexpr std::int32_t GUI_SCROLL_VERTICAL = 0x04;
inline constexpr std::int32_t GUI_SCROLL_ALWAYS_VERTICAL = 0x08;
inline constexpr std::int32_t GUI_SCROLL_ALWAYS_HORIZONTAL = 0x10;

class gui_panel : public gui_sizer {
 public:
  explicit gui_panel(std::int32_t style);
  // Hides the content and takes it out (it is not destroyed).
  ~gui_panel() override;

  void set_name(const std::string& name) override;
  // Listeners of the panel hear the holder's events (mouse, wheel, paint);
  // the scrolling on_change goes to those under the panel itself.
  void add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end) override;
  void remove_listener(gui_event_handler* handler, std::intptr_t key) override;
  // Copies the "scrollbar-" properties, without the prefix, to the bars.
  void set_properties(const gui_property_map& properties) override;
  // Parents never grow to show the whole content.
  gui_size get_best_size() const override { return {16, 26}; }
  std::string get_type_name() const override { return "gui_panel"; }
  std::int32_t get_type_id() const override { return gui_type::panel; }
  void set_background(gui_color color) override;
  gui_color get_background() const override;
  void refresh(std::int32_t flags, const gui_rect* area) override;
  void apply_size(gui_size size, bool apply) override;
  void layout() override { set_layout_pending(false); }

  virtual void set_scrollbar_thickness(std::int32_t pixels);
  virtual void show_scrollbar_arrows(bool show);

  // The previous content leaves the holder (not destroyed).
  void set_content(gui_widget* content, std::uint8_t alignment);
  gui_widget* get_content() const { return mContent; }
  // The extent scrolled over; (-1, -1) takes the content's best size.
  void set_virtual_size(std::int32_t width, std::int32_t height) { mVirtualSize = {width, height}; }
  gui_size get_virtual_size() const { return mVirtualSize; }
  void set_scroll_unit(std::int32_t pixels) { mScrollUnit = pixels; }
  // At the enabled bars' positions, with the holder's size.
  gui_rect get_visible_area() const;
  // Decides which bars the area needs, sets their ranges and pages, enables
  // them and places the content; answers the holder's area.
  gui_size compute_view(gui_size area);
  // Places the bars and the holder for the panel's size (again only when it
  // changed, unless forced).
  void arrange(bool force);

  gui_sizer* get_holder() const { return mHolder.get(); }
  gui_scrollbar* get_vertical_bar() const { return mVertical.get(); }
  gui_scrollbar* get_horizontal_bar() const { return mHorizontal.get(); }
  bool is_vertical_shown() const { return mVerticalShown; }
  bool is_horizontal_shown() const { return mHorizontalShown; }

 private:
  // The bars' on_change and the holder's on_wheel, kept apart so that a
  // wheel over the vertical bar is not forwarded to the bar again.
  class scroll_listener : public gui_event_handler {
   public:
    explicit scroll_listener(gui_panel* panel) : mPanel(panel) {}
    void on_change(gui_event& event, std::intptr_t) override { mPanel->on_scroll(event); }

   private:
    gui_panel* mPanel;
  };
  class wheel_listener : public gui_event_handler {
   public:
    explicit wheel_listener(gui_panel* panel) : mPanel(panel) {}
    void on_wheel(gui_wheel_event& event, std::intptr_t) override { mPanel->on_holder_wheel(event); }

   private:
    gui_panel* mPanel;
  };

  void on_scroll(gui_event& event);
  // Moves the content to the view's place: minus the bars' positions, or,
  // along an axis where the extent passes the window system's coordinate
  // range, with the content's window at the view and its children shifted.
  void place_content(gui_size extent);
  gui_size mExtent;  // the extent the bars were last set for
  void on_holder_wheel(gui_wheel_event& event);
  std::unique_ptr<gui_scrollbar> make_bar(std::int32_t orientation);

  scroll_listener mScrollListener{this};
  wheel_listener mWheelListener{this};
  std::unique_ptr<gui_sizer> mHolder;
  std::uint8_t mContentAlignment = 0;
  gui_size mLastSize;
  std::int32_t mScrollUnit = 16;
  std::int32_t mPanelStyle;
  bool mVerticalShown = false;
  bool mHorizontalShown = false;
  gui_widget* mContent = nullptr;
  std::unique_ptr<gui_scrollbar> mHorizontal;
  std::unique_ptr<gui_scrollbar> mVertical;
  gui_size mVirtualSize;
  gui_color mPanelBackground;
};
