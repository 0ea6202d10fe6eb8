// The memory a shown GUI text box takes for 10 MB of text: the box is made
// with the text (multi-line with word wrap, and single-line), painted, its
// text read back, the caret put at the end and one character typed there
// (one undo step) and painted again. The line is the process's peak
// resident memory over what it held before the box was made, per byte of
// text (the text the benchmark holds itself is counted before). The text is
// lines of words of the length of a paragraph.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GuiBenchStart.h"
#include "GuiShownControl.h"
#include "platform/sys/Process.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Textbox.h"

namespace {

constexpr std::size_t kBytes = 10u << 20;

// Lines of 60 to 99 words.
std::string Paragraphs(std::size_t bytes) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
  std::string text;
  text.reserve(bytes);
  std::size_t word = 0, inLine = 0, lines = 0;
  while (text.size() < bytes) {
    text += kWords[word++ % 8];
    if (++inLine == 60 + lines * 7 % 40) {
      text += '\n';
      inLine = 0;
      ++lines;
    } else {
      text += ' ';
    }
  }
  text.resize(bytes);
  return text;
}

void Drain() {
  platform::ui::QueuedMessage message;
  while (platform::ui::PeekMessage(message)) {
    platform::ui::TranslateMessage(message);
    platform::ui::DispatchMessage(message);
  }
}

// Forgets the peak so far: from now VmHWM counts from the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Peak bytes over the start per byte of text.
double PeakPerByte(const std::string& text, bool multiline) {
  const std::uint64_t before = platform::sys::ReadMemoryCounters().workingSetBytes;
  ResetPeak();
  {
    tavbench::ShownControl<GUI::Textbox> shown({800, 600}, {600, 400}, [&](GUI::Textbox& box) {
      box.m_Multiline = multiline;
      box.m_WordWrap = multiline;
      box.m_Text = text;
    });
    Drain();
    const String read = shown.control->Get_Text();
    if (read.size() != text.size()) std::fprintf(stderr, "the text read back differs in length\n");
    shown.control->Set_SelectionStart(static_cast<int32_t>(read.size()));
    shown.control->Set_SelectedText("x");
    Drain();
  }
  const std::uint64_t peak = platform::sys::ReadMemoryCounters().peakWorkingSetBytes;
  return static_cast<double>(peak > before ? peak - before : 0) / static_cast<double>(text.size());
}

// Each box in a process of its own (a child of the started one), so that
// neither finds the memory the other freed.
// A memory profiler follows no child: TAV_BENCH_IN_PROCESS=1 runs both here.
template <class Run> void InChild(Run&& run) {
  std::fflush(stdout);
  if (const char* here = std::getenv("TAV_BENCH_IN_PROCESS"); here && here[0] == '1') {
    run();
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    run();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
}

}  // namespace

int main() {
  tavbench::StartGUI();
  InChild([] {
    const double wrapped = PeakPerByte(Paragraphs(kBytes), true);
    std::printf("GUI text box memory per byte of text, 10 MB: %.1f (goal: at most 8)\n", wrapped);
  });
  InChild([] {
    std::string single = Paragraphs(kBytes);
    for (char& c : single)
      if (c == '\n') c = ' ';
    std::printf("GUI text box memory per byte of text, 10 MB, single line: %.1f\n", PeakPerByte(single, false));
  });
  return 0;
}
