#pragma once
// The Console plug-in: the terminal the process runs in as the program's
// text console (platform/sys/Terminal.h), the namespace's functions that
// write to it, read from it and clear it, its two stored colours and its
// configuration in the project.
#include "base/Pointers.h"
#include "base/Strings.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "plugins/root/config/Config.h"

namespace Console {

// The plug-in's entry in the project: two flags that are stored, copied,
// compared and lent to scripts; nothing acts on them.
#define CONSOLE_CONFIG_MEMBERS(X, C)                          \
  X(C, FIELD, TestEmulator, bool, false, kept, field)         \
  X(C, FIELD, BuildConsole, bool, false, kept, field)         \
  X(C, BIND, _New, TAV::Constructor<&Config::Func__New>)      \
  X(C, BIND, _Clone, TAV::Clone<Config>)

class Config : public TAV::ApiObject<Config, Root::Config> {
 public:
  TAV_DECLARE_MEMBERS(CONSOLE_CONFIG_MEMBERS)
  TAV_OBJECT_FIELD_RULE(Config, Root::Config, CONSOLE_CONFIG_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
};

// The colours scripts set and read; nothing applies them to the terminal.
// Both start opaque white.
extern Root::Color g_BackgroundColor;
extern Root::Color g_TextColor;

// False, with "Cannot launch multiple native consoles." at Error, while the
// console is held; the configuration is not read.
bool Func_PluginValidate(const TAV::StrongPtr<Config>& config);
// Takes the controlling terminal when the process is in its foreground;
// otherwise changes nothing, silently. The configuration is not read.
void Func_PluginStart(const TAV::StrongPtr<Config>& config);
// Gives standard input and output back; nothing without Start.
void Func_PluginStop();
// Clears the terminal's screen and scroll-back when standard output is a
// terminal; a redirected output gets no control bytes.
void Func_Clear();
// The text's bytes to standard output as they are; with `newline` a line
// end follows and the output is flushed.
void Func_Write(const String& text, bool newline = true);
// One line of standard input without its line feed ("" at the end of
// input). The frame waits while it is typed.
String Func_ReadLine();
// One byte of standard input ("\xff" at the end of input).
String Func_ReadCharacter();

// clang-format off
#define CONSOLE_NAMESPACE_MEMBERS(X, C)                                          \
  X(C, BIND, PluginValidate, TAV::Invoked<&Func_PluginValidate>)                 \
  X(C, BIND, PluginStart, TAV::Invoked<&Func_PluginStart>)                       \
  X(C, BIND, PluginStop, TAV::Invoked<&Func_PluginStop>)                         \
  X(C, BIND, _Callback_PluginValidate, TAV::CallbackMaker<&Func_PluginValidate>) \
  X(C, BIND, _Callback_PluginStart, TAV::CallbackMaker<&Func_PluginStart>)       \
  X(C, BIND, Clear, TAV::Function<&Func_Clear>)                                  \
  X(C, BIND, Write, (TAV::Function<&Func_Write, true>))                          \
  X(C, BIND, ReadLine, TAV::Function<&Func_ReadLine>)                            \
  X(C, BIND, ReadCharacter, TAV::Function<&Func_ReadCharacter>)                  \
  X(C, BIND, BackgroundColor, TAV::Field<&g_BackgroundColor>)                    \
  X(C, BIND, TextColor, TAV::Field<&g_TextColor>)
// clang-format on

}  // namespace Console
