// What animations do: the frame that shows at a time, and the places of
// animations and frames in their parents.
#include "plugins/game/sprite/KeyEvaluation.h"
#include "plugins/game/sprite/ParentIndex.h"
#include "plugins/game/sprite/SpriteAnimation.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

// A slot left empty by a file that lacked the frame shows for no time.
int SpriteAnimation::FrameAt(float time, Root::Enum_StandardRepeatingMethod method) const {
  if (m_Frames.empty()) return -1;
  return SpriteKeys::SelectFrame(
      m_Frames.size(), [this](int i) { return m_Frames[i] ? m_Frames[i]->m_Time : 0.f; }, time, method);
}

int SpriteAnimation::Get_Index() const { return IndexInParent(m_Parent, &SpriteData::m_Animations, this); }

int SpriteAnimationFrame::Get_Index() const { return IndexInParent(m_Parent, &SpriteAnimation::m_Frames, this); }

}  // namespace Game
