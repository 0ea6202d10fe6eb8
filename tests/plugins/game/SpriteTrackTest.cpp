// Sprite poses, sequences and tracks: a track's keys evaluated at pose
// times (the repeating methods over the pose's duration, the transition
// curves, colours in 1/255 steps, the fallbacks with the sprite data's
// default orientation), key frames read through the track's chain and
// written into its arrays, the sequence a pose chooses for a direction
// with its mirrored candidates, the tracks a sequence gathers from its
// tile, the chain's broken links, and an evaluation that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/AllocationCount.h"
#include "kit/LogCapture.h"
#include "plugins/game/sprite/Sprite.h"

namespace tavtest {
namespace {

using Curve = Root::Enum_StandardTransitionCurve;
using Repeat = Root::Enum_StandardRepeatingMethod;
using Game::SpriteData;
using Game::SpritePose;
using Game::SpriteSequence;
using Game::SpriteSequenceKey;
using Game::SpriteSequenceTrack;
using Game::SpriteTile;
using Root::ColorHDR;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

// Sine and cosine of 45 degrees, the half angle of a quarter turn, so a quarter turn about Z has
// this value as both its Z and W components.
const float kHalf = std::sqrt(0.5f);
// Facing +X (the identity), +Y, -X and -Y: turns about Z.
const Vector4 kFacingX(0.f, 0.f, 0.f, 1.f);
const Vector4 kFacingY(0.f, 0.f, kHalf, kHalf);
const Vector4 kFacingBack(0.f, 0.f, 1.f, 0.f);
const Vector4 kFacingMinusY(0.f, 0.f, -kHalf, kHalf);
// A rotation quaternion holds the sine and cosine of half the angle, hence the division by 360
// rather than 180: 90 degrees gives pi/4 and Z = W = 0.7071.
Vector4 TurnAboutZ(float degrees) {
  const float half = degrees * 3.14159265f / 360.f;
  return Vector4(0.f, 0.f, std::sin(half), std::cos(half));
}

// The key type K has to be named by the caller because it appears only in the result; V is deduced
// from the value. K needs a default constructor and the members m_Time and m_Value.
template <class K, class V> K Key(float time, const V& value) {
  K key;
  key.m_Time = time;
  key.m_Value = value;
  return key;
}
Game::SpriteSequenceKeyPosition At(float time, const Vector3& value) {
  return Key<Game::SpriteSequenceKeyPosition>(time, value);
}

// Streams print six significant digits by default, so comparing these texts ignores differences in
// a float's last bits: 0.70710683 reads as 0.707107. Tests that need the exact float compare the
// values themselves.
std::string Text(const Vector3& v) {
  std::ostringstream out;
  out << v.m_X << "," << v.m_Y << "," << v.m_Z;
  return out.str();
}
std::string Text(const Vector4& v) {
  std::ostringstream out;
  out << v.m_X << "," << v.m_Y << "," << v.m_Z << "," << v.m_W;
  return out.str();
}
std::string Text(const ColorHDR& c) {
  std::ostringstream out;
  out << c.m_Red << "," << c.m_Green << "," << c.m_Blue << "," << c.m_Alpha;
  return out.str();
}
// A key array as "time:(value) ...", times with one decimal.
template <class K> std::string Text(const TAV::Array<K>& keys) {
  // The fixed one-decimal format stays with this stream. Each value is formatted by its own Text
  // overload in a separate stream, so the values keep the default format.
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  for (const K& key : keys) out << (&key == keys.begin() ? "" : " ") << key.m_Time << ":(" << Text(key.m_Value) << ")";
  return out.str();
}
// The four arrays of a track as "P ... | S ... | O ... | C ...".
std::string Keys(const SpriteSequenceTrack& track) {
  // An empty array leaves only the letter and its space, so a track without keys reads "P | S | O
  // | C ", with a trailing space. After keys the bar follows directly, as in "P 1.0:(0,0,0)| S ".
  // Expected strings must match this spacing exactly.
  return "P " + Text(track.m_KeysPosition) + "| S " + Text(track.m_KeysScale) + "| O " + Text(track.m_KeysOrientation) +
         "| C " + Text(track.m_KeysColor);
}

// A track in a sequence of a pose of a tile of a sprite data, every link
// made by the owners' array members.
struct Chain {
  // The members below are initialised before this body runs, so the five objects exist when they
  // are linked. The links go from the top down, and each added object can then reach its owner
  // through m_Parent.
  Chain() {
    data->Func__Add_Tiles(tile);
    tile->Func__Add_Poses(pose);
    pose->Func__Add_Sequences(sequence);
    sequence->Func__Add_Tracks(track);
  }
  // These strong pointers keep the five objects alive for the whole test, also when a test cuts an
  // m_Parent link to see what a broken chain does.
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
  StrongPtr<SpritePose> pose = SpritePose::Func__New();
  StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
  StrongPtr<SpriteSequenceTrack> track = SpriteSequenceTrack::Func__New();
};

class GameSpriteTrack : public GameAPI {};

// Pose time read back as Position.X of a track whose position runs with
// time: keys (-8, -8) and (8, 8), so X = the pose time wherever it lies
// between them.
TEST_F(GameSpriteTrack, ATimeIsRepeatedOverThePoseDurationByTheTracksMethod) {
  struct Row {
    const char* what;
    float duration;
    Repeat method;
    float time;
    float poseTime;
  };
  // Loop keeps the remainder with the sign of the time: -5 over 2 leaves -1, not 1. Oscillate runs
  // up and back with a period of twice the duration, so 3 over 2 is 4 - 3 = 1 and 4 is back at 0.
  // Once stops at the duration. A duration of zero or less, or an unknown method, leaves the time
  // unchanged.
  const Row rows[] = {
      {"duration 0: unrepeated", 0.f, Repeat::E_Loop, 5.f, 5.f},
      {"a negative duration: unrepeated", -2.f, Repeat::E_Oscillate, 7.f, 7.f},
      {"Loop 5 over 2", 2.f, Repeat::E_Loop, 5.f, 1.f},
      {"Loop keeps the sign", 2.f, Repeat::E_Loop, -1.f, -1.f},
      {"Loop -5 over 2", 2.f, Repeat::E_Loop, -5.f, -1.f},
      {"Oscillate 3 over 2", 2.f, Repeat::E_Oscillate, 3.f, 1.f},
      {"Oscillate 2 over 2", 2.f, Repeat::E_Oscillate, 2.f, 2.f},
      {"Oscillate 4 over 2", 2.f, Repeat::E_Oscillate, 4.f, 0.f},
      {"Once 7 over 2", 2.f, Repeat::E_Once, 7.f, 2.f},
      {"Once before the end", 2.f, Repeat::E_Once, 1.5f, 1.5f},
      {"a method without a rule", 2.f, static_cast<Repeat>(9), 5.f, 5.f},
  };
  for (const Row& row : rows) {
    Chain chain;
    chain.pose->m_SequenceDuration = row.duration;
    chain.track->m_RepeatingMethod = row.method;
    // The curve stays at the track's default, which has to blend linearly for X to equal the time.
    // The span is 16, so the blend factors are exact binary fractions (time 5 gives 13/16), which
    // is why the check below can ask for exact equality.
    chain.track->m_KeysPosition = {At(-8.f, Vector3(-8.f, 0.f, 0.f)), At(8.f, Vector3(8.f, 0.f, 0.f))};
    StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
    chain.track->Func_GetKeyframe(key, row.time);
    EXPECT_EQ(key->m_Position.m_X, row.poseTime) << row.what;
  }
}

TEST_F(GameSpriteTrack, AKeyArrayIsSampledByTheTracksTransitionCurve) {
  // The value c marks the second of two keys with equal times, so a result shows which of the two
  // was used. The value v belongs to the rows with a single key.
  const Vector3 a(2.f, 4.f, 6.f), b(4.f, 8.f, 10.f), c(-1.f, -1.f, -1.f), v(7.f, 7.f, 7.f);
  struct Row {
    const char* what;
    Curve curve;
    std::vector<Game::SpriteSequenceKeyPosition> keys;
    float time;
    Vector3 expected;
  };
  // The blend factor is the time's share of the interval: at 1.5 between keys at 1 and 3 it is
  // 0.25, so X is 2 + 0.25 * 2 = 2.5. The keys are read in array order without sorting; in the row
  // with keys at 3 and then 1, time 2 lies before the first key, and that key's value is the
  // result.
  const std::vector<Row> rows = {
      {"no key: the fallback", Curve::E_Linear, {}, 2.f, Vector3()},
      {"one key, before its time", Curve::E_Linear, {At(3.f, v)}, 0.f, v},
      {"one key, after its time", Curve::E_StepEnd, {At(3.f, v)}, 9.f, v},
      {"Linear midway", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 2.f, Vector3(3.f, 6.f, 8.f)},
      {"Linear a quarter of the way", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 1.5f, Vector3(2.5f, 5.f, 7.f)},
      {"before the first key", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 0.f, a},
      {"past the last key", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 5.f, b},
      {"exactly at the first key", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 1.f, a},
      {"exactly at the last key", Curve::E_Linear, {At(1.f, a), At(3.f, b)}, 3.f, b},
      {"StepStart takes the later key", Curve::E_StepStart, {At(1.f, a), At(3.f, b)}, 2.f, b},
      {"StepEnd takes the earlier key", Curve::E_StepEnd, {At(1.f, a), At(3.f, b)}, 2.f, a},
      {"StepEnd exactly at the later key", Curve::E_StepEnd, {At(1.f, a), At(3.f, b)}, 3.f, b},
      {"equal times: the first of them", Curve::E_Linear, {At(1.f, a), At(1.f, c), At(3.f, b)}, 1.f, a},
      {"equal times: the interval starts at the second", Curve::E_StepEnd, {At(1.f, a), At(1.f, c), At(3.f, b)},
       2.f, c},
      {"keys in the order given: a later first key ends the walk", Curve::E_Linear, {At(3.f, b), At(1.f, a)}, 2.f,
       b},
      {"a curve without a rule: the zero vector", static_cast<Curve>(7), {At(1.f, a), At(3.f, b)}, 2.f, Vector3()},
  };
  Chain chain;
  // Duration 0 switches repeating off, so a row's time reaches the keys unchanged and only the
  // curve is under test.
  chain.pose->m_SequenceDuration = 0.f;
  // One key serves the whole table, so a value left from the row before would show up. The last
  // row depends on this: the row before it leaves b in the key, and the zero vector has to replace
  // it.
  StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
  for (const Row& row : rows) {
    chain.track->m_TransitionCurve = row.curve;
    chain.track->m_KeysPosition.clear();
    for (const auto& k : row.keys) chain.track->m_KeysPosition.push_back(k);
    // The static form takes the sprite data and the pose as arguments, while Func_GetKeyframe
    // finds them through the track's parents.
    SpriteSequenceTrack::EvaluateKeys(chain.data.Ptr(), chain.pose.Ptr(), *chain.track, *key, row.time);
    EXPECT_EQ(Text(key->m_Position), Text(row.expected)) << row.what;
  }
}

TEST_F(GameSpriteTrack, RotationsColoursAndFallbacksOfTheOtherArrays) {
  Chain chain;
  chain.pose->m_SequenceDuration = 0.f;
  StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
  // The data is a parameter so that the same track can be evaluated with sprite data and with a
  // null pointer, without touching the chain's links.
  auto evaluate = [&](float time, const SpriteData* data) {
    SpriteSequenceTrack::EvaluateKeys(data, chain.pose.Ptr(), *chain.track, *key, time);
  };

  // No keys: no move, no scale, white, and the sprite data's default
  // orientation (a quarter turn about Z whose components are 0.70710683),
  // or the identity without sprite data.
  evaluate(1.f, chain.data.Ptr());
  EXPECT_EQ(Text(key->m_Position) + " " + Text(key->m_Scale) + " " + Text(key->m_Color), "0,0,0 1,1,1 1,1,1,1");
  EXPECT_EQ(key->m_Orientation, Vector4(0.f, 0.f, 0.70710683f, 0.70710683f));
  // Guards the check above: the two constants are neighbouring but different floats, so kFacingY
  // must not stand in for the default orientation where the comparison is exact.
  EXPECT_NE(0.70710683f, kHalf);
  chain.data->m_DefaultTrackOrientation = kFacingBack;
  evaluate(1.f, chain.data.Ptr());
  EXPECT_EQ(key->m_Orientation, kFacingBack);
  // The chain still links the track to its sprite data here, yet the identity comes back: the
  // fallback depends on the pointer passed in, not on the track's parents.
  evaluate(1.f, nullptr);
  EXPECT_EQ(key->m_Orientation, kFacingX);

  // Linear colours blend through bytes: black to white midway is 127/255.
  chain.track->m_KeysColor = {Key<Game::SpriteSequenceKeyColor>(0.f, ColorHDR(0.f, 0.f, 0.f, 1.f)),
                              Key<Game::SpriteSequenceKeyColor>(2.f, ColorHDR(1.f, 1.f, 1.f, 1.f))};
  evaluate(1.f, chain.data.Ptr());
  // Midway, 0.5 * 255 = 127.5 is cut to 127, which gives about 0.498 instead of 0.5. Alpha is 1 in
  // both keys and stays 1.
  EXPECT_EQ(key->m_Color, ColorHDR(127.f / 255.f, 127.f / 255.f, 127.f / 255.f, 1.f)) << Text(key->m_Color);
  EXPECT_NE(key->m_Color.m_Red, 0.5f);

  // Linear rotations turn spherically: halfway through a quarter turn is an
  // eighth of a turn.
  chain.track->m_KeysOrientation = {Key<Game::SpriteSequenceKeyOrientation>(0.f, kFacingX),
                                    Key<Game::SpriteSequenceKeyOrientation>(2.f, kFacingY)};
  // Only X and Z differ between the two scales, so midway has to give (2,1,3) with Y unchanged.
  chain.track->m_KeysScale = {Key<Game::SpriteSequenceKeyScale>(0.f, Vector3(1.f, 1.f, 1.f)),
                              Key<Game::SpriteSequenceKeyScale>(2.f, Vector3(3.f, 1.f, 5.f))};
  evaluate(1.f, chain.data.Ptr());
  // Midway has to be a unit quaternion with Z = sin 22.5 degrees = 0.383 and W = 0.924. A plain
  // average of the components would give 0.354 and 0.854, far outside the tolerance below.
  const Vector4 eighth = TurnAboutZ(45.f);
  EXPECT_NEAR(key->m_Orientation.m_Z, eighth.m_Z, 1e-6f);
  EXPECT_NEAR(key->m_Orientation.m_W, eighth.m_W, 1e-6f);
  EXPECT_EQ(Text(key->m_Scale), "2,1,3");

  // A curve without a rule: the identity rotation and white.
  chain.track->m_TransitionCurve = static_cast<Curve>(5);
  // One curve governs the four arrays of a track. The scale array has keys, so it takes the zero
  // vector of the unknown curve and not the (1,1,1) used when there are no keys.
  evaluate(1.f, chain.data.Ptr());
  EXPECT_EQ(Text(key->m_Orientation) + " " + Text(key->m_Color) + " " + Text(key->m_Scale), "0,0,0,1 1,1,1,1 0,0,0");
}

TEST_F(GameSpriteTrack, SetKeyframeWritesTheKeysValuesIntoSortedArraysAndNeverAddsADefault) {
  // The default orientation of a freshly made sprite data. Rows that use it ask for no orientation
  // key, since the chain's data is left unchanged.
  const Vector4 dataTurn(0.f, 0.f, 0.70710683f, 0.70710683f);
  struct Row {
    const char* what;
    std::vector<Game::SpriteSequenceKeyPosition> positions;
    Vector3 position;
    Vector3 scale;
    Vector4 orientation;
    ColorHDR color;
    float time;
    const char* property;  // a node's name, or none for all four
    std::string expected;
  };
  // The defaults that add no key are position zero, scale one, the sprite data's orientation and
  // white. A row turns a property into a new key by giving it another value, such as p, kFacingX
  // or red.
  const Vector3 zero, one(1.f, 1.f, 1.f), p(1.f, 2.f, 3.f);
  const ColorHDR white, red(1.f, 0.f, 0.f, 1.f);
  // A default value is dropped only where no key exists at that time. At the time of an existing
  // key it has to be written, or the old (1,2,3) would stay in force. A new key goes to its place
  // by time, so the array remains ordered without a separate sort.
  const std::vector<Row> rows = {
      {"the defaults add no key", {}, zero, one, dataTurn, white, 1.f, nullptr, "P | S | O | C "},
      {"a default at a key's time overwrites it",
       {At(1.f, p)},
       zero,
       one,
       dataTurn,
       white,
       1.f,
       nullptr,
       "P 1.0:(0,0,0)| S | O | C "},
      {"between two keys: inserted between them",
       {At(1.f, one), At(3.f, p)},
       Vector3(2.f, 2.f, 2.f),
       one,
       dataTurn,
       white,
       2.f,
       nullptr,
       "P 1.0:(1,1,1) 2.0:(2,2,2) 3.0:(1,2,3)| S | O | C "},
      {"before every key: first", {At(1.f, one)}, p, one, dataTurn, white, 0.f, nullptr,
       "P 0.0:(1,2,3) 1.0:(1,1,1)| S | O | C "},
      {"after every key: last", {At(1.f, one)}, p, one, dataTurn, white, 4.f, nullptr,
       "P 1.0:(1,1,1) 4.0:(1,2,3)| S | O | C "},
      {"every property", {}, p, p, kFacingX, red, 1.f, nullptr,
       "P 1.0:(1,2,3)| S 1.0:(1,2,3)| O 1.0:(0,0,0,1)| C 1.0:(1,0,0,1)"},
      {"only the named one", {}, p, p, kFacingX, red, 1.f, "Game.SpriteSequenceKey.Scale", "P | S 1.0:(1,2,3)| O | C "},
      {"only the named colour", {}, p, p, kFacingX, red, 1.f, "Game.SpriteSequenceKey.Color",
       "P | S | O | C 1.0:(1,0,0,1)"},
      {"a property of another class changes nothing", {}, p, p, kFacingX, red, 1.f, "Game.SpriteTile.Name",
       "P | S | O | C "},
  };
  for (const Row& row : rows) {
    // A new chain for each row, because Func_SetKeyframe changes the track's arrays and keys of an
    // earlier row would otherwise appear in the next result.
    Chain chain;
    chain.track->m_KeysPosition.clear();
    for (const auto& k : row.positions) chain.track->m_KeysPosition.push_back(k);
    StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
    key->m_Position = row.position;
    key->m_Scale = row.scale;
    key->m_Orientation = row.orientation;
    key->m_Color = row.color;
    const StrongPtr<Root::APINode> property = row.property ? mAPI->Find(row.property) : StrongPtr<Root::APINode>();
    // A null property means all four arrays. A name that is not found would therefore turn a
    // single-property row into a different test, so the row has to stop here.
    ASSERT_TRUE(!row.property || property) << row.property;
    // Created after the property lookup, so it captures only what the call below logs.
    LogCapture log;
    chain.track->Func_SetKeyframe(key, row.time, property);
    EXPECT_EQ(Keys(*chain.track), row.expected) << row.what;
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // It is true for Game.SpriteTile.Name and false for rows without a property.
    const bool foreign = row.property && String(row.property).rfind("Game.SpriteSequenceKey.", 0) != 0;
    // Compares the presence of the warning with the flag, so the row fails both when a foreign
    // property gives no warning and when an accepted one does. The property is followed only if it
    // is foreign, because it may be null otherwise.
    EXPECT_EQ(log.Has(TAV::Level::Warning, "Invalid property for setting sequence key frame: " +
                                               (foreign ? property->Func_GetURI() : String())),
              foreign)
        << row.what << ::testing::PrintToString(log.Messages());
  }
}

TEST_F(GameSpriteTrack, TheDefaultOrientationOfSetKeyframeIsTheSpriteDatasOnlyThroughAWholeChain) {
  StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
  // In a whole chain the identity differs from the data's default: a key.
  Chain chain;
  // The new key has the identity orientation and default values elsewhere, so the orientation
  // alone can produce a key.
  chain.track->Func_SetKeyframe(key, 1.f, {});
  EXPECT_EQ(Keys(*chain.track), "P | S | O 1.0:(0,0,0,1)| C ");
  key->m_Orientation = chain.data->m_DefaultTrackOrientation;
  // Time 2 has no key yet, and the orientation now equals the data's default, so nothing is added
  // and the array still holds only the key at time 1.
  chain.track->Func_SetKeyframe(key, 2.f, {});
  EXPECT_EQ(Keys(*chain.track), "P | S | O 1.0:(0,0,0,1)| C ");
  // A tile without sprite data: the identity is the default.
  chain.tile->m_Parent = nullptr;
  key->m_Orientation = kFacingX;
  // With the tile's parent cleared, the identity that made a key at time 1 is now itself the
  // default, so time 3 gets none.
  chain.track->Func_SetKeyframe(key, 3.f, {});
  EXPECT_EQ(Keys(*chain.track), "P | S | O 1.0:(0,0,0,1)| C ");
  key->m_Orientation = chain.data->m_DefaultTrackOrientation;
  // The same rotation that was skipped at time 2 is now an ordinary value and makes a key,
  // although the sprite data object still exists. What counts is whether the track can reach it
  // through its parents.
  chain.track->Func_SetKeyframe(key, 3.f, {});
  EXPECT_EQ(Keys(*chain.track), "P | S | O 1.0:(0,0,0,1) 3.0:(0,0,0.707107,0.707107)| C ");
}

TEST_F(GameSpriteTrack, WithoutAKeyNothingIsReadOrWritten) {
  Chain chain;
  chain.track->m_KeysPosition = {At(1.f, Vector3(1.f, 2.f, 3.f))};
  LogCapture log;
  // The empty braces pass a null key. Each of the two calls logs one error and returns without
  // touching the track, so the list below holds exactly two messages.
  chain.track->Func_GetKeyframe({}, 1.f);
  chain.track->Func_SetKeyframe({}, 2.f, {});
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"No key structure.", "No key structure."}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "No key structure."));
  EXPECT_EQ(Keys(*chain.track), "P 1.0:(1,2,3)| S | O | C ");
}

