// What a track shows, drawn: its keys evaluated at the pose time, then an
// atlas picture (its own image or an animation's current frame) piece by
// piece, a model, or a collision shape, through the track's hologram
// parameters.
#include "plugins/game/object/Object.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Game {

using TAV::StrongPtr;

namespace {

// The atlas of the data's image list, a placeholder list looked up first.
StrongPtr<GUI::RFImageAtlas> AtlasOf(const SpriteData& data) {
  StrongPtr<Root::ImageList> images = data.m_Images;
  TAV::ResolveResource(images);
  if (!images) return {};
  return TAV::DynamicCast<GUI::RFImageAtlas>(images->Get_RFImageAtlas().lock());
}

}  // namespace

void SpriteSequenceTrack::Func_Draw(const StrongPtr<GUI::RenderContext>& context, const StrongPtr<SpriteData>& data,
                                    const StrongPtr<SpritePose>& pose, float time, const Root::ColorHDR& tint,
                                    const Root::ColorHDR& specular, const Root::ColorHDR& layerColor,
                                    bool physicsShapes) {
  // A script may pass no context to draw with or no pose to play in: it is
  // told, and nothing is drawn. No sprite data is nothing to show.
  if (!DrawTargetGiven(context != nullptr, "Game::SpriteSequenceTrack::Draw", "render context") ||
      !DrawTargetGiven(pose != nullptr, "Game::SpriteSequenceTrack::Draw", "pose") || !data)
    return;
  // Shared by every track draw, so nothing is made per call; its values
  // hold until the next draw.
  static SpriteSequenceKey key;
  EvaluateKeys(data.Ptr(), pose.Ptr(), *this, key, time);
  const Root::ColorHDR color = Root::ColorHDR::Func_Modulate(key.m_Color, tint);
  if (color.m_Alpha == 0.f) return;
  m_Hologram.m_Scale = Root::Vector3(1.f, 1.f, 1.f);

  if (m_ImageIndex >= 0 || m_AnimationIndex >= 0) {
    const StrongPtr<GUI::RFImageAtlas> atlas = AtlasOf(*data);
    if (!atlas) return;
    int32_t index = m_ImageIndex;
    if (index < 0) {
      if (m_AnimationIndex >= data->m_Animations.size()) return;
      const StrongPtr<SpriteAnimation>& animation = data->m_Animations[m_AnimationIndex];
      const int frame = animation ? animation->FrameAt(time, m_Hologram.m_AnimationRepeatingMethod) : -1;
      if (frame < 0 || !animation->m_Frames[frame]) return;
      index = animation->m_Frames[frame]->m_ImageIndex;
    }
    if (index >= atlas->m_Items.size()) return;
    // A negative index is reported by the array and gives an item without
    // sections.
    const GUI::ImageAtlasItem& item = atlas->m_Items.at(index);
    const Root::Vector3 size(item.m_Size.m_X, item.m_Size.m_Y, item.m_Size.m_Y);
    const Root::Vector3 scale = Root::Vector3::Func_Multiply(key.m_Scale, size);
    for (const GUI::ImageAtlasItemSection& section : item.m_Sections) {
      m_Hologram.m_Section = section.m_SourceTextureRect;
      const StrongPtr<Root::Image> image = atlas->m_Canvases.at(section.m_CanvasIndex);
      m_Hologram.Func_Draw(context, key.m_Position, scale, key.m_Orientation, time, color, specular, layerColor,
                           image, section.m_TextureRect);
    }
  } else if (m_ModelIndex >= 0) {
    if (m_ModelIndex >= data->m_Models.size()) return;
    const StrongPtr<Root::Model>& model = data->m_Models[m_ModelIndex];
    if (!model) return;
    m_Hologram.Func_DrawModel(context, model, key.m_Position, key.m_Scale, key.m_Orientation, time, color, specular,
                              layerColor);
  } else if (m_PhysicsShapeIndex >= 0 && physicsShapes) {
    if (m_PhysicsShapeIndex >= data->m_PhysicsShapes.size()) return;
    const StrongPtr<Shape>& shape = data->m_PhysicsShapes[m_PhysicsShapeIndex];
    // The bare base class has no geometry of its own.
    if (shape && shape->GetType(true).lock().Ptr() != Shape::sType.lock().Ptr()) shape->Func_Draw(context);
  }
}

}  // namespace Game
