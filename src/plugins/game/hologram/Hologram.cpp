/*
 * Shows a game object as the model its hologram parameters give. The draw process appends a render
 * record to the scene, and Func_Draw sets the world matrix and passes the object's scale, time,
 * colors and image to the parameters. The bounding box is worked out from the same model on
 * demand, so its scale order and turn must stay equal to those of the drawing.
 */
#include "plugins/game/hologram/Hologram.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/render/RenderRecord.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/geometry/Geometry.h"

namespace Game {

TAV_DEFINE_MEMBERS(Hologram, GAME_HOLOGRAM_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(Hologram, Object, GAME_HOLOGRAM_MEMBERS)

const Root::Box& Hologram::Get_BoundingBox() const {
  const Root::Box& stored = Object::Get_BoundingBox();
  // Only a box with all three sizes zero counts as not yet computed; a flat one of 32 × 32 × 0 is
  // returned as it is.
  if (stored.m_Width != 0.f || stored.m_Height != 0.f || stored.m_Depth != 0.f) return stored;
  // The box is a cache of what the parameters give; finding the model may
  // also settle the parameters' type and their cached model.
  Hologram& self = const_cast<Hologram&>(*this);
  const TAV::StrongPtr<Root::Model> hologram = self.m_Parameters.Func_GetHologram();
  const TAV::StrongPtr<OpenGL::RFModel> format =
      hologram ? TAV::DynamicCast<OpenGL::RFModel>(hologram->Get_RFModel().lock()) : TAV::StrongPtr<OpenGL::RFModel>();
  // Nothing is stored without a model, so the next call tries again.
  if (!format) return stored;
  const Root::Box& model = format->Get_BoundingBox();
  // The draw's scale order (Z, X, Y) and its quarter turn about Y.
  const Root::Vector3 s(m_Scale.m_Z, m_Scale.m_X, m_Scale.m_Y);
  // Position and size are both scaled, before the turn: a scale of (2, 3, 4) gives s = (4, 2, 3),
  // and a 1 × 1 × 1 model becomes 4 wide, 2 high and 3 deep.
  const TAV::Geometry::Box3 scaled{{model.m_X * s.m_X, model.m_Y * s.m_Y, model.m_Z * s.m_Z},
                                   {model.m_Width * s.m_X, model.m_Height * s.m_Y, model.m_Depth * s.m_Z}};
  const Root::Vector4& r = HologramParameters::StandUp();
  const TAV::Geometry::Box3 turned = TAV::Geometry::RotatedBoxBounds(scaled, {r.m_X, r.m_Y, r.m_Z, r.m_W});
  self.Set_BoundingBox(
      Root::Box(turned.low.x, turned.low.y, turned.low.z, turned.size.x, turned.size.y, turned.size.z));
  return Object::Get_BoundingBox();
}

void Hologram::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  if (scene) RenderRecord::AppendAtPosition(*this, *scene);
  Object::Func_DrawProcess(scene);
}

void Hologram::Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  renderer->Set_MatrixWorld(Get_MatrixWorld());
  Func_DrawPre();
  // The object's scale goes in as an argument below, so the parameters' own scale is reset to 1 on
  // every draw and a value set there does not last.
  m_Parameters.m_Scale = Root::Vector3(1.f, 1.f, 1.f);
  m_Parameters.Func_Draw(context, Root::Vector3(), m_Scale, Root::Vector4(), m_Time, m_TintColor, m_TintSpecular,
                         m_LayerColor, m_Image.lock(), Root::Rect(0.f, 0.f, 1.f, 1.f));
}

}  // namespace Game