// A pose of a tile with sequences facing the given ways, each with a track
// unless its facing is listed as trackless.
struct Facings {
  // The default -1 equals no index of the loop, so each sequence gets a track. The pose is added
  // to the tile first because the mirror axes are read from the tile through the pose's parent.
  explicit Facings(const std::vector<Vector4>& facings, int trackless = -1) {
    tile->Func__Add_Poses(pose);
    for (int i = 0; i < static_cast<int>(facings.size()); ++i) {
      StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
      sequence->m_Orientation = facings[i];
      if (i != trackless) sequence->Func__Add_Tracks(SpriteSequenceTrack::Func__New());
      pose->Func__Add_Sequences(sequence);
    }
  }
  // Finds the result by object identity and gives its index in the pose. The result holds its
  // sequence weakly; if there is none, lock() gives null, which matches no filled slot, and the
  // index is -1.
  int Chosen(const Game::SpriteSequenceResult& result) const {
    for (int i = 0; i < pose->m_Sequences.size(); ++i) {
      if (pose->m_Sequences[i].Ptr() == result.m_Sequence.lock().Ptr()) return i;
    }
    return -1;
  }
  StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
  StrongPtr<SpritePose> pose = SpritePose::Func__New();
};

TEST_F(GameSpriteTrack, FindClosestSequenceTakesTheNearestPlayableSequenceThenTriesMirrors) {
  using Axes = Root::Enum_Axes;
  struct Row {
    const char* what;
    std::vector<Vector4> facings;
    int trackless;
    Axes flip;
    Vector4 target;
    std::string expected;  // "sequence flipX flipY flipZ"
  };
  const Axes none = static_cast<Axes>(0);
  // The difference is not the plain angle: 10 degrees is 0.17 radians, yet it counts as within
  // pi/64 = 0.049, while 20 degrees does not. Mirroring along X turns an angle t into 180 - t, so
  // target 20 becomes 160, only 10 degrees from the sequence at 170, and that one wins with flipX
  // set. Target -90 mirrors onto itself along X, so nothing gets nearer and the unmirrored choice
  // stays.
  const std::vector<Row> rows = {
      {"no sequence has a track", {kFacingX}, 0, Axes::E_X, kFacingX, "-1 000"},
      {"a trackless exact match is never chosen", {kFacingX, kFacingY}, 0, none, kFacingX, "1 000"},
      {"equal differences: the first", {kFacingY, kFacingMinusY}, -1, none, kFacingX, "0 000"},
      {"near ties within 0.001: the first", {TurnAboutZ(1.f), kFacingX}, -1, none, kFacingX, "0 000"},
      {"beyond 0.001: the nearer", {TurnAboutZ(3.f), kFacingX}, -1, none, kFacingX, "1 000"},
      {"close enough: no mirror tried", {kFacingX, TurnAboutZ(170.f)}, -1, Axes::E_X, TurnAboutZ(10.f), "0 000"},
      {"farther than pi/64: the mirror", {kFacingX, TurnAboutZ(170.f)}, -1, Axes::E_X, TurnAboutZ(20.f), "1 100"},
      {"mirrored along X", {kFacingX, kFacingY}, -1, Axes::E_X, kFacingBack, "0 100"},
      {"mirrored along Y", {kFacingX, kFacingY}, -1, Axes::E_Y, kFacingMinusY, "1 010"},
      {"no flip axes: the nearest unmirrored", {kFacingX, kFacingY}, -1, none, kFacingBack, "1 000"},
      {"a Z mirror alone is never tried", {kFacingX, kFacingY}, -1, Axes::E_Z, kFacingBack, "1 000"},
      {"a mirror that is no nearer keeps the sequence", {kFacingX, kFacingY}, -1, Axes::E_X, kFacingMinusY,
       "0 000"},
  };
  for (const Row& row : rows) {
    Facings facings(row.facings, row.trackless);
    // The axes belong to the tile, not to the pose that is asked, so they apply only while the
    // pose is linked to this tile.
    facings.tile->m_DirectionFlip = row.flip;
    const Game::SpriteSequenceResult result = facings.pose->Func_FindClosestSequence(row.target);
    // The flip flags print as 0 or 1, so one string compares the index and the three flags
    // together, for example "1 100".
    EXPECT_EQ(std::to_string(facings.Chosen(result)) + " " + std::to_string(result.m_FlipX) +
                  std::to_string(result.m_FlipY) + std::to_string(result.m_FlipZ),
              row.expected)
        << row.what;
  }
}

