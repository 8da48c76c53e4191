// The sample content's sounds measured as the game decodes them from the built archive: each in
// its table's format, never at full scale, without DC or a click at its ends, loops without a jump
// at the seam, effects even in loudness with music and ambients under them, no two cues of
// different families the same sound, and a busy moment's mix short of full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/FenOggVorbis.h"
#include "devices/sound/SoundMixer.h"

namespace {

// Reads the sound table from the sources, turns each name into an item path and decodes that item
// from the archive once for the whole suite. The tests then share the decoded samples, held as
// 16-bit values for peaks and mixing and as floats for level, seam and likeness sums. A sound that
// cannot be fetched is left out of the map: the first test reports it, and the level, loop and
// likeness tests pass over it. The last test feeds the 16-bit samples to the real mixer block by
// block.
const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kTable = ARDV_SOURCE_DIR "/content/sounds.tsv";

struct Line {
  std::string name, format, family, recipe;
  // These defaults hold where the table has "-": 8 bits, mono, 11025 Hz.
  int bits = 8, channels = 1, rate = 11025;
  // rfind with position 0 matches only at the start, so this asks whether the recipe begins with
  // one of the three words.
  bool Loop() const {
    return recipe.rfind("loop", 0) == 0 || recipe.rfind("ambient", 0) == 0 || recipe.rfind("score", 0) == 0;
  }
  bool Effect() const { return family != "music" && family != "ambient"; }
};

// Takes tab-separated lines of exactly seven fields and passes over comments, blank lines and
// other counts. The third field is not used here. An empty last field is not produced by getline,
// so such a line has six and is dropped.
std::vector<Line> Table() {
  std::ifstream in(kTable);
  std::vector<Line> out;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(text);
    for (std::string one; std::getline(fields, one, '\t');) f.push_back(one);
    if (f.size() != 7) continue;
    Line l;
    l.name = f[0];
    l.format = f[1] == "-" ? "WAV" : f[1];
    if (f[3] != "-") l.bits = std::stoi(f[3]);
    // The decoder's output is stored as 16-bit, so an OGG line expects 16 whatever its bits column
    // says.
    if (l.format == "OGG") l.bits = 16;
    if (f[4] != "-") l.channels = std::stoi(f[4]);
    if (f[5] != "-") l.rate = std::stoi(f[5]);
    l.family = f[6].substr(0, f[6].find(':'));
    // The last field has the form "family: recipe", and + 2 steps over the colon and one space:
    // "job: loop 2" gives family "job" and recipe "loop 2".
    l.recipe = f[6].substr(f[6].find(':') + 2);
    out.push_back(l);
  }
  return out;
}

// "GAME_HOUSE_SOLD" -> "game/sounds/house/sold.wav"; ambients and music lie in their own folders.
std::string ItemPath(const Line& l) {
  std::string path;
  std::stringstream parts(l.name);
  std::vector<std::string> p;
  for (std::string one; std::getline(parts, one, '_');) p.push_back(one);
  path = p[0];
  // Other names get a sounds folder after their first part, so GAME_LEVELPASS becomes
  // game/sounds/levelpass.wav, while AMBIENTS_RAIN stays directly under ambients.
  if (p[0] != "AMBIENTS" && p[0] != "MUSIC") path += "/SOUNDS";
  for (size_t i = 1; i < p.size(); ++i) path += "/" + p[i];
  path += "." + l.format;
  // Lower-cases the extension as well. The unsigned char parameter matters because tolower is
  // undefined for negative values.
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return path;
}

// Both vectors hold the same samples in the same order, one value per channel in each frame. A
// sound that failed to decode keeps zero channels and empty vectors.
struct Pcm {
  int channels = 0, bits = 0, rate = 0;
  std::vector<float> samples;  // interleaved, -1..1
  std::vector<int16_t> raw16;  // as the mixer reads them, 16-bit
  // Zero channels give zero frames instead of a division by zero.
  size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
  // The mean of the channels, so the result stays in -1..1; needs a frame below Frames().
  float Mono(size_t frame) const {
    float v = 0;
    for (int c = 0; c < channels; ++c) v += samples[frame * size_t(channels) + size_t(c)];
    return v / float(channels);
  }
};

// The floor keeps silence finite at -180 dB, where log10(0) would be minus infinity. Half of full
// scale gives about -6 dB.
double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

