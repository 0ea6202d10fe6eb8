#pragma once
// The drawing surface: a bare child window that draws nothing itself and
// raises on_paint to its listeners, who paint into its back buffer; the
// paint's end copies the buffer to the window in one go.
#include <cstdint>
#include <string>

#include "toolkit/BackBuffer.h"
#include "toolkit/Widget.h"

class gui_canvas : public gui_widget {
 public:
  // A "VELK Widget" child of the message window; without a window it has no
  // buffer and never paints.
  gui_canvas();
  ~gui_canvas() override;

  // Parents give it space through proportions and fill bits; the requested
  // size is not its minimum.
  gui_size get_min_size() const override { return {0, 0}; }
  std::string get_type_name() const override { return "gui_canvas"; }
  std::int32_t get_type_id() const override { return gui_type::canvas; }

  const gui_back_buffer& get_back_buffer() const { return mBuffer; }

 private:
  gui_back_buffer mBuffer{this};
};