// Tracks named by what they are, for reading a gathered list.
struct NamedTracks {
  // Creates the track, sets its sharing mode, adds it to the sequence and records its address with
  // the name. The track is returned so that the caller can link it to another one.
  StrongPtr<SpriteSequenceTrack> Add(const StrongPtr<SpriteSequence>& sequence, const std::string& name,
                                     int shared = 0) {
    StrongPtr<SpriteSequenceTrack> track = SpriteSequenceTrack::Func__New();
    track->m_Shared = static_cast<Game::Enum_SpriteSequenceShared>(shared);
    sequence->Func__Add_Tracks(track);
    names.emplace_back(track.Ptr(), name);
    return track;
  }
  // Writes the names in the order of the given list, so the tests also check the order of
  // gathering. A track that was not made through Add contributes no text.
  std::string List(const TAV::Array<StrongPtr<SpriteSequenceTrack>>& tracks) const {
    std::string text;
    for (const auto& track : tracks) {
      for (const auto& [pointer, name] : names) {
        if (pointer == track.Ptr()) text += (text.empty() ? "" : " ") + name;
      }
    }
    return text;
  }
  // The pointers serve only as identities for the comparison in List. They own nothing and are not
  // followed.
  std::vector<std::pair<SpriteSequenceTrack*, std::string>> names;
};