class SampleSoundLevels : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, as decoding the whole table for each test would be slow.
  // Both containers are created before the first ASSERT, so the pointers are valid even if the
  // archive does not open.
  static void SetUpTestSuite() {
    lines = new std::vector<Line>(Table());
    pcm = new std::map<std::string, Pcm>;
    CRezMgr mgr;
    ASSERT_TRUE(mgr.Open(kArchive.c_str(), true, false));
    CFenRezWrapRezMgr rez;
    rez.Init(&mgr);
    for (const Line& l : *lines) {
      void* data = nullptr;
      LONG size = -1;
      if (!rez.Get(ItemPath(l).c_str(), &data, &size, nullptr, nullptr)) continue;
      Pcm p;
      const BYTE* bytes = static_cast<const BYTE*>(data);
      if (l.format == "OGG") {
        WAVEFORMATEX* format = nullptr;
        BYTE* samples = nullptr;
        DWORD got = 0;
        if (FenDecodeOggFromMemToMem(bytes, DWORD(size), &format, &samples, &got, FENOGG_NO_HALVING, 0) == FENOGG_OK) {
          p.channels = format->nChannels, p.bits = 16, p.rate = int(format->nSamplesPerSec);
          // got counts bytes, hence half as many 16-bit samples.
          p.raw16.assign(reinterpret_cast<int16_t*>(samples), reinterpret_cast<int16_t*>(samples) + got / 2);
          // The decoder's format and sample buffers are the caller's to free, one as a single
          // object and the other as an array.
          delete format;
          delete[] samples;
        }
      } else {
        WAVEFORMATEX format{};
        const BYTE* samples = nullptr;
        DWORD got = 0;
        if (CDirectSoundMgr::GetWaveData(bytes, DWORD(size), &format, &samples, &got)) {
          p.channels = format.nChannels, p.bits = format.wBitsPerSample, p.rate = int(format.nSamplesPerSec);
          // 8-bit WAV samples are unsigned with silence at 128, so they are centred and widened: 0
          // becomes -32768, 128 becomes 0 and 255 becomes 32512.
          if (p.bits == 8)
            for (DWORD i = 0; i < got; ++i) p.raw16.push_back(int16_t((int(samples[i]) - 128) * 256));
          else
            p.raw16.assign(reinterpret_cast<const int16_t*>(samples), reinterpret_cast<const int16_t*>(samples) + got / 2);
        }
      }
      for (int16_t v : p.raw16) p.samples.push_back(float(v) / 32768.0f);
      // Freed only after the samples have been copied out, since the WAV branch reads through
      // pointers it does not own.
      delete[] static_cast<BYTE*>(data);
      (*pcm)[l.name] = std::move(p);
    }
  }
  static void TearDownTestSuite() {
    delete lines;
    delete pcm;
  }
  // Filled once in SetUpTestSuite and only read by the tests, so their order does not matter.
  static std::vector<Line>* lines;
  static std::map<std::string, Pcm>* pcm;
};
std::vector<Line>* SampleSoundLevels::lines = nullptr;
std::map<std::string, Pcm>* SampleSoundLevels::pcm = nullptr;

// The loudest 100 ms (the whole of a shorter sound), in dB of full scale.
double ShortTerm(const Pcm& p) {
  // The window is counted in interleaved samples: at 44100 Hz stereo it is 4410 * 2 = 8820. It is
  // cut to the sound's length so that a short sound still fills it once.
  const size_t window = std::min(p.samples.size(), std::max<size_t>(1, size_t(p.rate) / 10) * size_t(p.channels));
  double sum = 0, best = 0;
  for (size_t i = 0; i < p.samples.size(); ++i) {
    // A running sum of squares: each step adds the new sample and takes off the one that left the
    // window, so the cost does not grow with the window. Only full windows count towards the best.
    sum += double(p.samples[i]) * p.samples[i];
    if (i >= window) sum -= double(p.samples[i - window]) * p.samples[i - window];
    if (i + 1 >= window) best = std::max(best, sum / double(window));
  }
  return Db(std::sqrt(best));
}
double Rms(const Pcm& p) {
  double sum = 0;
  for (float v : p.samples) sum += double(v) * v;
  // The level over the whole length; the divisor is at least 1, so an empty sound gives the -180
  // dB floor.
  return Db(std::sqrt(sum / double(std::max<size_t>(1, p.samples.size()))));
}

