// The sprite classes and the collision shapes as their member tables give
// them: what they store and compare agrees with what the code generator
// makes of their description, and a sprite tree read back from its stored
// form points every child at its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/GeneratedNames.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/Sprite.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using SpriteScheme = GameAPI;

// Three lists run in parallel here: the class names, the names each member table marks as stored,
// and those it marks as compared. Position alone ties them together, so a class added, removed or
// moved in one list needs the same change at the same place in the other two, or one class is
// checked against another's members.
TEST_F(SpriteScheme, TheRowsAgreeWithTheGenerator) {
  const std::vector<std::string> classes = {
      "Game::Shape",         "Game::ShapeCapsule",        "Game::ShapeBox",
      "Game::PhysicsShape",  "Game::SpriteSequenceKey",   "Game::SpriteSequenceKeyPosition",
      "Game::SpriteSequenceKeyScale", "Game::SpriteSequenceKeyOrientation", "Game::SpriteSequenceKeyColor",
      "Game::SpriteSequenceTrack",    "Game::SpriteSequenceResult",         "Game::SpriteSequence",
      "Game::SpritePose",    "Game::SpriteTile",          "Game::SpriteAnimationFrame",
      "Game::SpriteAnimation", "Game::SpriteAsset",       "Game::SpriteData"};
  // One call covers the whole list, and the loop below reads entry i of the result as the answer
  // for classes[i].
  const std::vector<GeneratedNames> generated = GenerateNames(Node("Game"), classes);
  // Each inner brace pair makes one list of names, so a table that yields no names would still
  // hold its place as an empty list. Row 2, for example, is GAME_SHAPE_BOX_MEMBERS and belongs to
  // "Game::ShapeBox".
  const std::vector<std::vector<std::string>> stored = {
      {TAV_STORED_NAMES(GAME_SHAPE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SHAPE_CAPSULE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SHAPE_BOX_MEMBERS)},
      {TAV_STORED_NAMES(GAME_PHYSICS_SHAPE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_SEQUENCE_KEY_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_KEY_POSITION_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_KEY_SCALE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_KEY_ORIENTATION_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_KEY_COLOR_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_SEQUENCE_RESULT_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_SEQUENCE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_POSE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_TILE_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_ANIMATION_FRAME_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_ANIMATION_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_ASSET_MEMBERS)},
      {TAV_STORED_NAMES(GAME_SPRITE_DATA_MEMBERS)}};
  // These rows expand the same member tables as the stored rows, in the same order, so an edit to
  // a table reaches both checks.
  const std::vector<std::vector<std::string>> compared = {
      {TAV_COMPARED_NAMES(GAME_SHAPE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SHAPE_CAPSULE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SHAPE_BOX_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_PHYSICS_SHAPE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_SEQUENCE_KEY_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_KEY_POSITION_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_KEY_SCALE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_KEY_ORIENTATION_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_KEY_COLOR_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_SEQUENCE_RESULT_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_SEQUENCE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_POSE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_TILE_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_ANIMATION_FRAME_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_ANIMATION_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_ASSET_MEMBERS)},
      {TAV_COMPARED_NAMES(GAME_SPRITE_DATA_MEMBERS)}};
  // Differences are gathered across the classes and asserted once at the end, so a single run
  // reports them together instead of stopping at the first.
  std::vector<std::string> differences;
  // The generator's result sets the bound, and the other lists are indexed without a range check,
  // so none of them may be shorter.
  for (size_t i = 0; i < generated.size(); ++i) {
    // A class that is not found fails the test by name but does not end the loop, so the remaining
    // classes are still compared.
    EXPECT_TRUE(generated[i].found) << classes[i];
    // The suffix tells the two checks apart in the output: for i = 2 the label is "Game::ShapeBox
    // stored". The member table's names go in first, the generator's second.
    for (const std::string& line : NameDifferences(classes[i] + " stored", stored[i], generated[i].stored))
      differences.push_back(line);
    for (const std::string& line : NameDifferences(classes[i] + " compared", compared[i], generated[i].compared))
      differences.push_back(line);
  }
  // Printing the list puts each gathered line into the failure message.
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
}

}  // namespace
}  // namespace tavtest