TEST_F(GameSpriteTrack, GetAllTracksGathersItsOwnAndThoseItsTileShares) {
  // The modes combine as bits: 1 shares with sequences of the same facing in the tile's other
  // poses, 2 with other facings in the same pose, and 3 = 1 + 2 reaches both.
  constexpr int kAllPoses = 1, kAllOrientations = 2, kBoth = 3;
  StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
  StrongPtr<SpritePose> walk = SpritePose::Func__New(), idle = SpritePose::Func__New();
  tile->Func__Add_Poses(walk);
  tile->Func__Add_Poses(idle);
  auto sequence = [](const StrongPtr<SpritePose>& pose, const Vector4& facing) {
    StrongPtr<SpriteSequence> made = SpriteSequence::Func__New();
    made->m_Orientation = facing;
    pose->Func__Add_Sequences(made);
    return made;
  };
  // walkNone faces the same way as walkX but gets no tracks, which separates a sequence's shared
  // tracks from its own. The order of creation matters, because the expected lists follow the
  // order of the tile's poses and their sequences.
  const StrongPtr<SpriteSequence> walkX = sequence(walk, kFacingX), walkY = sequence(walk, kFacingY),
                                  walkNone = sequence(walk, kFacingX), idleX = sequence(idle, kFacingX),
                                  idleY = sequence(idle, kFacingY), idle5 = sequence(idle, TurnAboutZ(5.f)),
                                  idle10 = sequence(idle, TurnAboutZ(10.f));
  NamedTracks tracks;
  const StrongPtr<SpriteSequenceTrack> head = tracks.Add(walkX, "head");
  tracks.Add(walkX, "follower")->m_EditorChainPrevious = head;
  {
    // The block ends the life of this track while the orphan still refers to it. The link does not
    // keep it alive, so the orphan counts as a chain head below.
    StrongPtr<SpriteSequenceTrack> gone = SpriteSequenceTrack::Func__New();
    tracks.Add(walkX, "orphan")->m_EditorChainPrevious = gone;
  }
  tracks.Add(walkY, "walkY.none");
  tracks.Add(walkY, "walkY.poses", kAllPoses);
  tracks.Add(walkY, "walkY.orientations", kAllOrientations);
  tracks.Add(walkY, "walkY.both", kBoth);
  tracks.Add(idleX, "idleX.poses", kAllPoses);
  tracks.Add(idleX, "idleX.orientations", kAllOrientations);
  tracks.Add(idleX, "idleX.both", kBoth);
  tracks.Add(idleY, "idleY.poses", kAllPoses);
  // 5 degrees off is a fast difference below one degree's worth; 10 is not.
  tracks.Add(idle5, "idle5.poses", kAllPoses);
  tracks.Add(idle10, "idle10.poses", kAllPoses);

  // walkY.poses is left out because it faces another way, idleX.orientations because it stays
  // within the idle pose, and walkY.none because it is not shared. idle10.poses faces too far away
  // to count as the same facing.
  EXPECT_EQ(tracks.List(walkX->Func_GetAllTracks(false)),
            "head follower orphan walkY.orientations walkY.both idleX.poses idleX.both idle5.poses");
  // Chain heads only: a track after a live one is left out.
  EXPECT_EQ(tracks.List(walkX->Func_GetAllTracks(true)),
            "head orphan walkY.orientations walkY.both idleX.poses idleX.both idle5.poses");
  // A sequence without tracks of its own still gets the shared ones.
  EXPECT_EQ(tracks.List(walkNone->Func_GetAllTracks(false)),
            "walkY.orientations walkY.both idleX.poses idleX.both idle5.poses");
  // The sequence's own track comes last here: the list follows the tile's order and does not put
  // own tracks first. For walkX they lead only because it is the first sequence of the first pose.
  EXPECT_EQ(tracks.List(idleY->Func_GetAllTracks(false)),
            "walkY.poses walkY.both idleX.orientations idleX.both idleY.poses");
}

