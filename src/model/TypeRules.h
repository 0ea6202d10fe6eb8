#pragma once
// The one table of Root classes whose registry callbacks (construct,
// equality, serialise; base/TypeCallbacks.h) differ from the general rule of
// default or copy constructor, operator== and the class's Serialize. The
// header of every class listed here includes this file, so no code sees the
// class without its row.
#include "base/TypeCallbacks.h"

namespace Root {
class Array;
class Callback;
class Database;
class DatabaseResult;
class Filesystem;
class Log;
struct LogEntry;
class MapStringFloat;
class MapStringInt;
class MapStringPointer;
class MapStringString;
class MapStringVariant;
class MapStringWeak;
class Math;
class ResourceFormat;
class Stream;
class Structure;
class SystemInfo;
class Text;
}  // namespace Root

namespace TAV {

// Abstract bases: made only as one of their implementations.
template <> inline constexpr TypeRule kTypeRule<Root::Database> = TypeRule::Abstract;
template <> inline constexpr TypeRule kTypeRule<Root::DatabaseResult> = TypeRule::Abstract;
template <> inline constexpr TypeRule kTypeRule<Root::ResourceFormat> = TypeRule::Abstract;
template <> inline constexpr TypeRule kTypeRule<Root::Stream> = TypeRule::Interface;

// Classes of static members.
template <> inline constexpr TypeRule kTypeRule<Root::Array> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::Filesystem> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::Log> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::Math> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::Structure> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::SystemInfo> = TypeRule::Static;
template <> inline constexpr TypeRule kTypeRule<Root::Text> = TypeRule::Static;

// Values that no serialiser writes or reads.
template <> inline constexpr TypeRule kTypeRule<Root::Callback> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringFloat> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringInt> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringPointer> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringString> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringVariant> = TypeRule::Unserialized;
template <> inline constexpr TypeRule kTypeRule<Root::MapStringWeak> = TypeRule::Unserialized;

// A default log entry is an Info entry (level 3) of the application (process 2).
template <> Root::LogEntry DefaultInstance<Root::LogEntry>();

}  // namespace TAV