TEST_F(SampleSoundLevels, EverySoundIsThereInItsFormatNeverAtFullScaleWithoutDcOrClicks) {
  ASSERT_GT(lines->size(), 150u);
  for (const Line& l : *lines) {
    SCOPED_TRACE(l.name);
    auto it = pcm->find(l.name);
    ASSERT_NE(it, pcm->end()) << "not in the archive or not decoded";
    const Pcm& p = it->second;
    ASSERT_GT(p.Frames(), 100u);
    EXPECT_EQ(p.channels, l.channels);
    EXPECT_EQ(p.bits, l.bits);
    EXPECT_EQ(p.rate, l.rate);
    int16_t peak = 0;
    double mean = 0;
    for (int16_t v : p.raw16) peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
    for (float v : p.samples) mean += v;
    mean /= double(p.samples.size());
    // The limit is 16383, half of full scale, or about -6 dB.
    EXPECT_LT(peak, 32767 / 2) << "peaks above -6 dBFS";
    EXPECT_LT(std::fabs(mean), 0.005) << "DC offset";
    if (!l.Loop()) {
      // A one-shot starts and ends at rest: no click at either end.
      for (int c = 0; c < p.channels; ++c) {
        EXPECT_LT(std::fabs(p.samples[size_t(c)]), 0.02) << "starts with a click";
        // The last frame starts one channel count before the end: with 1000 stereo samples these
        // are indexes 998 and 999.
        EXPECT_LT(std::fabs(p.samples[p.samples.size() - size_t(p.channels) + size_t(c)]), 0.02) << "ends with a click";
      }
    }
  }
}

TEST_F(SampleSoundLevels, LoopsRunOnOverTheirSeamWithoutAJump) {
  int loops = 0;
  for (const Line& l : *lines) {
    if (!l.Loop() || !pcm->count(l.name)) continue;
    SCOPED_TRACE(l.name);
    ++loops;
    const Pcm& p = pcm->at(l.name);
    const size_t frames = p.Frames();
    for (int c = 0; c < p.channels; ++c) {
      auto at = [&](size_t f) { return p.samples[f * size_t(p.channels) + size_t(c)]; };
      // The step from the last frame to the first is no bigger than the steps inside the sound.
      std::vector<float> steps;
      for (size_t f = 1; f < frames; ++f) steps.push_back(std::fabs(at(f) - at(f - 1)));
      // Picks the step that 99.9 percent of the others do not exceed, without a full sort: of
      // 10000 steps, the one at index 9990. Using this instead of the largest keeps a few sharp
      // steps inside the sound from excusing a jump at the seam.
      std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
      const float usual = steps[steps.size() * 999 / 1000];
      // The allowance of two 16-bit units lets very quiet or flat loops pass despite rounding.
      EXPECT_LE(std::fabs(at(0) - at(frames - 1)), usual + 2.0f / 32768)
          << "a jump at the seam: " << at(frames - 1) << " to " << at(0) << ", usual steps " << usual;
    }
  }
  EXPECT_GE(loops, 16 + 12) << "the ten tracks, six ambients and the job loops";
}

TEST_F(SampleSoundLevels, EffectsAreEvenAndMusicAndAmbientsSitUnderThem) {
  std::vector<double> effects;
  for (const Line& l : *lines) {
    if (!pcm->count(l.name)) continue;
    SCOPED_TRACE(l.name);
    const Pcm& p = pcm->at(l.name);
    if (l.family == "music") {
      const double seconds = double(p.Frames()) / p.rate;
      EXPECT_GE(seconds, 60.0);
      EXPECT_LE(seconds, 120.0);
      EXPECT_EQ(p.channels, 2);
      EXPECT_LE(Rms(p), -22.0);
      EXPECT_GE(Rms(p), -36.0) << "heard at all";
    } else if (l.family == "ambient") {
      EXPECT_LE(Rms(p), -29.0);
      EXPECT_GE(Rms(p), -42.0);
    } else {
      // Effects are judged by their loudest tenth of a second, because a long fading tail would
      // pull down an average over the whole sound; music and ambients are averaged over their full
      // length.
      const double loud = ShortTerm(p);
      effects.push_back(loud);
      // Interface clicks are soft; every other effect sits within a few dB of -18 dBFS.
      if (l.family == "click") {
        EXPECT_LE(loud, -19.0);
        EXPECT_GE(loud, -30.0);
      } else {
        EXPECT_LE(loud, -15.0);
        EXPECT_GE(loud, -24.0);
      }
    }
  }
  ASSERT_GT(effects.size(), 150u);
}

