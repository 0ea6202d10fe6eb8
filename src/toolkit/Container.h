#pragma once
// Containers hold the children of a node of the widget tree (not owning
// them), attach their windows to their own, keep the children's minimum and
// lay them out; a plain container holds one child over its whole area.
// Frames are containers whose window and decoration an implementation makes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Widget.h"

class gui_container : public gui_widget {
 public:
  gui_container() = default;
  // Children that still name this container as parent lose their parent.
  ~gui_container() override;

  void set_inner_size(gui_size size) override { gui_widget::set_inner_size(size); }
  gui_size get_size() const override { return with_borders(get_client_size()); }
  gui_size get_min_size() const override { return best_of(mContentMinimum); }
  bool is_container() const override { return true; }
  std::string get_type_name() const override { return "gui_container"; }
  std::int32_t get_type_id() const override { return gui_type::container; }
  void apply_size(gui_size size, bool apply) override;

  virtual void attach_native_child(gui_widget* child);
  virtual void detach_native_child(gui_widget*) {}
  virtual void add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool relayout);
  virtual void remove_child(gui_widget* child);
  virtual void remove_child_by_handle(platform::ui::WindowHandle handle);
  virtual void get_insets(std::int32_t& side, std::int32_t& top) const { side = top = 0; }
  virtual void layout();
  virtual void fit(bool force);
  virtual void set_content_size(std::int32_t width, std::int32_t height);
  virtual void set_content_minimum(std::int32_t width, std::int32_t height);
  // Places the children's windows `shift` up and left of their positions.
  // The window system holds coordinates within 16-bit words; a column of
  // many children scrolled far along keeps its own window at the view and
  // its children's windows near it this way, so what shows is where the
  // positions say. The positions themselves stay.
  void set_child_shift(gui_point shift);

  const std::vector<gui_widget*>& get_children() const { return mChildren; }
  void set_layout_pending(bool pending) { mLayoutPending = pending; }
  bool is_layout_pending() const { return mLayoutPending; }
  gui_size get_content_minimum() const { return mContentMinimum; }
  // Reports duplicate children and children whose parent is another widget,
  // over the whole tree of the topmost container.
  void validate_tree() const;

 protected:
  std::vector<gui_widget*>& children() { return mChildren; }
  // Stores the content minimum as it is, without sizing anything.
  void store_content_minimum(gui_size size) { mContentMinimum = size; }

 private:
  static void check_subtree(const gui_container* container, std::vector<const gui_widget*> visited);

  std::vector<gui_widget*> mChildren;
  bool mLayoutPending = false;
  gui_size mContentMinimum;
};

// What makes a frame's window and draws its decoration.
class gui_frame_impl {
 public:
  virtual ~gui_frame_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, const std::string& caption) = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual gui_size get_size() const = 0;  // not used by the front
  virtual std::string get_text() const = 0;
  virtual void get_insets(std::int32_t& side, std::int32_t& top) const = 0;
  virtual gui_size get_natural_size() const = 0;
  virtual bool is_native() const = 0;
};

// The custom-drawn frame (custom/Frame.cpp), the only kind there is.
std::unique_ptr<gui_frame_impl> gui_make_frame_custom();

class gui_frame : public gui_container {
 public:
  // Always the custom-drawn implementation, with the caption; the second
  // argument is not used.
  gui_frame(const std::string& caption, std::int32_t unused);
  // The implementation (the custom-drawn one is the only kind) makes the
  // window with the frame as owner; the window is not subclassed.
  gui_frame(std::unique_ptr<gui_frame_impl> implementation, std::int32_t style);
  ~gui_frame() override;

  gui_size get_min_size() const override { return mImpl->get_natural_size(); }
  void set_text(const std::string& text) override { mImpl->set_text(text); }
  std::string get_text() const override { return mImpl->get_text(); }
  void get_insets(std::int32_t& side, std::int32_t& top) const override { mImpl->get_insets(side, top); }
  std::string get_type_name() const override { return "gui_frame"; }
  std::int32_t get_type_id() const override { return gui_type::frame; }

 private:
  std::unique_ptr<gui_frame_impl> mImpl;
};