TEST_F(GameSpriteTrack, BrokenLinksGiveNoResultInsteadOfAStop) {
  StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
  // A marker that is neither the lone track's key value (1,1,1) nor the zero fallback, so any
  // write to the key would show.
  key->m_Position = Vector3(9.f, 9.f, 9.f);
  StrongPtr<SpriteSequenceTrack> lone = SpriteSequenceTrack::Func__New();
  lone->m_KeysPosition = {At(0.f, Vector3(1.f, 1.f, 1.f))};
  LogCapture log;
  // A track outside a sequence: the key stays as it was; no index.
  lone->Func_GetKeyframe(key, 1.f);
  EXPECT_EQ(Text(key->m_Position), "9,9,9");
  EXPECT_EQ(lone->Get_Index(), -1);
  EXPECT_EQ(SpriteSequence::Func__New()->Get_Index(), -1);
  EXPECT_EQ(SpritePose::Func__New()->Get_Index(), -1);
  // A sequence outside a pose, or in a pose outside a tile: no tracks.
  StrongPtr<SpriteSequence> loose = SpriteSequence::Func__New();
  loose->Func__Add_Tracks(lone);
  // Even the sequence's own track is missing from the result, because gathering goes through the
  // tile and gives nothing when the tile cannot be reached.
  EXPECT_TRUE(loose->Func_GetAllTracks(false).empty());
  StrongPtr<SpritePose> untiled = SpritePose::Func__New();
  untiled->Func__Add_Sequences(loose);
  EXPECT_TRUE(loose->Func_GetAllTracks(false).empty());
  // A sequence outside a pose plays with duration 0: times unrepeated.
  Chain chain;
  chain.pose->m_SequenceDuration = 2.f;
  chain.track->m_KeysPosition = {At(-8.f, Vector3(-8.f, 0.f, 0.f)), At(8.f, Vector3(8.f, 0.f, 0.f))};
  chain.sequence->m_Parent = nullptr;
  // The pose's duration is 2, which would bring time 5 to another value if it were used. Unlike
  // the lone track above, this one still has its sequence, so the key is evaluated.
  chain.track->Func_GetKeyframe(key, 5.f);
  EXPECT_EQ(key->m_Position.m_X, 5.f);
  // A pose outside a tile tries no mirrors.
  Facings facings({kFacingX, kFacingY});
  facings.tile->m_DirectionFlip = Root::Enum_Axes::E_X;
  facings.pose->m_Parent = nullptr;
  // With the tile linked, the mirror along X would choose sequence 0 for this direction. Without
  // it the nearest unmirrored sequence, index 1, is the result.
  EXPECT_EQ(facings.Chosen(facings.pose->Func_FindClosestSequence(kFacingBack)), 1);
  // The capture has been open since before the first call, so none of the broken links above may
  // log a message.
  EXPECT_EQ(log.Count(), 0u) << ::testing::PrintToString(log.Messages());
}

