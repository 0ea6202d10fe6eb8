// The toolkit's routing of input against the window system's own loop, the
// listener table's dispatch as the number of sources grows, the painter's
// text layout against the layer's own, the image reader against libpng's own
// read, a sizer's layout of canvases against placing bare windows, the skin
// settings reader against a bare line read, menu entries as they grow, list
// boxes filled item by item (in order and sorted; the sorted fill beside a
// balanced tree filled under the same comparison, and its comparisons per
// item counted as the items grow), text box positions, the
// drawn lists' fill and paint, and the custom-drawn lists' appends and paints
// and the custom-drawn text box's layout as their items and text grow.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/gdi/Text.h"
#include "toolkit/Application.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Canvas.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListBox.h"
#include "toolkit/TextBox.h"
#include "toolkit/DatalessListBox.h"
#include "toolkit/GraphicListBox.h"
#include "toolkit/Image.h"
#include "toolkit/Ini.h"
#include "toolkit/Menu.h"
#include "toolkit/Painter.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"
#include "toolkit/Stream.h"
#include "toolkit/Widget.h"
#include "toolkit/custom/ComboBox.h"
#include "toolkit/custom/ListView.h"
#include "toolkit/custom/TextBox.h"

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using tavbench::Measure;

// Does nothing but take its paints, which the queue would otherwise make again.
ui::LResult Nothing(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  return message == ui::Message::Paint ? ui::DefaultWindowProcedure(window, message, wParam, lParam) : 0;
}

// A widget over a top-level window of the class "Bench".
class BenchWidget : public gui_widget {
 public:
  // The "Bench" class has to be registered before a widget is made, so Start() comes first in
  // whatever uses this. The window covers 100 to 299 on both axes, which takes in the points
  // Inject() sends, 110 to 159.
  BenchWidget() {
    adopt_window(ui::CreateWindow(0, "Bench", "", ui::Style::Popup, 100, 100, 200, 200, ui::kNoWindow, 0), true);
    set_current_size({200, 200});
  }
};

// Moves and clicks go into one sum. The benchmarks hand it to DoNotOptimize after measuring, so
// the handlers' work has a visible result and can't be dropped.
class Counter : public gui_event_handler {
 public:
  long long events = 0;
  void on_mouse_move(gui_mouse_event&, std::intptr_t) override { ++events; }
  void on_click(gui_mouse_event&, std::intptr_t) override { ++events; }
};

// Pointer moves over the window, with a click after every tenth, arriving
// a hundred moves between two passes of the loop.
constexpr int kBatch = 100;

// `first` is the running index of the batch, so the pattern of points and clicks goes on from one
// batch to the next. A caller steps it by kBatch; a total that is no multiple of 100 is rounded
// up, 250 moves giving three batches and so 300.
void Inject(int first) {
  for (int i = first; i < first + kBatch; ++i) {
    // Neighbouring moves never share a point: x steps each time, and when it falls back from 159
    // to 110 y goes one down. Index 49 is (159, 110) and index 50 is (110, 111); the path repeats
    // after 50 * 50 = 2500 moves.
    ui::InjectPointerMove({110 + i % 50, 110 + (i / 50) % 50});
    if (i % 10 == 9) {
      // Press and release come at the point of the move just injected, so they make a click there
      // and not a drag. A batch holds ten such pairs, after indices 9, 19 and so on up to 99.
      ui::InjectButton(ui::MouseButton::Left, true);
      ui::InjectButton(ui::MouseButton::Left, false);
    }
  }
}

// The window system must run before a class can be registered with it. Each benchmark that calls
// this, directly or through StartToolkit(), stops the system again at its own end, so no windows
// or classes are meant to pass from one to the next.
void Start() {
  ui::StartWindowSystem(ui::BackendKind::Headless);
  ui::RegisterWindowClass({"Bench", 0, &Nothing});
}

// Times the way of injected input through the application's own loop to a listener. At 100,000
// moves the measured body makes 1000 passes of do_events() and sends 10,000 clicks along with the
// moves. Starting up and making the widget stay outside the measured body.
void ToolkitRouting(benchmark::State& state, const char* name, int moves) {
  Start();
  gui_application::instance()->initialize(0, nullptr);
  auto widget = std::make_unique<BenchWidget>();
  Counter counter;
  widget->add_listener(&counter, 0, false, false);
  Measure(state, name, [&] {
    for (int first = 0; first < moves; first += kBatch) {
      Inject(first);
      gui_application::instance()->do_events();
    }
  });
  benchmark::DoNotOptimize(counter.events);
  // The widget goes before the window system that its window belongs to. The counter, declared
  // after it, is still alive here, so the listener outlasts the source it was added to.
  widget.reset();
  ui::StopWindowSystem();
}

// The reference for ToolkitRouting(): the same batches in the same order, but taken off the queue
// and dispatched straight to the window procedure, which does next to nothing. The difference
// between the two is thus what the toolkit adds.
void LayerRouting(benchmark::State& state, const char* name, int moves) {
  Start();
  const ui::WindowHandle window =
      ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 100, 100, 200, 200, ui::kNoWindow, 0);
  Measure(state, name, [&] {
    for (int first = 0; first < moves; first += kBatch) {
      Inject(first);
      // The queue is drained until PeekMessage finds nothing more, and only then does the next
      // batch come. This matches the toolkit's side, where a batch is followed by one do_events().
      ui::QueuedMessage message;
      while (ui::PeekMessage(message)) ui::DispatchMessage(message);
    }
  });
  ui::DestroyWindow(window);
  ui::StopWindowSystem();
}

void Toolkit100k(benchmark::State& state) { ToolkitRouting(state, "toolkit 100k", 100000); }
void Layer100k(benchmark::State& state) { LayerRouting(state, "layer 100k", 100000); }
void Toolkit1M(benchmark::State& state) { ToolkitRouting(state, "toolkit 1M", 1000000); }