TEST_F(SampleSoundLevels, NoTwoCuesOfDifferentFamiliesAreTheSameSound) {
  // Half a second of each effect, mono at 11025 Hz, compared sample by sample.
  struct Print {
    std::string name, family;
    std::vector<float> head;
    // The whole sound's length counted at 11025 Hz, not the length of head.
    size_t frames;
  };
  std::vector<Print> prints;
  for (const Line& l : *lines) {
    if (!l.Effect() || !pcm->count(l.name)) continue;
    const Pcm& p = pcm->at(l.name);
    Print print{l.name, l.family, {}, p.Frames() * 11025 / size_t(p.rate)};
    // Brings the rates together by picking frames without filtering: at 44100 Hz, print frame f is
    // source frame 4 * f. 5512 frames are half a second.
    for (size_t f = 0; f < std::min<size_t>(print.frames, 5512); ++f) print.head.push_back(p.Mono(f * size_t(p.rate) / 11025));
    prints.push_back(std::move(print));
  }
  for (size_t i = 0; i < prints.size(); ++i)
    for (size_t j = i + 1; j < prints.size(); ++j) {
      const Print &a = prints[i], &b = prints[j];
      if (a.family == b.family) continue;
      const size_t n = std::min(a.head.size(), b.head.size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t k = 0; k < n; ++k) ab += a.head[k] * b.head[k], aa += a.head[k] * a.head[k], bb += b.head[k] * b.head[k];
      // Normalised correlation, from -1 to 1, so the same sound at another volume still scores 1.
      // The small floor avoids dividing by zero when one of the two is silent.
      const double likeness = ab / std::sqrt(std::max(aa * bb, 1e-12));
      // Lengths count as the same when the longer is under 21/20 of the shorter: 1000 frames match
      // up to 1049. Both conditions must hold, so sounds that share only their opening pass.
      const bool sameLength = std::max(a.frames, b.frames) < std::min(a.frames, b.frames) * 21 / 20;
      EXPECT_FALSE(likeness > 0.9 && sameLength) << a.name << " (" << a.family << ") sounds like " << b.name << " ("
                                                 << b.family << ")";
    }
}

TEST_F(SampleSoundLevels, ABusyMomentAtFullVolumesStaysShortOfFullScale) {
  // Music, an ambient, a job loop and four effects at once, as the device mixes them at the
  // default volumes (100 percent: unity level), with the effects starting close together.
  CSoundMixer mixer(44100, 16);
  struct Play {
    const char* name;
    // Start time in seconds from the beginning of the mix.
    double at;
    bool loop;
  } plays[] = {
      {"MUSIC_PLAY7", 0, true},           {"AMBIENTS_RAIN", 0, true},          {"GAME_HOUSE_CONSTRUCT", 0, true},
      {"GAME_HOUSE_SOLD", 0.5, false},    {"GAME_BAR_GOALCHECK", 0.55, false}, {"GAME_HOUSE_COLLECTRENT1", 0.6, false},
      {"GAME_LEVELPASS", 0.7, false},
  };
  std::vector<std::pair<MixChannel*, const Play*>> channels;
  for (const Play& play : plays) {
    ASSERT_TRUE(pcm->count(play.name)) << play.name;
    // Keeps a pointer into plays, which outlives the list.
    channels.push_back({mixer.NewChannel(nullptr), &play});
  }
  std::vector<int16_t> out;
  const size_t block = 441;  // 10 ms
  int16_t peak = 0;
  // 300 blocks of 10 ms make three seconds, enough for the last effect, at 0.7, to start and be
  // heard over the others.
  for (size_t b = 0; b < 300; ++b) {
    const double now = double(b) / 100.0;
    for (auto& [channel, play] : channels) {
      const Pcm& p = pcm->at(play->name);
      // Blocks are 0.01 s apart, so a tolerance of half that picks one block per start time
      // without comparing doubles exactly. A loop is started again at the first block that finds
      // its channel idle.
      if (std::fabs(now - play->at) < 0.005 || (play->loop && !mixer.IsBusy(channel))) {
        // The mixer is handed a pointer to the suite's samples, which stay in place for the whole
        // mix. 8-bit sounds were widened on loading, so 16 bits is right for each. The rate is
        // widened before the shift because 44100 << 16 is 2890137600, too large for a signed
        // 32-bit integer.
        MixSound sound{reinterpret_cast<const uint8_t*>(p.raw16.data()), uint32_t(p.Frames()), uint16_t(p.channels), 16,
                       uint64_t(p.rate) << 16};
        mixer.Start(channel, sound);
      }
    }
    // Two output channels for each of the 441 frames, cleared so that nothing of the previous
    // block is measured twice.
    out.assign(block * 2, 0);
    mixer.Pull(out.data(), block);
    // The absolute value of -32768 does not fit in 16 bits, so it is held at 32767, which the
    // check below counts as full scale.
    for (int16_t v : out) peak = std::max<int16_t>(peak, int16_t(std::min(32767, std::abs(int(v)))));
  }
  EXPECT_LT(peak, 32767) << "the mix reached full scale";
  // Guards the check above, which a silent mix would pass as well.
  EXPECT_GT(peak, 3000) << "the mix was heard";
}

}  // namespace
