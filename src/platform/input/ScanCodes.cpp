#include "platform/input/ScanCodes.h"

#include <array>

#include "platform/ui/Key.h"

namespace platform::input::detail {

namespace {

namespace Key = ui::Key;

struct Row {
  int key;
  std::uint8_t code;
};

// Keys that are not a run of codes. The numeric keypad's Enter is Return to
// the window system, so it reads as Return.
constexpr Row kRows[] = {
    {Key::Backspace, 0x0E},    {Key::Tab, 0x0F},          {Key::Return, 0x1C},       {Key::CapsLock, 0x3A},
    {Key::Kana, 0x70},         {Key::Escape, 0x01},       {Key::Space, 0x39},        {Key::PageUp, 0xC9},
    {Key::PageDown, 0xD1},     {Key::End, 0xCF},          {Key::Home, 0xC7},         {Key::Left, 0xCB},
    {Key::Up, 0xC8},           {Key::Right, 0xCD},        {Key::Down, 0xD0},         {Key::Insert, 0xD2},
    {Key::Delete, 0xD3},       {Key::Multiply, 0x37},     {Key::Add, 0x4E},          {Key::Subtract, 0x4A},
    {Key::Decimal, 0x53},      {Key::Divide, 0xB5},       {Key::F1 + 10, 0x57},      {Key::F1 + 11, 0x58},
    {Key::F1 + 12, 0x64},      {Key::F1 + 13, 0x65},      {Key::F1 + 14, 0x66},      {Key::NumLock, 0x45},
    {Key::LeftShift, 0x2A},    {Key::RightShift, 0x36},   {Key::LeftControl, 0x1D},  {Key::RightControl, 0x9D},
    {Key::LeftAlt, 0x38},      {Key::RightAlt, 0xB8},     {Key::Semicolon, 0x27},    {Key::Equals, 0x0D},
    {Key::Comma, 0x33},        {Key::Minus, 0x0C},        {Key::Period, 0x34},       {Key::Slash, 0x35},
    {Key::Grave, 0x29},        {Key::LeftBracket, 0x1A},  {Key::Backslash, 0x2B},    {Key::RightBracket, 0x1B},
    {Key::Apostrophe, 0x28},
};

// The letters A to Z in order, the keypad's digits 0 to 9.
constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                       0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::uint8_t kKeypadDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

constexpr std::array<std::uint8_t, Key::Count> MakeTable() {
  std::array<std::uint8_t, Key::Count> table{};
  for (const Row& row : kRows) table[row.key] = row.code;
  for (int i = 0; i < 26; ++i) table[Key::A + i] = kLetters[i];
  for (int i = 0; i < 10; ++i) table[Key::Numpad0 + i] = kKeypadDigits[i];
  // The digit row: 1 to 9 are 0x02 to 0x0A, 0 is 0x0B.
  for (int i = 1; i <= 9; ++i) table[Key::Digit(i)] = static_cast<std::uint8_t>(0x01 + i);
  table[Key::Digit(0)] = 0x0B;
  // F1 to F10 run from 0x3B.
  for (int i = 0; i < 10; ++i) table[Key::F1 + i] = static_cast<std::uint8_t>(0x3B + i);
  return table;
}

constexpr std::array<std::uint8_t, Key::Count> kTable = MakeTable();

}  // namespace

std::uint8_t ScanCodeOf(int virtualKey) {
  return virtualKey > 0 && virtualKey < Key::Count ? kTable[virtualKey] : 0;
}

}  // namespace platform::input::detail
