#include "toolkit/TextBox.h"

gui_textbox::gui_textbox(const std::string& text, std::int32_t style)
    : mImpl(style < 0 ? gui_make_textbox_custom() : gui_make_textbox_native()) {
  set_handle(mImpl->create(this, text, style));
  if (mImpl->is_native()) init_events(true);
}

gui_textbox::~gui_textbox() { mImpl.reset(); }

namespace {

// Walks the field's text with both offsets until the one asked for reaches
// the position: a CR LF counts two in the field and one in the text.
template <bool FromField>
std::int32_t MapPosition(std::string_view field, std::int32_t position) {
  if (position < 0) return position;
  std::int64_t f = 0, t = 0;
  const std::int64_t size = static_cast<std::int64_t>(field.size());
  while (f < size && (FromField ? f : t) < position) {
    const bool pair = field[f] == '\r' && f + 1 < size && field[f + 1] == '\n';
    f += pair ? 2 : 1;
    t += 1;
  }
  const std::int64_t rest = position - (FromField ? f : t);
  return static_cast<std::int32_t>((FromField ? t : f) + rest);
}

}  // namespace

std::int32_t gui_field_to_text_position(std::string_view field_text, std::int32_t position) {
  return MapPosition<true>(field_text, position);
}

std::int32_t gui_text_to_field_position(std::string_view field_text, std::int32_t position) {
  return MapPosition<false>(field_text, position);
}
