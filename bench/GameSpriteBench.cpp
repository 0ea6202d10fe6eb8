// Sprite key evaluation: 10,000 tracks of one sequence, each with four keys
// in each of its four key arrays, evaluated at one time through
// Game::SpriteSequenceTrack::EvaluateKeys into one key record, as the
// drawing of actors and tiles evaluates them every frame; beside a bare
// loop doing the same interpolation (the same repeat, walk and blends of
// the value types) over plain arrays of the same keys; and the evaluation
// of 1,000 such tracks. Prints "Game key evaluation per track vs bare
// interpolation: N.Nx" (goal: at most 2x) and "Game key evaluation per
// track, 10,000 vs 1,000 tracks: N.Nx" (goal: at most 1.2x, linear).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchTimes.h"
#include "plugins/game/sprite/Sprite.h"

namespace {

using Root::ColorHDR;
using Root::Vector3;
using Root::Vector4;
using tavbench::Measure;

constexpr int kKeys = 4;
constexpr float kDuration = 4.f;
// Between the second and the third key, after a repeat of the cycle.
constexpr float kTime = 5.5f;

// Key i of track n: times 0, 1, 2, 3; values that differ from track to track.
float KeyTime(int i) { return static_cast<float>(i); }
Vector3 KeyPosition(int n, int i) { return Vector3(static_cast<float>(n % 97), static_cast<float>(i), 0.5f * i); }
Vector3 KeyScale(int n, int i) { return Vector3(1.f + 0.1f * i, 1.f, 1.f + 0.01f * (n % 13)); }
Vector4 KeyOrientation(int, int i) {
  const float half = 0.2f * static_cast<float>(i);
  return Vector4(0.f, 0.f, std::sin(half), std::cos(half));
}
ColorHDR KeyColor(int n, int i) { return ColorHDR(0.25f * i, 1.f - 0.2f * i, static_cast<float>(n % 5) / 5.f, 1.f); }

template <class K, class V> void Append(TAV::Array<K>& keys, float time, const V& value) {
  K key;
  key.m_Time = time;
  key.m_Value = value;
  keys.push_back(key);
}

// One sequence of `count` tracks in a pose of a tile of a sprite data.
struct Tracks {
  explicit Tracks(int count) {
    data = Game::SpriteData::Func__New();
    tile = Game::SpriteTile::Func__New();
    pose = Game::SpritePose::Func__New();
    sequence = Game::SpriteSequence::Func__New();
    data->Func__Add_Tiles(tile);
    tile->Func__Add_Poses(pose);
    pose->Func__Add_Sequences(sequence);
    pose->m_SequenceDuration = kDuration;
    for (int n = 0; n < count; ++n) {
      TAV::StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      // Each array made at its size, as a reader makes it.
      track->m_KeysPosition.Reserve(kKeys);
      track->m_KeysScale.Reserve(kKeys);
      track->m_KeysOrientation.Reserve(kKeys);
      track->m_KeysColor.Reserve(kKeys);
      for (int i = 0; i < kKeys; ++i) {
        Append(track->m_KeysPosition, KeyTime(i), KeyPosition(n, i));
        Append(track->m_KeysScale, KeyTime(i), KeyScale(n, i));
        Append(track->m_KeysOrientation, KeyTime(i), KeyOrientation(n, i));
        Append(track->m_KeysColor, KeyTime(i), KeyColor(n, i));
      }
      sequence->Func__Add_Tracks(track);
    }
  }
  TAV::StrongPtr<Game::SpriteData> data;
  TAV::StrongPtr<Game::SpriteTile> tile;
  TAV::StrongPtr<Game::SpritePose> pose;
  TAV::StrongPtr<Game::SpriteSequence> sequence;
};

// What a drawing loop does with each evaluated key: here, sums it.
float Sum(const Vector3& p, const Vector3& s, const Vector4& q, const ColorHDR& c) {
  return p.m_X + s.m_Y + q.m_Z + c.m_Red;
}

template <int kTracks> void Evaluate(benchmark::State& state) {
  Tracks tracks(kTracks);
  TAV::StrongPtr<Game::SpriteSequenceKey> key = Game::SpriteSequenceKey::Func__New();
  const Game::SpriteData* data = tracks.data.Ptr();
  const Game::SpritePose* pose = tracks.pose.Ptr();
  Measure(state, kTracks == 1000 ? "tracks1000" : "tracks10000", [&] {
    float sum = 0.f;
    for (const TAV::StrongPtr<Game::SpriteSequenceTrack>& track : tracks.sequence->m_Tracks) {
      Game::SpriteSequenceTrack::EvaluateKeys(data, pose, *track, *key, kTime);
      sum += Sum(key->m_Position, key->m_Scale, key->m_Orientation, key->m_Color);
    }
    benchmark::DoNotOptimize(sum);
  });
}

// The same keys as plain arrays.
template <class V> struct BareKey {
  float time;
  V value;
};
struct BareTrack {
  BareKey<Vector3> position[kKeys];
  BareKey<Vector3> scale[kKeys];
  BareKey<Vector4> orientation[kKeys];
  BareKey<ColorHDR> color[kKeys];
};

// The interval of t among ascending keys and the fraction into it.
template <class V> const BareKey<V>* Interval(const BareKey<V> (&keys)[kKeys], float t, float& f) {
  int i = 1;
  while (i < kKeys - 1 && keys[i].time <= t) ++i;
  f = (t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
  return &keys[i - 1];
}

void Bare(benchmark::State& state) {
  std::vector<BareTrack> bare(10000);
  for (int n = 0; n < static_cast<int>(bare.size()); ++n) {
    for (int i = 0; i < kKeys; ++i) {
      bare[n].position[i] = {KeyTime(i), KeyPosition(n, i)};
      bare[n].scale[i] = {KeyTime(i), KeyScale(n, i)};
      bare[n].orientation[i] = {KeyTime(i), KeyOrientation(n, i)};
      bare[n].color[i] = {KeyTime(i), KeyColor(n, i)};
    }
  }
  Measure(state, "bare", [&] {
    float sum = 0.f;
    const float t = static_cast<float>(std::fmod(static_cast<double>(kTime), static_cast<double>(kDuration)));
    for (const BareTrack& track : bare) {
      float f = 0.f;
      const auto* p = Interval(track.position, t, f);
      const Vector3 position = Vector3::Func_Lerp(p[0].value, p[1].value, f);
      const auto* s = Interval(track.scale, t, f);
      const Vector3 scale = Vector3::Func_Lerp(s[0].value, s[1].value, f);
      const auto* q = Interval(track.orientation, t, f);
      const Vector4 orientation = Vector4::Func_Slerp(q[0].value, q[1].value, f);
      const auto* c = Interval(track.color, t, f);
      const ColorHDR color(Root::Color::Func_Lerp(Root::Color(c[0].value), Root::Color(c[1].value), f));
      sum += Sum(position, scale, orientation, color);
    }
    benchmark::DoNotOptimize(sum);
  });
}

BENCHMARK(Evaluate<10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Bare)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Evaluate<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  tavbench::PrintRatio("Game key evaluation per track vs bare interpolation", "tracks10000", "bare", "at most 2x");
  // Per track: the 10,000 run's time over 10 times the 1,000 run's.
  auto& t = tavbench::Timings();
  if (t.count("tracks1000") && t.count("tracks10000") && t["tracks1000"].seconds > 0) {
    std::printf("Game key evaluation per track, 10,000 vs 1,000 tracks: %.1fx (goal: at most 1.2x)\n",
                (t["tracks10000"].seconds / 10000.0) / (t["tracks1000"].seconds / 1000.0));
  }
  benchmark::Shutdown();
  return 0;
}
