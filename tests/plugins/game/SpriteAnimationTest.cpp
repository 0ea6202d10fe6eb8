// Sprite animations: the frame that shows at a time by the repeating
// method (boundaries, the end of Once, negative times, frames without
// time), a new frame's defaults, the frames a clone shares, and the places
// of animations and frames in their parents.
#include <gtest/gtest.h>

#include <vector>

#include "GameAPIFixture.h"
#include "plugins/game/sprite/Sprite.h"

namespace tavtest {
namespace {

using Game::SpriteAnimation;
using Game::SpriteAnimationFrame;
using Repeat = Root::Enum_StandardRepeatingMethod;
using TAV::StrongPtr;

// Builds animations from plain lists of frame times and checks which frame index they give for a
// time and a repeating method. Each time becomes one frame, added through the animation's own
// member, so the frames can afterwards report their place in it. The remaining tests check
// new-frame defaults, the frames a clone shares with its source, and the index of animations and
// frames inside their parents.
StrongPtr<SpriteAnimation> Animation(const std::vector<float>& times) {
  StrongPtr<SpriteAnimation> animation = SpriteAnimation::Func__New();
  for (float time : times) {
    StrongPtr<SpriteAnimationFrame> frame = SpriteAnimationFrame::Func__New();
    frame->m_Time = time;
    animation->Func__Add_Frames(frame);
  }
  return animation;
}

class GameSpriteAnimation : public GameAPI {};

TEST_F(GameSpriteAnimation, TheFrameShowingAtATimeFollowsTheRepeatingMethod) {
  struct Row {
    const char* what;
    std::vector<float> times;
    Repeat method;
    float time;
    int frame;
  };
  // Laid end to end, the frames cover 0 to 0.1, 0.1 to 0.3 and 0.3 to 0.6. One pass lasts 0.6, and
  // one swing forth and back 1.2.
  const std::vector<float> three = {0.1f, 0.2f, 0.3f};
  const std::vector<Row> rows = {
      {"Loop 0.65: 0.05 into the first", three, Repeat::E_Loop, 0.65f, 0},
      {"Loop 0.35: 0.05 into the third", three, Repeat::E_Loop, 0.35f, 2},
      {"Once past the end: the last", three, Repeat::E_Once, 10.f, 2},
      {"Oscillate 0.7: back at 0.5, the third", three, Repeat::E_Oscillate, 0.7f, 2},
      {"Oscillate 1.05: back at 0.15, the second", three, Repeat::E_Oscillate, 1.05f, 1},
      {"all times 0: the first", {0.f, 0.f, 0.f}, Repeat::E_Loop, 0.5f, 0},
      {"a boundary shows the later frame", {0.1f, 0.1f, 0.1f}, Repeat::E_Loop, 0.1f, 1},
      {"a negative time: the first", three, Repeat::E_Loop, -0.25f, 0},
      {"a method without a rule: unrepeated, the last", three, static_cast<Repeat>(6), 0.65f, 2},
      {"one frame", {0.5f}, Repeat::E_Loop, 3.2f, 0},
  };
  for (const Row& row : rows) {
    // A fresh animation for each row, so no row depends on another.
    EXPECT_EQ(Animation(row.times)->FrameAt(row.time, row.method), row.frame) << row.what;
  }
  // Without frames there is no index to give, and the answer is -1 whatever the time.
  EXPECT_EQ(SpriteAnimation::Func__New()->FrameAt(1.f, Repeat::E_Loop), -1);
  // A slot a reader left empty shows for no time.
  StrongPtr<SpriteAnimation> gap = Animation({0.1f, 0.2f});
  // The times are now 0.1, nothing and 0.2. At 0.15 the first frame is over and the empty slot
  // adds no time, so the answer is index 2, which covers 0.1 to 0.3.
  gap->m_Frames.insertat(1, StrongPtr<SpriteAnimationFrame>());
  EXPECT_EQ(gap->FrameAt(0.15f, Repeat::E_Loop), 2);
}

TEST_F(GameSpriteAnimation, ANewFrameShowsTheFirstImageForATenthOfASecond) {
  StrongPtr<SpriteAnimationFrame> frame = SpriteAnimationFrame::Func__New();
  EXPECT_EQ(frame->m_ImageIndex, 0);
  EXPECT_EQ(frame->m_Time, 0.1f);
  EXPECT_TRUE(SpriteAnimation::Func__New()->m_Frames.empty());
}

TEST_F(GameSpriteAnimation, AClonedAnimationSharesItsFrames) {
  StrongPtr<SpriteAnimation> animation = Animation({0.1f, 0.2f});
  const StrongPtr<SpriteAnimation> clone = animation->Func__Clone();
  ASSERT_TRUE(clone);
  ASSERT_EQ(clone->m_Frames.size(), 2);
  // Written through the clone and read through the original: the array is copied, but its elements
  // are the same frame objects. Code that wants to edit a clone's frame alone must replace the
  // frame first.
  clone->m_Frames[1]->m_Time = 0.5f;
  EXPECT_EQ(animation->m_Frames[1]->m_Time, 0.5f);
  EXPECT_EQ(clone->m_Frames[0].Ptr(), animation->m_Frames[0].Ptr());
}

TEST_F(GameSpriteAnimation, IndexIsThePlaceInTheParentsArray) {
  StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
  StrongPtr<SpriteAnimation> first = Animation({0.1f}), second = Animation({0.1f, 0.1f});
  data->Func__Add_Animations(first);
  data->Func__Add_Animations(second);
  EXPECT_EQ(first->Get_Index(), 0);
  EXPECT_EQ(second->Get_Index(), 1);
  // A frame counts its place within its own animation, independently of where that animation
  // stands in the data.
  EXPECT_EQ(second->m_Frames[1]->Get_Index(), 1);
  // Neither of these two has been added to a parent, so there is no array to be found in and both
  // answer -1.
  EXPECT_EQ(Animation({})->Get_Index(), -1);
  EXPECT_EQ(SpriteAnimationFrame::Func__New()->Get_Index(), -1);
}

}  // namespace
}  // namespace tavtest
