#pragma once
// Virtual-key codes: the numbers by which key messages, the key state and the
// toolkit's key table name the keys.
namespace platform::ui::Key {

inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Clear = 0x0C;
inline constexpr int Return = 0x0D;
// Side-neutral modifiers: key messages carry these; the key state also answers the sides.
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Alt = 0x12;
inline constexpr int CapsLock = 0x14;
inline constexpr int Kana = 0x15;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Help = 0x2F;
inline constexpr int Digit0 = 0x30;  // to 0x39
inline constexpr int A = 0x41;       // to Z, 0x5A
inline constexpr int LeftWindows = 0x5B;
inline constexpr int Numpad0 = 0x60;  // to 0x69
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
inline constexpr int F1 = 0x70;  // to F20, 0x83
inline constexpr int F4 = F1 + 3;
inline constexpr int F10 = F1 + 9;
inline constexpr int F20 = F1 + 19;
inline constexpr int NumLock = 0x90;
inline constexpr int LeftShift = 0xA0;
inline constexpr int RightShift = 0xA1;
inline constexpr int LeftControl = 0xA2;
inline constexpr int RightControl = 0xA3;
inline constexpr int LeftAlt = 0xA4;
inline constexpr int RightAlt = 0xA5;
// The punctuation keys, named by their US characters.
inline constexpr int Semicolon = 0xBA;  // ;
inline constexpr int Equals = 0xBB;     // =
inline constexpr int Comma = 0xBC;
inline constexpr int Minus = 0xBD;
inline constexpr int Period = 0xBE;
inline constexpr int Slash = 0xBF;         // /
inline constexpr int Grave = 0xC0;         // `
inline constexpr int LeftBracket = 0xDB;   // [
inline constexpr int Backslash = 0xDC;     // backslash
inline constexpr int RightBracket = 0xDD;  // ]
inline constexpr int Apostrophe = 0xDE;    // '
inline constexpr int Oem102 = 0xE2;        // the extra key beside the left Shift
// Codes run from 1 to 255.
inline constexpr int Count = 256;

constexpr int Letter(char upper) { return A + (upper - 'A'); }
constexpr int Digit(int digit) { return Digit0 + digit; }
constexpr int Function(int n) { return F1 + n - 1; }

}  // namespace platform::ui::Key