// A reader leaves the slot of an element it cannot make empty: such slots
// are passed over, never followed.
TEST_F(GameSpriteTrack, EmptySlotsOfAStoredTreeArePassedOver) {
  Facings facings({kFacingX, kFacingY});
  // The insertion moves the real sequences to indices 1 and 2, so the sequence facing +X is
  // expected at 1 further down.
  facings.pose->m_Sequences.insertat(0, StrongPtr<SpriteSequence>());
  const StrongPtr<SpriteSequence> own = facings.pose->m_Sequences[1];
  own->m_Tracks.insertat(0, StrongPtr<SpriteSequenceTrack>());
  facings.tile->m_Poses.push_back(StrongPtr<SpritePose>());
  EXPECT_EQ(facings.Chosen(facings.pose->Func_FindClosestSequence(kFacingX)), 1);
  // Gathering walks the tile's poses, their sequences and their tracks, so this one call meets the
  // three kinds of empty slot set up above.
  const TAV::Array<StrongPtr<SpriteSequenceTrack>> tracks = own->Func_GetAllTracks(false);
  // The size has to hold before the first element is read. The sequence facing +Y has a track too,
  // but it is not shared and stays out.
  ASSERT_EQ(tracks.size(), 1);
  EXPECT_EQ(tracks[0].Ptr(), own->m_Tracks[1].Ptr());
  EXPECT_FALSE(facings.pose->Get_Empty());
}