// One source's dispatch among many sources with listeners.
void Dispatch(benchmark::State& state, const char* name, int sources) {
  // The vector starts as null pointers, which the loop below fills with sources that all share one
  // listener. At least one source is needed, as the target is picked by index.
  std::vector<std::unique_ptr<gui_object>> objects(static_cast<std::size_t>(sources));
  Counter counter;
  for (auto& object : objects) {
    object = std::make_unique<gui_object>();
    object->add_listener(&counter, 0, false, false);
  }
  // The target stands in the middle of the order in which the sources were added (index 5000 of
  // 10,000), so a search from either end of a plain list would have to pass half of them.
  gui_object* target = objects[objects.size() / 2].get();
  Measure(state, name, [&] {
    // The measured body holds a thousand dispatches, so its time is a thousand times that of a
    // single one. The event is made anew on each turn and is part of the cost.
    for (int i = 0; i < 1000; ++i) {
      gui_mouse_event event(target, {0, 0}, 1);
      gui_dispatch(event, &gui_event_handler::on_click);
    }
  });
  benchmark::DoNotOptimize(counter.events);
}

void Dispatch10k(benchmark::State& state) { Dispatch(state, "dispatch 10k", 10000); }
void Dispatch1k(benchmark::State& state) { Dispatch(state, "dispatch 1k", 1000); }

// Words of one to eleven letters, with a line end now and then.
std::string Words(std::size_t length) {
  std::string text;
  // The seed is fixed, so the same length gives the same text on each call. Layout() and
  // LayerLayout() at 100,000 bytes therefore work on identical input, and their ratio means
  // something.
  unsigned seed = 72;
  while (text.size() < length) {
    // A linear congruential step in unsigned arithmetic, where wrapping is defined. The values
    // below are taken from bit 8 upwards, because the lowest bits of such a generator repeat after
    // very few steps.
    seed = seed * 1103515245u + 12345u;
    // A word is one letter repeated: the remainder 0 to 10 plus one gives 1 to 11 letters, so no
    // word is empty.
    text.append(1 + (seed >> 16) % 11, static_cast<char>('a' + (seed >> 8) % 26));
    // About one separator in forty is a line end, the others are blanks, so the layout meets both
    // hard line ends and places to wrap.
    text += (seed >> 20) % 40 == 0 ? '\n' : ' ';
  }
  // The last word and its separator can run up to eleven bytes past the length asked for; the cut
  // makes it exact.
  text.resize(length);
  return text;
}

// A memory context with the default face at 12 pixels selected.
struct TextContext {
  // The members are made in this order and the constructor's body then selects the font, so both
  // exist by that time.
  gdi::DeviceContext* dc = gdi::CreateCompatibleDC(nullptr);
  gdi::ObjectHandle font = gdi::CreateFont({gdi::kDefaultFace, 12});
  TextContext() { gdi::SelectObject(dc, font); }
  ~TextContext() {
    // The context is deleted first, so the font is no longer selected into a live context when its
    // own turn comes.
    gdi::DeleteDC(dc);
    gdi::DeleteObject(font);
  }
};

void Layout(benchmark::State& state, const char* name, std::size_t length) {
  const std::string text = Words(length);
  TextContext context;
  Measure(state, name, [&] {
    // The lines are a fresh vector in each run, so the growth of its storage counts towards the
    // layout's time. The text and the context are made once, outside the measured body.
    std::vector<gui_text_line> lines;
    benchmark::DoNotOptimize(gui_layout_text(context.dc, text, 300, lines));
  });
}

void LayerLayout(benchmark::State& state, const char* name, std::size_t length) {
  const std::string text = Words(length);
  TextContext context;
  Measure(state, name, [&] {
    // The rectangle is set up anew for each run, since CalculateRect writes the measured extent
    // back into it, and a second run would otherwise begin with the first one's result. Its width
    // of 300 is the one Layout() wraps at.
    ui::Rect rect{0, 0, 300, 0};
    benchmark::DoNotOptimize(
        gdi::DrawText(context.dc, text, &rect, gdi::TextFormat::CalculateRect | gdi::TextFormat::WordBreak));
  });
}

void Layout100k(benchmark::State& state) { Layout(state, "layout 100k", 100000); }
void LayerLayout100k(benchmark::State& state) { LayerLayout(state, "layer layout 100k", 100000); }
void Layout1M(benchmark::State& state) { Layout(state, "layout 1M", 1000000); }

// A 2048 x 2048 RGBA picture of gradients and noise, written by the toolkit.
const std::vector<std::uint8_t>& PngBytes() {
  // The picture is built and packed by the lambda on the first call only; later calls return the
  // same bytes. PngLoad() and LibpngLoad() so read one and the same file, and the cost of writing
  // it falls outside both measured bodies.
  static const std::vector<std::uint8_t> bytes = [] {
    gui_image image(2048, 2048, gui_image_format::rgba);
    // The pointer walks the picture without a break from row to row, which relies on the rows
    // lying end to end, 2048 * 4 = 8192 bytes each.
    std::uint8_t* p = image.get_data();
    unsigned seed = 7;
    for (int y = 0; y < 2048; ++y) {
      for (int x = 0; x < 2048; ++x, p += 4) {
        seed = seed * 1103515245u + 12345u;
        // Dividing by 8 spreads the 2048 columns and rows over the full range of a byte: 0 / 8 = 0
        // up to 2047 / 8 = 255.
        p[0] = static_cast<std::uint8_t>(x / 8), p[1] = static_cast<std::uint8_t>(y / 8);
        // Blue is noise of five bits, 0 to 31, which keeps the picture from packing down to almost
        // nothing. Alpha runs from 255 down to 192, so no pixel is fully transparent.
        p[2] = static_cast<std::uint8_t>((seed >> 16) & 0x1F), p[3] = static_cast<std::uint8_t>(255 - (x ^ y) % 64);
      }
    }
    // The stream writes into a buffer of fixed size, so the room has to be there beforehand: five
    // bytes a pixel, about 21 million, against the four bytes a pixel of the raw picture.
    std::vector<std::uint8_t> out(2048 * 2048 * 5);
    gui_memory_stream stream(out.data(), static_cast<std::int64_t>(out.size()));
    image.write_png(stream);
    // After the write the stream's position is the length of the file, and the unused rest of the
    // buffer is cut off.
    out.resize(static_cast<std::size_t>(stream.tell()));
    return out;
  }();
  return bytes;
}

void PngLoad(benchmark::State& state) {
  // A writable copy of the shared bytes, made once before measuring. The stream and the image are
  // made anew in each run, so the image's own storage is part of the measured cost.
  std::vector<std::uint8_t> bytes = PngBytes();
  Measure(state, "png load", [&] {
    gui_memory_stream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    gui_image image(stream);
    benchmark::DoNotOptimize(image.get_data());
  });
}

