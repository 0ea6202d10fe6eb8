/*
 * Connects scripts to the process's terminal through std::cout and std::cin. Validation refuses
 * while the terminal is held, start tries to take it and stop releases it. Both read functions run
 * between the same two helpers, which ready the input before the read and reset the event timer
 * after it.
 */
#include "plugins/console/Console.h"

#include <iostream>
#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Terminal.h"

namespace Console {

Root::Color g_BackgroundColor(255, 255, 255, 255);
Root::Color g_TextColor(255, 255, 255, 255);

TAV_DEFINE_MEMBERS(Config, CONSOLE_CONFIG_MEMBERS)
TAV_DEFINE_OBJECT_SERIALIZE(Config, CONSOLE_CONFIG_MEMBERS)

void Config::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool Func_PluginValidate(const TAV::StrongPtr<Config>&) {
  if (!platform::sys::TerminalHeld()) return true;
  TAV::Log(0, TAV::Level::Error, "Cannot launch multiple native consoles.");
  return false;
}

void Func_PluginStart(const TAV::StrongPtr<Config>&) {
  std::cout.flush();
  // A stale end or failure mark on std::cin would make later reads fail at once, so it is cleared
  // when the terminal is taken.
  if (platform::sys::TakeTerminal()) std::cin.clear();
}

void Func_PluginStop() {
  std::cout.flush();
  platform::sys::ReleaseTerminal();
  std::cin.clear();
}

void Func_Clear() {
  if (!platform::sys::OutputIsTerminal()) return;
  // Home, erase the screen, erase the scroll-back.
  std::cout << "\x1b[H\x1b[2J\x1b[3J";
  std::cout.flush();
}

void Func_Write(const String& text, bool newline) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Without a line end the text may stay buffered until a later flush, such as the one that begins
  // each read.
  if (newline) std::cout << '\n' << std::flush;
}

namespace {

// Readies standard input for one read: pending output shown first (the
// prompt), earlier end and failure marks cleared.
void ConsoleReadBegins() {
  std::cout.flush();
  platform::sys::PrepareInputRead();
  std::cin.clear();
}

// A blocking read happened: the frame timing starts afresh.
void ConsoleReadEnds() { Root::SystemInfo::Set_ResetEventTimer(true); }

}  // namespace

String Func_ReadLine() {
  ConsoleReadBegins();
  std::string line;
  std::getline(std::cin, line);
  ConsoleReadEnds();
  return String(line);
}

String Func_ReadCharacter() {
  ConsoleReadBegins();
  const int read = std::cin.get();
  ConsoleReadEnds();
  // The int keeps end of input apart from the bytes 0 to 255 until this line: a typed A arrives as
  // 65 and returns "A".
  return String(1, static_cast<char>(read == std::char_traits<char>::eof() ? 0xff : read));
}

}  // namespace Console