TEST_F(GameSpriteTrack, IndexIsThePlaceInTheParentsArrayAndEmptyMeansNoTrack) {
  Chain chain;
  StrongPtr<SpritePose> second = SpritePose::Func__New();
  StrongPtr<SpriteSequence> trackless = SpriteSequence::Func__New();
  chain.tile->Func__Add_Poses(second);
  second->Func__Add_Sequences(trackless);
  chain.sequence->Func__Add_Tracks(SpriteSequenceTrack::Func__New());
  EXPECT_EQ(chain.pose->Get_Index(), 0);
  EXPECT_EQ(second->Get_Index(), 1);
  EXPECT_EQ(chain.sequence->Get_Index(), 0);
  EXPECT_EQ(chain.sequence->m_Tracks[1]->Get_Index(), 1);
  EXPECT_FALSE(chain.pose->Get_Empty());
  // This pose has a sequence, but one without tracks, so having sequences is not enough to count
  // as filled.
  EXPECT_TRUE(second->Get_Empty());
  EXPECT_TRUE(trackless->Get_Empty());
  EXPECT_TRUE(SpritePose::Func__New()->Get_Empty());
  // A parent that no longer holds the child.
  chain.tile->m_Poses.remove(1);
  // The index was 1 a moment ago. It is looked up in the parent's array on each call and not
  // stored in the child, so it becomes -1 once the array no longer holds the pose.
  EXPECT_EQ(second->Get_Index(), -1);
}

TEST_F(GameSpriteTrack, TracksCompareKeyArraysOfDefaultKeysEqualToEmptyOnes) {
  using Position = Game::SpriteSequenceKeyPosition;
  using Scale = Game::SpriteSequenceKeyScale;
  using Orientation = Game::SpriteSequenceKeyOrientation;
  using Color = Game::SpriteSequenceKeyColor;
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one turns a new track into the variant to compare.
    void (*change)(SpriteSequenceTrack&);
    bool equal;
  };
  // A default key has time 0 and its type's default value, and an array of only such keys equals
  // an empty one whatever its length. One key with another time or value makes the arrays differ.
  // A zero scale at time 0 is such a value, since the default scale is one.
  const Row rows[] = {
      {"a default position key", [](SpriteSequenceTrack& t) { t.m_KeysPosition = {Position()}; }, true},
      {"two default position keys", [](SpriteSequenceTrack& t) { t.m_KeysPosition = {Position(), Position()}; }, true},
      {"default scale, orientation and colour keys",
       [](SpriteSequenceTrack& t) {
         t.m_KeysScale = {Scale()};
         t.m_KeysOrientation = {Orientation()};
         t.m_KeysColor = {Color()};
       },
       true},
      {"a default value at another time", [](SpriteSequenceTrack& t) { t.m_KeysPosition = {At(1.f, Vector3())}; },
       false},
      {"another value at time 0",
       [](SpriteSequenceTrack& t) { t.m_KeysScale = {Key<Scale>(0.f, Vector3(0.f, 0.f, 0.f))}; }, false},
      {"a default key beside another", [](SpriteSequenceTrack& t) { t.m_KeysPosition = {Position(), At(1.f, Vector3())}; },
       false},
      {"another render layer", [](SpriteSequenceTrack& t) { t.m_RenderLayer = 2; }, false},
      {"editor links are not compared",
       [](SpriteSequenceTrack& t) { t.m_EditorTimelineArea = Root::Rect(1.f, 2.f, 3.f, 4.f); }, true},
  };
  for (const Row& row : rows) {
    StrongPtr<SpriteSequenceTrack> plain = SpriteSequenceTrack::Func__New(), changed = SpriteSequenceTrack::Func__New();
    row.change(*changed);
    // Compared in both directions, since the rule for default keys has to hold whichever side has
    // the empty array.
    EXPECT_EQ(*plain == *changed, row.equal) << row.what;
    EXPECT_EQ(*changed == *plain, row.equal) << row.what;
  }
}