// libpng's simplified read of the same bytes into one buffer.
void LibpngLoad(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = PngBytes();
  // Allocated once and used by all runs, four bytes for each RGBA pixel, so the reference pays for
  // decoding but not for its pixel buffer.
  std::vector<std::uint8_t> pixels(2048 * 2048 * 4);
  Measure(state, "libpng load", [&] {
    // libpng's simplified API wants the structure zeroed and its version set before the read
    // begins. The format is set between the two calls: the first fills in what the file holds, the
    // second converts to what is asked for. The stride of 0 stands for rows packed without gaps,
    // which is what `pixels` has room for.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  });
}

// A vertical sizer of canvases without borders, every other one stretching
// (the others 2 pixels high), 4 pixels of height per canvas. Laying it out at
// another width (40 pixels more or less) resizes every canvas, and so
// rebuilds every back buffer.
class CanvasColumn {
 public:
  // Even canvases stretch and odd ones keep their 2 pixels. With ten canvases the column is 40
  // high, the five odd ones take 10, and 30 are left for the five even ones.
  explicit CanvasColumn(int count) : mSizer(GUI_SIZER_VERTICAL, 1), mCanvases(static_cast<std::size_t>(count)) {
    for (std::size_t i = 0; i < mCanvases.size(); ++i) {
      auto& canvas = mCanvases[i];
      canvas = std::make_unique<gui_canvas>();
      canvas->set_border(0);
      if (i % 2) canvas->set_inner_size({1, 2});
      mSizer.add_child(canvas.get(), i % 2 ? gui_align::fill_x : gui_align::fill_x | gui_align::fill_y,
                       i % 2 ? 0 : 1, false);
    }
  }
  // Members are destroyed in reverse order, so the canvases go before the sizer. They are taken
  // out of it first, as it would otherwise still list canvases that no longer exist.
  ~CanvasColumn() {
    for (auto& canvas : mCanvases) mSizer.remove_child(canvas.get());
  }
  // The sizer's own window keeps its size: what is measured is the layout.
  void Layout(int width) { mSizer.apply_size({width, 4 * static_cast<int>(mCanvases.size())}, false); }
  // Turns position and size into left, top, right and bottom, in the order of the children. The
  // client size can stand for the whole size because the constructor gives the canvases no border.
  std::vector<ui::Rect> Rectangles() const {
    std::vector<ui::Rect> rects;
    for (const auto& canvas : mCanvases) {
      const gui_point at = canvas->get_position();
      const gui_size size = canvas->get_client_size();
      rects.push_back({at.x, at.y, at.x + size.x, at.y + size.y});
    }
    return rects;
  }

 private:
  gui_sizer mSizer;
  std::vector<std::unique_ptr<gui_canvas>> mCanvases;
};

// Two widths, taken in turn.
constexpr int kWidths[2] = {200, 240};

// For benchmarks that use toolkit objects. The window system comes first and the application is
// initialized on top of it; the caller ends with StopWindowSystem() after its toolkit objects are
// gone, which is why many of them keep those in an inner scope.
void StartToolkit() {
  Start();
  gui_application::instance()->initialize(0, nullptr);
}

void SizerLayout(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  {
    CanvasColumn column(count);
    // Laid out at 240 beforehand, so the first measured run, which takes 200, already changes the
    // width. From then on the widths alternate, and no run repeats the one before it.
    column.Layout(kWidths[1]);
    int turn = 0;
    Measure(state, name, [&] { column.Layout(kWidths[turn++ % 2]); });
  }
  ui::StopWindowSystem();
}

// The rectangles the sizer gives at both widths, set with SetWindowPosition
// on as many plain windows under one parent.
void BarePlacement(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  // One set of rectangles per width, under the same index as in kWidths. They are worked out
  // before the plain windows exist, and the column is gone again by the time of measuring.
  std::vector<ui::Rect> rects[2];
  {
    CanvasColumn column(count);
    for (int i = 0; i < 2; ++i) {
      column.Layout(kWidths[i]);
      rects[i] = column.Rectangles();
    }
  }
  // The parent is as wide as the wider of the two layouts and has the column's height, 4 pixels a
  // window.
  const ui::WindowHandle parent =
      ui::CreateWindow(0, "Bench", "", ui::Style::Child, 0, 0, kWidths[1], 4 * count, gui_message_window, 0);
  std::vector<ui::WindowHandle> windows;
  for (int i = 0; i < count; ++i) {
    windows.push_back(ui::CreateWindow(0, "Bench", "", ui::Style::Child | ui::Style::Visible, 0, 0, 1, 1, parent, 0));
  }
  // The windows start at the rectangles of the second width, as the column in SizerLayout() does.
  // The first measured run uses the first width, so it moves or resizes windows instead of
  // confirming where they are.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const ui::Rect& at = rects[1][i];
    ui::SetWindowPosition(windows[i], ui::kNoWindow, at.left, at.top, at.Width(), at.Height(),
                          ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
  }
  int turn = 0;
  Measure(state, name, [&] {
    // The measured body only reads rectangles that are ready and sets them one window at a time.
    // It does no layout of its own, so it is the floor the sizer is compared with.
    const std::vector<ui::Rect>& at = rects[turn++ % 2];
    for (std::size_t i = 0; i < windows.size(); ++i) {
      ui::SetWindowPosition(windows[i], ui::kNoWindow, at[i].left, at[i].top, at[i].Width(), at[i].Height(),
                            ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
    }
  });
  ui::DestroyWindow(parent);
  ui::StopWindowSystem();
}

void SizerLayout10k(benchmark::State& state) { SizerLayout(state, "sizer layout 10k", 10000); }
void SizerLayout1k(benchmark::State& state) { SizerLayout(state, "sizer layout 1k", 1000); }
void BarePlacement10k(benchmark::State& state) { BarePlacement(state, "bare placement 10k", 10000); }
void BarePlacement1k(benchmark::State& state) { BarePlacement(state, "bare placement 1k", 1000); }

// A vertical sizer of ten horizontal sizers of ten vertical sizers, these
// holding the canvases; every innermost sizer fits (each fit goes on up the
// tree), then the top one fits and lays out its rows.
void NestedFit(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  {
    // Holds rows and innermost sizers mixed, a row followed by its ten, 110 in all; `leaves`
    // points to the 100 innermost ones alone. The top sizer is kept apart.
    std::vector<std::unique_ptr<gui_sizer>> sizers;
    std::vector<gui_sizer*> leaves;
    std::vector<std::unique_ptr<gui_canvas>> canvases;
    auto top = std::make_unique<gui_sizer>(GUI_SIZER_VERTICAL, 1);
    for (int i = 0; i < 10; ++i) {
      sizers.push_back(std::make_unique<gui_sizer>(GUI_SIZER_HORIZONTAL, 1));
      // The raw pointer stays good while the vector grows, since only the owning pointers move and
      // not the sizers themselves.
      gui_sizer* row = sizers.back().get();
      top->add_child(row, gui_align::fill_x | gui_align::fill_y, 1, false);
      for (int j = 0; j < 10; ++j) {
        sizers.push_back(std::make_unique<gui_sizer>(GUI_SIZER_VERTICAL, 1));
        row->add_child(sizers.back().get(), gui_align::fill_x | gui_align::fill_y, 1, false);
        leaves.push_back(sizers.back().get());
      }
    }
    // The canvases are dealt out in turn, so with 10,000 of them each of the 100 innermost sizers
    // gets 100. Inner widths run from 4 to 10, so the widest child has to be found among different
    // ones.
    for (int i = 0; i < count; ++i) {
      canvases.push_back(std::make_unique<gui_canvas>());
      canvases.back()->set_inner_size({4 + i % 7, 3});
      leaves[static_cast<std::size_t>(i) % leaves.size()]->add_child(canvases.back().get(), gui_align::fill_x, 0,
                                                                     false);
    }
    Measure(state, name, [&] {
      for (gui_sizer* leaf : leaves) leaf->fit(false);
      top->fit(true);
    });
    // The sizers are emptied before anything is destroyed, so no sizer is left holding a child
    // that has gone, whatever order the owners go in. The children are asked for again after each
    // removal, because removing one changes the list.
    for (auto& sizer : sizers) {
      while (!sizer->get_children().empty()) sizer->remove_child(sizer->get_children().back());
    }
    while (!top->get_children().empty()) top->remove_child(top->get_children().back());
  }
  ui::StopWindowSystem();
}

void NestedFit10k(benchmark::State& state) { NestedFit(state, "nested fit 10k", 10000); }
void NestedFit1k(benchmark::State& state) { NestedFit(state, "nested fit 1k", 1000); }

// A skin file of `lines` "key=value" lines, a hundred to a section.
std::string SkinFile(int lines) {
  // The name depends only on the number of lines, so SkinRead() and LineRead() at 100,000 share
  // one path. Each writes the file afresh and removes it after measuring, which works because they
  // run one after the other.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tav-bench-skin-" + std::to_string(lines) + ".ini")).string();
  // The stream is closed when the function returns, which flushes the last lines before the caller
  // opens the file.
  std::ofstream out(path, std::ios::trunc);
  for (int i = 0; i < lines; ++i) {
    if (i % 100 == 0) out << "[Section " << i / 100 << "]\n";
    out << "key" << i % 100 << "=value " << i << ", 12, 34\n";
  }
  return path;
}

void SkinRead(benchmark::State& state, const char* name, int lines) {
  const std::string path = SkinFile(lines);
  Measure(state, name, [&] {
    // The object is made from the file in each run, so opening, parsing and storing the entries
    // are all measured, as is freeing them at the end.
    gui_ini ini(path);
    benchmark::DoNotOptimize(ini.get_sections().size());
  });
  std::remove(path.c_str());
}

void LineRead(benchmark::State& state, const char* name, int lines) {
  const std::string path = SkinFile(lines);
  Measure(state, name, [&] {
    // The file is opened in each run, as the skin reader also has to do. Nothing is kept but the
    // sum of the lengths, so this is the bare cost of splitting the file into lines.
    std::ifstream in(path);
    std::string line;
    std::size_t total = 0;
    while (std::getline(in, line)) total += line.size();
    benchmark::DoNotOptimize(total);
  });
  std::remove(path.c_str());
}

void SkinRead100k(benchmark::State& state) { SkinRead(state, "skin read 100k", 100000); }
void LineRead100k(benchmark::State& state) { LineRead(state, "line read 100k", 100000); }
void SkinRead1M(benchmark::State& state) { SkinRead(state, "skin read 1M", 1000000); }

// Entries inserted into a pop-up menu, a command routed to each, then the
// pop-up and its entries destroyed.
void MenuEntries(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  Measure(state, name, [&] {
    // The entries are owned here and not by the pop-up, which gets plain pointers.
    std::vector<std::unique_ptr<gui_menu>> entries;
    auto popup = std::make_unique<gui_popupmenu>(0, 0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
      entries.push_back(std::make_unique<gui_menu>(GUI_MENU_NORMAL, "Entry", nullptr, 0));
      popup->insert(entries.back().get(), nullptr);
    }
    bool handled = false;
    for (int i = 0; i < count; ++i) {
      // Only the identifier is asked for, by position. It is the number a chosen entry would send
      // as its command, and it is fed to the routing as if that had happened.
      ui::MenuItemInfo info;
      info.mask = ui::MenuItemMask::Id;
      ui::GetMenuItemInfo(popup->get_menu(), i, ui::MenuBy::Position, &info);
      gui_menu_route_command(info.id, handled);
    }
    // The pop-up goes while its entries still exist; they follow when the body ends. Both are
    // inside the measured body, so tearing down counts along with inserting and routing.
    popup.reset();
  });
  ui::StopWindowSystem();
}

void MenuEntries10k(benchmark::State& state) { MenuEntries(state, "menu entries 10k", 10000); }
void MenuEntries1k(benchmark::State& state) { MenuEntries(state, "menu entries 1k", 1000); }

// Where Iterations is given the library makes exactly that many runs per repetition; elsewhere it
// picks the number itself until the time suffices. The registered function names don't matter to
// main(), which looks results up by the strings given to Measure(), so such a string has to be
// changed in both places.
BENCHMARK(Toolkit100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Layer100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Toolkit1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(Dispatch10k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Dispatch1k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Layout100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(LayerLayout100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Layout1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(PngLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(LibpngLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(SizerLayout10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BarePlacement10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(SizerLayout1k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BarePlacement1k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(NestedFit10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(NestedFit1k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(SkinRead100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(LineRead100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(SkinRead1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(MenuEntries10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(MenuEntries1k)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Texts of the form "item<n> <m>" in a fixed random order.
std::vector<std::string> ListTexts(int count) {
  std::vector<std::string> texts;
  // A fixed start value, so the list benchmarks and their references get the same texts for the
  // same count.
  unsigned state = 7;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    // The index at the end keeps the texts distinct even where the number before it comes up
    // twice, as it is bound to among 100,000 draws from 100,000 values.
    texts.push_back("item" + std::to_string((state >> 8) % 100000) + " " + std::to_string(i));
  }
  return texts;
}

void ListFill(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  const std::vector<std::string> texts = ListTexts(count);
  {
    gui_listbox list(0);
    Measure(state, name, [&] {
      // Clearing comes first, so each run fills an empty list and not one that already holds the
      // last run's items.
      list.clear_items();
      for (const std::string& text : texts) list.append_item(text);
    });
  }
  ui::StopWindowSystem();
}

void LayerListFill(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  const std::vector<std::string> texts = ListTexts(count);
  // A bare list box control from the window layer, filled without the toolkit's own item list. It
  // serves as the reference for ListFill() with the same texts.
  const ui::WindowHandle list =
      ui::CreateWindow(0, ui::kListBoxClass, "", ui::Style::Child, 0, 0, 1, 1, gui_message_window, 0);
  Measure(state, name, [&] {
    ui::ResetListBox(list);
    for (const std::string& text : texts) ui::AddListBoxItem(list, text);
  });
  ui::DestroyWindow(list);
  ui::StopWindowSystem();
}

// Appended one by one under a sort function, or set at once and sorted first.
void SortedFill(benchmark::State& state, const char* name, int count, bool at_once) {
  StartToolkit();
  const std::vector<std::string> texts = ListTexts(count);
  {
    gui_listbox list(0);
    // The order is set while the list is empty, so it holds from the first item on and no run
    // includes sorting items that were there before.
    list.set_sort_function(&gui_item_list::compare_natural);
    Measure(state, name, [&] {
      list.clear_items();
      if (at_once) {
        // Hands over the whole unsorted list in one call. Compared with the loop below, which has
        // to keep the list in order after each item, it shows what inserting one by one costs.
        list.set_items_sorted(texts);
      } else {
        for (const std::string& text : texts) list.append_item(text);
      }
    });
  }
  ui::StopWindowSystem();
}

// The same texts inserted one by one into a balanced tree under the same
// comparison: the peer of the sorted fill's growth, which the bisection's
// comparisons (a logarithm of the items each) and their misses bound.
void SortedTreeFill(benchmark::State& state, const char* name, int count) {
  const std::vector<std::string> texts = ListTexts(count);
  // compare_natural gives a negative, zero or positive number, while the tree wants a plain "comes
  // before", which has to be false for equal texts.
  const auto before = [](const std::string& a, const std::string& b) { return gui_item_list::compare_natural(a, b) < 0; };
  Measure(state, name, [&] {
    // A multiset keeps texts that the comparison calls equal, where a set would drop them. The
    // tree lives inside the measured body, so freeing its nodes counts too. No toolkit is started,
    // as only the comparison is borrowed.
    std::multiset<std::string, decltype(before)> tree(before);
    for (const std::string& text : texts) tree.insert(text);
    benchmark::DoNotOptimize(tree.size());
  });
}

// The comparisons a sorted fill of `count` items makes, per item.
std::size_t gSortedFillComparisons = 0;
// The sort function is given as a plain function and has nowhere to carry state, so the count is
// kept in a variable outside it. The order is the same as under compare_natural itself.
int CountedNatural(const std::string& a, const std::string& b) {
  ++gSortedFillComparisons;
  return gui_item_list::compare_natural(a, b);
}
// Counts instead of timing, so it doesn't go through Measure(). It starts and stops the toolkit
// itself, and main() calls it once the benchmarks are over.
double SortedFillComparisons(int count) {
  StartToolkit();
  const std::vector<std::string> texts = ListTexts(count);
  // Set back to zero on each call, since the variable outlives the call and the next count would
  // otherwise add to this one.
  gSortedFillComparisons = 0;
  {
    gui_listbox list(0);
    list.set_sort_function(&CountedNatural);
    for (const std::string& text : texts) list.append_item(text);
  }
  ui::StopWindowSystem();
  return static_cast<double>(gSortedFillComparisons) / count;
}

void ListFill100k(benchmark::State& state) { ListFill(state, "list fill 100k", 100000); }
void LayerListFill100k(benchmark::State& state) { LayerListFill(state, "layer list fill 100k", 100000); }
void SortedFill100k(benchmark::State& state) { SortedFill(state, "sorted fill 100k", 100000, false); }
void SortedFill10k(benchmark::State& state) { SortedFill(state, "sorted fill 10k", 10000, false); }
void SortedSet100k(benchmark::State& state) { SortedFill(state, "sorted set 100k", 100000, true); }
void SortedTree100k(benchmark::State& state) { SortedTreeFill(state, "sorted tree fill 100k", 100000); }
void SortedTree10k(benchmark::State& state) { SortedTreeFill(state, "sorted tree fill 10k", 10000); }

BENCHMARK(ListFill100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(LayerListFill100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SortedFill100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(SortedFill10k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SortedSet100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SortedTree100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(SortedTree10k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Custom-drawn lists shown in a top-level window: the items cleared and
// appended again (one list, so its storage is kept between runs), then the
// one layout of the next idle step and its paint; and one paint scrolled to
// the last row, whose cost must not grow with the rows above the view.
template <class List>
std::unique_ptr<List> MakeCustomList();
// The general template is only declared, so a list type without a specialization of its own fails
// to link. The specializations exist because the two constructors take different arguments.
template <>
std::unique_ptr<gui_listbox> MakeCustomList<gui_listbox>() {
  return std::make_unique<gui_listbox>(gui_style::custom);
}
template <>
std::unique_ptr<gui_check_listbox> MakeCustomList<gui_check_listbox>() {
  return std::make_unique<gui_check_listbox>(gui_style::custom, nullptr);
}

template <class List>
void ShowCustomList(List& list, ui::WindowHandle top) {
  // The list is put under the top-level window and given its place before it is shown, so it
  // appears once, at its final size, which fills the 200 x 200 window.
  ui::SetParent(list.get_handle(), top);
  ui::SetWindowPosition(list.get_handle(), ui::kNoWindow, 0, 0, 200, 200, ui::PositionFlag::NoZOrder);
  ui::ShowWindow(list.get_handle(), ui::ShowCommand::Show);
}

void CustomListAppend(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  const std::vector<std::string> texts = ListTexts(count);
  const ui::WindowHandle top =
      ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 100, 100, 200, 200, ui::kNoWindow, 0);
  {
    auto list = MakeCustomList<gui_listbox>();
    ShowCustomList(*list, top);
    // Handles what showing the empty list has left to do, so that the first measured run doesn't
    // pay for it.
    gui_application::instance()->do_events();
    Measure(state, name, [&] {
      list->clear_items();
      for (const std::string& text : texts) list->append_item(text);
      // Belongs to the measured body: appending only puts off layout and painting, and this pass
      // carries them out once for all the new items.
      gui_application::instance()->do_events();
    });
  }
  // The list has gone with the inner scope by now, so its parent is destroyed after it.
  ui::DestroyWindow(top);
  ui::StopWindowSystem();
}

template <class List>
void CustomListPaint(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  const ui::WindowHandle top =
      ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 100, 100, 200, 200, ui::kNoWindow, 0);
  {
    auto list = MakeCustomList<List>();
    // The items are set before the list is shown. Filling isn't measured here, so they go in with
    // a single call.
    list->set_items(ListTexts(count));
    ShowCustomList(*list, top);
    // Both passes come before measuring, so that layout and paints left over from filling and
    // showing are not counted with the one paint below.
    gui_application::instance()->do_events();
    gui_application::instance()->do_events();
    // The cast to a reference throws std::bad_cast if the list isn't drawn by the custom view, so
    // a wrong style stops the benchmark instead of timing something else.
    auto& view = dynamic_cast<gui_custom_list_view&>(list->get_impl());
    // The position asked for is the number of items, one more than the last row's index (100,000
    // against 99,999), to reach the end of the list.
    view.get_scrollbar()->set_scroll_pos(count);
    Measure(state, name, [&] { view.repaint(); });
  }
  ui::DestroyWindow(top);
  ui::StopWindowSystem();
}

void CustomListAppend100k(benchmark::State& state) { CustomListAppend(state, "custom list append 100k", 100000); }
void CustomListAppend10k(benchmark::State& state) { CustomListAppend(state, "custom list append 10k", 10000); }
void CustomListPaint100k(benchmark::State& state) {
  CustomListPaint<gui_listbox>(state, "custom list paint 100k", 100000);
}
void CustomListPaint1k(benchmark::State& state) { CustomListPaint<gui_listbox>(state, "custom list paint 1k", 1000); }
void CustomCheckListPaint100k(benchmark::State& state) {
  CustomListPaint<gui_check_listbox>(state, "custom check list paint 100k", 100000);
}
void CustomCheckListPaint1k(benchmark::State& state) {
  CustomListPaint<gui_check_listbox>(state, "custom check list paint 1k", 1000);
}

BENCHMARK(CustomListAppend100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(CustomListAppend10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(CustomListPaint100k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(CustomListPaint1k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(CustomCheckListPaint100k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(CustomCheckListPaint1k)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// One paint of a custom combo box field holding a long text, the caret at
// its end: the glyph edges are built in one pass over the characters.
void ComboFieldPaint(benchmark::State& state, const char* name, int length) {
  StartToolkit();
  const ui::WindowHandle top =
      ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 100, 100, 200, 200, ui::kNoWindow, 0);
  {
    gui_combobox box(gui_style::custom);
    ui::SetParent(box.get_handle(), top);
    ui::SetWindowPosition(box.get_handle(), ui::kNoWindow, 0, 0, 200, 24, ui::PositionFlag::NoZOrder);
    ui::ShowWindow(box.get_handle(), ui::ShowCommand::Show);
    // Choosing the item puts the caret at the end of its text.
    box.append_item(std::string(static_cast<std::size_t>(length), 'w'));
    box.select_item(0);
    // The work left over from showing the box and choosing the item is done here, before the
    // measured repaints.
    gui_application::instance()->do_events();
    auto& impl = dynamic_cast<gui_custom_combobox&>(box.get_impl());
    // Nothing changes between runs, so what is timed is a repaint of the same field. Its text of
    // 1000 or 10,000 letters is far wider than the 200 pixels shown.
    Measure(state, name, [&] { impl.get_canvas()->refresh(0, nullptr); });
  }
  ui::DestroyWindow(top);
  ui::StopWindowSystem();
}

void ComboFieldPaint10k(benchmark::State& state) { ComboFieldPaint(state, "combo field paint 10k", 10000); }
void ComboFieldPaint1k(benchmark::State& state) { ComboFieldPaint(state, "combo field paint 1k", 1000); }

BENCHMARK(ComboFieldPaint10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ComboFieldPaint1k)->Unit(benchmark::kMillisecond)->Repetitions(3);

// The caret put at the end of a text of lines of 20 bytes and read back.
void TextPositions(benchmark::State& state, const char* name, int lines) {
  StartToolkit();
  {
    std::string text;
    // Nineteen bytes and a line end make 20 a line, so the length of the text is known from the
    // count: 50,000 lines give a million bytes.
    for (int i = 0; i < lines; ++i) text += "nineteen bytes long\n";
    gui_textbox box(text, GUI_TEXTBOX_MULTILINE);
    // A position in bytes, just past the last line end. It has to fit 32 bits, which holds up to
    // about 107 million lines of this length.
    const auto end = static_cast<std::int32_t>(text.size());
    Measure(state, name, [&] {
      // Start and end are the same, so this is a caret and not a selection. Setting it and reading
      // it back converts a position in both directions, at the end of the text where the most
      // lines lie before it.
      box.set_selection(end, end);
      benchmark::DoNotOptimize(box.get_selection_start());
    });
  }
  ui::StopWindowSystem();
}

// The argument counts lines while the printed name counts bytes: 50,000 lines are the "1M" and
// 5000 lines the "100k" that main() looks up.
void TextPositions50k(benchmark::State& state) { TextPositions(state, "text positions 1M", 50000); }
void TextPositions5k(benchmark::State& state) { TextPositions(state, "text positions 100k", 5000); }

BENCHMARK(TextPositions50k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(TextPositions5k)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A custom-drawn text box shown 300 x 200 in a top-level window, with the
// tests' font, whose painting every change brings about.
class ShownCustomBox {
 public:
  // The custom style is always added, so callers pass only further flags, or 0 for a single line.
  // The box is made before the window and then moved under it.
  ShownCustomBox(const std::string& text, std::int32_t flags) : box(text, gui_style::custom | flags) {
    window = ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 0, 0, 320, 220, ui::kNoWindow, 0);
    ui::SetParent(box.get_handle(), window);
    ui::SetWindowPosition(box.get_handle(), ui::kNoWindow, 10, 10, 300, 200,
                          ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
    ui::ShowWindow(box.get_handle(), ui::ShowCommand::Show);
    // One paint here gets the first layout done, so the measured bodies start with a box that has
    // already been drawn.
    impl().get_canvas()->refresh(0, nullptr);
  }
  // The body runs before the members are destroyed, so the window goes while the box object still
  // exists.
  ~ShownCustomBox() { ui::DestroyWindow(window); }
  // The cast isn't checked. It holds because the constructor never makes a box without the custom
  // style.
  gui_custom_textbox& impl() { return *static_cast<gui_custom_textbox*>(box.get_impl()); }

  gui_textbox box;
  ui::WindowHandle window{};
};

// Blanks stand at 4, 10, 16 and so on, so a line of 20 is words of 4, 5, 5 and 3 letters. Each
// line ends in a line end, the last one included, and the text takes count * (length + 1) bytes:
// 2.1 million for 100,000 lines of 20.
std::string Lines(int count, int length) {
  std::string line(static_cast<std::size_t>(length), 'x');
  for (int i = 4; i < length; i += 6) line[static_cast<std::size_t>(i)] = ' ';
  std::string text;
  for (int i = 0; i < count; ++i) text += line + '\n';
  return text;
}

// The whole text replaced, and the paint that follows.
void CustomSetText(benchmark::State& state, const char* name, int lines) {
  StartToolkit();
  {
    const std::string text = Lines(lines, 20);
    // The box starts empty, and building the text stays outside the measured body. The same text
    // is set in each run.
    ShownCustomBox shown("", GUI_TEXTBOX_MULTILINE);
    Measure(state, name, [&] { shown.box.set_text(text); });
  }
  ui::StopWindowSystem();
}

// One long unwrapped line painted again.
void CustomLongLine(benchmark::State& state, const char* name, int length) {
  StartToolkit();
  {
    // Without the multi-line flag the line isn't wrapped, so at 5000 characters nearly all of it
    // lies outside the 300 pixels of the box.
    ShownCustomBox shown(Lines(1, length), 0);
    Measure(state, name, [&] { shown.impl().get_canvas()->refresh(0, nullptr); });
  }
  ui::StopWindowSystem();
}

// A character typed into a middle line of an unwrapped multi-line box, and the paint that follows.
void CustomKeystroke(benchmark::State& state, const char* name, int lines) {
  StartToolkit();
  {
    ShownCustomBox shown(Lines(lines, 20), GUI_TEXTBOX_MULTILINE);
    gui_custom_textbox& impl = shown.impl();
    impl.get_scroll_bar()->set_scroll_pos(lines / 2);
    impl.scrolled();
    impl.mouse_down({20, 5});
    // Nothing takes the letters out again, so the line typed into grows by one with each run.
    Measure(state, name, [&] { impl.typed('k'); });
  }
  ui::StopWindowSystem();
}

void CustomSetText100k(benchmark::State& state) { CustomSetText(state, "custom set text 100k", 100000); }
void CustomSetText10k(benchmark::State& state) { CustomSetText(state, "custom set text 10k", 10000); }
void CustomLongLine5000(benchmark::State& state) { CustomLongLine(state, "custom long line 5000", 5000); }
void CustomLongLine500(benchmark::State& state) { CustomLongLine(state, "custom long line 500", 500); }
void CustomKeystroke100k(benchmark::State& state) { CustomKeystroke(state, "custom keystroke 100k", 100000); }
void CustomKeystroke1k(benchmark::State& state) { CustomKeystroke(state, "custom keystroke 1k", 1000); }

// The fixed numbers of runs balance the sizes: 3 runs of 100,000 lines and 30 of 10,000 both set
// 300,000 lines, and 30 runs of 5000 characters match 300 of 500.
BENCHMARK(CustomSetText100k)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(CustomSetText10k)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
BENCHMARK(CustomLongLine5000)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
BENCHMARK(CustomLongLine500)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);
// The same 200 runs for both sizes, so the line typed into grows alike in both, from 20 to about
// 220 characters, and the two differ only in the lines around it.
BENCHMARK(CustomKeystroke100k)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);
BENCHMARK(CustomKeystroke1k)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);

// The drawn lists: a graphic list box filled, linked (a tree three levels
// deep), sorted, laid out and painted once; a dataless list box painted once
// scrolled to the same row, whatever its length.
void PaintOnce(gui_scrolled_canvas& view, std::int32_t x, std::int32_t y) {
  // Draws the content directly, without going through a window's paint message. x and y are where
  // the content's corner goes, so a scrolled view passes its scroll position negated. finish()
  // comes last, after all drawing into the event.
  gui_paint_event event(view.get_canvas(), {0, 0, 400, 300});
  view.draw_content(event, x, y);
  event.finish();
}

void GraphicList(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  {
    gui_graphic_listbox list{gui_graphic_listbox_style()};
    list.apply_size({420, 320}, true);
    std::vector<std::string> keys;
    // 7919 is prime and divides neither 10,000 nor 100,000, so the products run through all
    // remainders once: the keys are distinct but out of order. With 10,000 items, item 1 gets
    // "k7919" and item 2 "k5838". The product fits an int up to an index of about 271,000.
    for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string((i * 7919) % count));
    Measure(state, name, [&] {
      list.clear_items();
      for (int i = 0; i < count; ++i) {
        // Every hundredth item is a root, every other tenth hangs under its hundred, and the rest
        // under their ten: 257 goes under 250, 250 under 200, and 200 has no parent. A parent's
        // index is always lower than its child's, so the parent is in the list before it is named.
        const int parent = i % 100 == 0 ? -1 : i % 10 == 0 ? i / 100 * 100 : i / 10 * 10;
        list.add_item(nullptr, keys[static_cast<std::size_t>(i)], nullptr, {40, 30},
                      parent < 0 ? std::string() : keys[static_cast<std::size_t>(parent)], nullptr, true, false, false);
      }
      // Part of the measured body, so what the adds leave undone until the list is drawn is paid
      // for here.
      PaintOnce(list, 0, 0);
    });
  }
  ui::StopWindowSystem();
}

void DatalessPaint(benchmark::State& state, const char* name, int count) {
  StartToolkit();
  {
    gui_dataless_listbox_style style;
    style.item_height = 20;
    gui_dataless_listbox list(style);
    list.apply_size({420, 320}, true);
    list.set_item_count(count);
    // A first paint at the top, before the bar is moved, keeps whatever the first drawing sets up
    // out of the measured time.
    PaintOnce(list, 0, 0);
    // Row 500 at 20 pixels a row, so 10,000 pixels down. The shorter list is 1000 * 20 = 20,000
    // pixels high, so the position exists in both, and both paint the same rows.
    list.get_vertical_bar()->set_scroll_pos(500 * 20);
    Measure(state, name, [&] { PaintOnce(list, 0, -list.get_vertical_bar()->get_scroll_pos()); });
  }
  ui::StopWindowSystem();
}

void GraphicList100k(benchmark::State& state) { GraphicList(state, "graphic list 100k", 100000); }
void GraphicList10k(benchmark::State& state) { GraphicList(state, "graphic list 10k", 10000); }
void DatalessPaint10M(benchmark::State& state) { DatalessPaint(state, "dataless paint 10M", 10000000); }
void DatalessPaint1k(benchmark::State& state) { DatalessPaint(state, "dataless paint 1k", 1000); }

BENCHMARK(GraphicList100k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(GraphicList10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(DatalessPaint10M)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DatalessPaint1k)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

// The library takes its own options out of the arguments first. The ratios can only be printed
// after the run, as they are looked up by the names under which Measure() timed the cases; the
// case comes first and what it is held against second.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("toolkit routing against the layer's loop", "toolkit 100k", "layer 100k");
  // Here and in the other lines that set two sizes side by side, the ratio shows how the cost
  // grows: near the ratio of the sizes means in step with the input, near one means that the size
  // doesn't matter, and well above the ratio of the sizes means faster than the input.
  tavbench::PrintRatio("toolkit routing, ten times the input", "toolkit 1M", "toolkit 100k");
  tavbench::PrintRatio("listener dispatch, ten times the sources", "dispatch 10k", "dispatch 1k");
  tavbench::PrintRatio("text layout against the layer's layout", "layout 100k", "layer layout 100k");
  tavbench::PrintRatio("text layout, ten times the text", "layout 1M", "layout 100k");
  tavbench::PrintRatio("png load against libpng", "png load", "libpng load");
  tavbench::PrintRatio("sizer layout against bare placement", "sizer layout 10k", "bare placement 10k");
  tavbench::PrintRatio("sizer layout, ten times the children", "sizer layout 10k", "sizer layout 1k");
  tavbench::PrintRatio("custom combo box field paint, 10,000 / 1,000 characters", "combo field paint 10k",
                      "combo field paint 1k");
  // The layer's own placement, as the reference for the line above: its
  // tables and window surfaces outgrow the caches between 1k and 10k windows.
  tavbench::PrintRatio("bare placement, ten times the windows", "bare placement 10k", "bare placement 1k");
  tavbench::PrintRatio("nested sizer fit, ten times the widgets", "nested fit 10k", "nested fit 1k");
  tavbench::PrintRatio("skin file read against a line read", "skin read 100k", "line read 100k");
  tavbench::PrintRatio("skin file read, ten times the lines", "skin read 1M", "skin read 100k");
  tavbench::PrintRatio("menu entries, ten times the entries", "menu entries 10k", "menu entries 1k");
  tavbench::PrintRatio("list box fill against the layer's adds", "list fill 100k", "layer list fill 100k");
  tavbench::PrintRatio("list box sorted fill against a sorted set", "sorted fill 100k", "sorted set 100k");
  tavbench::PrintRatio("list box sorted fill, ten times the items", "sorted fill 100k", "sorted fill 10k");
  tavbench::PrintRatio("balanced tree sorted fill (same comparison), ten times the items", "sorted tree fill 100k",
                       "sorted tree fill 10k");
  // The count is made only if the sorted fill was run, so a run limited to other benchmarks
  // doesn't fill two more lists of 100,000 and 10,000 items for nothing.
  if (tavbench::Timings().count("sorted fill 100k")) {
    // With bisection an item takes about as many comparisons as the logarithm to base 2 of the
    // items there, at most some 17 for 100,000 and 14 for 10,000. The ratio should then stay near
    // 1.25, while a search along the list would bring it near ten.
    const double small = SortedFillComparisons(10000), large = SortedFillComparisons(100000);
    std::printf("list box sorted fill, comparisons per item 100k vs 10k: %.1f / %.1f = %.2fx\n", large, small,
                large / small);
  }
  tavbench::PrintRatio("text box positions, ten times the text", "text positions 1M", "text positions 100k");
  tavbench::PrintRatio("custom list box, 100,000 / 10,000 appended items", "custom list append 100k",
                       "custom list append 10k");
  tavbench::PrintRatio("custom list box paint, 100,000 / 1,000 rows", "custom list paint 100k", "custom list paint 1k");
  tavbench::PrintRatio("custom check list box paint, 100,000 / 1,000 items", "custom check list paint 100k",
                       "custom check list paint 1k");
  tavbench::PrintRatio("custom text box set_text and paint, 100,000 / 10,000 lines", "custom set text 100k",
                       "custom set text 10k");
  tavbench::PrintRatio("custom text box paint, one 5,000 / 500-character line", "custom long line 5000",
                       "custom long line 500");
  tavbench::PrintRatio("custom text box keystroke, 100,000 / 1,000 lines", "custom keystroke 100k",
                       "custom keystroke 1k");
  tavbench::PrintRatio("graphic list box, 100,000 / 10,000 items", "graphic list 100k", "graphic list 10k");
  tavbench::PrintRatio("dataless list box paint, 10,000,000 / 1,000 rows", "dataless paint 10M", "dataless paint 1k");
  // The ratios are printed for reading and not checked, so a slow result doesn't make the program
  // fail.
  return 0;
}
