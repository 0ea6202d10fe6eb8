#include "plugins/root/registration/Registration.h"

#include "base/SerialMembers.h"
#include "engine/API.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"
#include "plugins/root/variant/Variant.h"

namespace Root {

void Preregister() {
  TAV::API& api = *TAV::gAPI;
  api.RegisterType<APINode>("Root.APINode");
  api.RegisterType<Script>("Root.Script");
  api.RegisterType<Plugin>("Root.Plugin");
  api.RegisterURI<Plugin>();
  api.RegisterType<Project>("Root.Project");
  api.RegisterStruct<Variant>("Root.Variant");
  api.RegisterStruct<Vector2>("Root.Vector2");
  api.RegisterStruct<Vector3>("Root.Vector3");
  api.RegisterStruct<Vector4>("Root.Vector4");
  api.RegisterStruct<Rect>("Root.Rect");
  api.RegisterStruct<RectInt>("Root.RectInt");
  api.RegisterStruct<Box>("Root.Box");
  api.RegisterStruct<Color>("Root.Color");
  api.RegisterStruct<ColorHDR>("Root.ColorHDR");
  api.RegisterStruct<Matrix4x4>("Root.Matrix4x4");
  api.RegisterStruct<MatrixProjectionInfo>("Root.MatrixProjectionInfo");
  api.RegisterStruct<Time>("Root.Time");
}

void Register() {}

}  // namespace Root
