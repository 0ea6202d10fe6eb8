// The rows of the Root class table for the values, containers, streams and
// scripting classes and the classes of static members (registration/ClassTable.h).
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/PluginRegistrar.h"
#include "model/api/APINode.h"
#include "model/array/RootArray.h"
#include "model/callback/Callback.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/Log.h"
#include "model/map/MapString.h"
#include "model/map/MapStringVariant.h"
#include "model/resource/Instance.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "model/text/Text.h"
#include "model/value/Color.h"
#include "model/value/Math.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/registration/ClassTable.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/timer/Timer.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Time.h"

namespace Root {

// The first part of the joined table, so these classes are registered ahead of the resource and
// project classes: Root.APINode has index 0 and Root.Structure, the last of 47 rows, index 46.
// Classes() calls this once, while it fills its function-local vector, and copies the rows; later
// readers such as TypeRows() and the registrar see that copy. A row added here shifts the index of
// each resource and project class by one.
std::span<const TAV::ClassRow> ValueClassRows() {
  // Each row pairs a C++ class, the template argument, with the dotted name of its class node; the
  // two are written separately, so a renamed class node needs its string changed here too.
  // ObjectClass is for a class with a factory and a clone, such as Timer or Script, and
  // StructClass for the others, such as Vector2 or Math. APINode is the one class of this part
  // with a URI resolver, hence its kFindsURI.
  static constexpr TAV::ClassRow kClasses[] = {
      TAV::ObjectClass<APINode, TAV::kFindsURI>("Root.APINode"),
      TAV::StructClass<Vector2>("Root.Vector2"),
      TAV::StructClass<Vector3>("Root.Vector3"),
      TAV::StructClass<Vector4>("Root.Vector4"),
      TAV::StructClass<Matrix4x4>("Root.Matrix4x4"),
      TAV::StructClass<Rect>("Root.Rect"),
      TAV::StructClass<RectInt>("Root.RectInt"),
      TAV::StructClass<MatrixProjectionInfo>("Root.MatrixProjectionInfo"),
      TAV::StructClass<Box>("Root.Box"),
      TAV::StructClass<Color>("Root.Color"),
      TAV::StructClass<ColorHDR>("Root.ColorHDR"),
      TAV::StructClass<Time>("Root.Time"),
      TAV::StructClass<MapStringVariant>("Root.MapStringVariant"),
      TAV::StructClass<MapStringInt>("Root.MapStringInt"),
      TAV::StructClass<MapStringFloat>("Root.MapStringFloat"),
      TAV::StructClass<MapStringString>("Root.MapStringString"),
      TAV::StructClass<MapStringPointer>("Root.MapStringPointer"),
      TAV::StructClass<MapStringWeak>("Root.MapStringWeak"),
      TAV::StructClass<MapSymbolVariant>("Root.MapSymbolVariant"),
      TAV::StructClass<MapSymbolInt>("Root.MapSymbolInt"),
      TAV::StructClass<Variant>("Root.Variant"),
      TAV::ObjectClass<Instance>("Root.Instance"),
      TAV::StructClass<DatabaseResult>("Root.DatabaseResult"),
      TAV::StructClass<Database>("Root.Database"),
      TAV::StructClass<Stream>("Root.Stream"),
      TAV::StructClass<StreamMemory>("Root.StreamMemory"),
      TAV::StructClass<StreamFile>("Root.StreamFile"),
      TAV::StructClass<StreamVariants>("Root.StreamVariants"),
      TAV::StructClass<ScriptConnection>("Root.ScriptConnection"),
      TAV::StructClass<ScriptNodeEntry>("Root.ScriptNodeEntry"),
      TAV::ObjectClass<ScriptNodeProxy>("Root.ScriptNodeProxy"),
      TAV::ObjectClass<ScriptNode>("Root.ScriptNode"),
      TAV::ObjectClass<Script>("Root.Script"),
      TAV::StructClass<Callback>("Root.Callback"),
      TAV::ObjectClass<CCallback>("Root.CCallback"),
      TAV::StructClass<Tween>("Root.Tween"),
      TAV::StructClass<LogEntry>("Root.LogEntry"),
      TAV::StructClass<Log>("Root.Log"),
      TAV::ObjectClass<ArrayValue>("Root.ArrayValue"),
      TAV::StructClass<Array>("Root.Array"),
      TAV::ObjectClass<Timer>("Root.Timer"),
      TAV::StructClass<Filesystem>("Root.Filesystem"),
      TAV::StructClass<Text>("Root.Text"),
      TAV::StructClass<Math>("Root.Math"),
      TAV::StructClass<Cursor>("Root.Cursor"),
      TAV::ObjectClass<ScriptEvaluation>("Root.ScriptEvaluation"),
      TAV::StructClass<Structure>("Root.Structure"),
  };
  // Returned as a view without a copy, which the static storage of the array permits. Being
  // constexpr, the rows are ready before any dynamic initialisation, so a call made during static
  // start-up finds them complete.
  return kClasses;
}

}  // namespace Root