TEST_F(GameSpriteTrack, APoseCloneOwnsClonesOfItsSequencesAndTracksAndSharesItsShapes) {
  Chain chain;
  chain.track->m_KeysPosition = {At(1.f, Vector3(1.f, 2.f, 3.f))};
  chain.track->m_RenderLayer = 3;
  // A second sequence without tracks, so that the clone has to copy more than the first element
  // and keep the order.
  chain.pose->Func__Add_Sequences(SpriteSequence::Func__New());
  chain.pose->m_PhysicsShapes.push_back(Game::ShapeBox::Func__New());
  const StrongPtr<SpritePose> clone = chain.pose->Func__Clone();
  ASSERT_EQ(clone->m_Sequences.size(), 2);
  // The clone refers to the same tile as its parent, while its sequences below have to name the
  // clone and not the original pose. Otherwise lookups through m_Parent would lead back into the
  // original.
  EXPECT_EQ(clone->m_Parent.lock().Ptr(), chain.tile.Ptr());
  EXPECT_EQ(clone->m_PhysicsShapes[0].Ptr(), chain.pose->m_PhysicsShapes[0].Ptr());
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(clone->m_Sequences[i].Ptr(), chain.pose->m_Sequences[i].Ptr());
    EXPECT_EQ(clone->m_Sequences[i]->m_Parent.lock().Ptr(), clone.Ptr());
  }
  const StrongPtr<SpriteSequenceTrack>& track = clone->m_Sequences[0]->m_Tracks[0];
  EXPECT_NE(track.Ptr(), chain.track.Ptr());
  EXPECT_EQ(track->m_Parent.lock().Ptr(), clone->m_Sequences[0].Ptr());
  // Different objects with equal content: the comparison covers the position key and the render
  // layer set above.
  EXPECT_TRUE(*track == *chain.track);
  EXPECT_EQ(track->Get_Index(), 0);
  // A sequence clone alone owns clones of its tracks.
  const StrongPtr<SpriteSequence> sequence = chain.sequence->Func__Clone();
  EXPECT_NE(sequence->m_Tracks[0].Ptr(), chain.track.Ptr());
  EXPECT_EQ(sequence->m_Tracks[0]->m_Parent.lock().Ptr(), sequence.Ptr());
  EXPECT_EQ(Keys(*sequence->m_Tracks[0]), "P 1.0:(1,2,3)| S | O | C ");
  // Overwriting shares the other's sequences.
  StrongPtr<SpritePose> overwritten = SpritePose::Func__New();
  overwritten->Overwrite(chain.pose);
  // Unlike a clone, the overwritten pose holds the very same sequence objects, so a change to a
  // sequence through one pose is visible through the other.
  EXPECT_EQ(overwritten->m_Sequences[0].Ptr(), chain.sequence.Ptr());
}

TEST_F(GameSpriteTrack, AnEvaluationAllocatesNothing) {
  Chain chain;
  // The time 5.5 used below lies past this duration, so the repeating step is part of what is
  // measured.
  chain.pose->m_SequenceDuration = 4.f;
  // The four arrays get keys at times 0 to 3, so a time between two keys runs the blend of each
  // value type.
  for (int i = 0; i < 4; ++i) {
    const float t = static_cast<float>(i);
    chain.track->m_KeysPosition.push_back(At(t, Vector3(t, 0.f, 0.f)));
    chain.track->m_KeysScale.push_back(Key<Game::SpriteSequenceKeyScale>(t, Vector3(1.f, t, 1.f)));
    chain.track->m_KeysOrientation.push_back(Key<Game::SpriteSequenceKeyOrientation>(t, TurnAboutZ(10.f * t)));
    chain.track->m_KeysColor.push_back(Key<Game::SpriteSequenceKeyColor>(t, ColorHDR(t / 4.f, 1.f, 1.f, 1.f)));
  }
  StrongPtr<SpriteSequenceKey> key = SpriteSequenceKey::Func__New();
  StrongPtr<SpriteSequenceTrack> keyless = SpriteSequenceTrack::Func__New();
  // The track without keys covers the fallback values. It is created and added before counting
  // starts, since building objects and arrays may allocate.
  chain.sequence->Func__Add_Tracks(keyless);
  size_t allocations = 0;
  {
    AllocationCount count;
    SpriteSequenceTrack::EvaluateKeys(chain.data.Ptr(), chain.pose.Ptr(), *chain.track, *key, 5.5f);
    SpriteSequenceTrack::EvaluateKeys(chain.data.Ptr(), chain.pose.Ptr(), *keyless, *key, 5.5f);
    chain.track->Func_GetKeyframe(key, 2.5f);
    // Read while the counter still exists and before any check runs, because the checks and the
    // text they build may allocate themselves.
    allocations = count.Count();
  }
  EXPECT_EQ(allocations, 0u);
  // The last call writes last, so the key shows time 2.5, halfway between the keys at 2 and 3.
  // This confirms that the measured calls did evaluate the track.
  EXPECT_EQ(Text(key->m_Position), "2.5,0,0");
}

}  // namespace
}  // namespace tavtest
