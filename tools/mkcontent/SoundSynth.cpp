// Sounds played on FluidSynth and shaped noise, levelled and encoded (see SoundSynth.h).
#include "SoundSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Placeholder.h"

namespace {

// Makes each sound as stereo floats at one working rate, then levels and encodes it.
// SoundSynth_Make looks at the first word of the recipe and passes the line to RenderScore,
// RenderAmbient or RenderCue, which mix FluidSynth notes and hand-made shapes into one buffer.
// Levelled sets the loudness, Halved lowers the rate where the line asks for it, and Wave or
// Placeholder_OggOf writes the bytes. One synthesiser serves all calls and is reset for each
// render, so two calls must not overlap. A fault in a recipe or score comes back as an error text
// with an empty result.
constexpr int kRate = 22050;  // everything is played at this rate; 11025 Hz lines are halved after
constexpr double kPi = 3.14159265358979323846;

std::string g_contentDir = ".";

// Both sides have the same length, and Size reads just the left one, so resize them together. New
// frames are zero, which the renderers need because they add to what is there.
struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n = 0) : l(n), r(n) {}
  size_t Size() const { return l.size(); }
  void Resize(size_t n) {
    l.resize(n);
    r.resize(n);
  }
};

// ---------------------------------------------------------------------------------------------
// The synthesiser: one FluidSynth with the General MIDI SoundFont, loaded once.

struct Event {
  // May be negative: RenderScore places events before 0 that lead into the start of the output.
  double time;  // seconds
  int order;    // keeps events at one time in the order they were made
  enum Kind { NoteOn, NoteOff, Program, Control } kind;
  // What a and b hold goes by the kind: key and velocity for NoteOn, the key for NoteOff, the
  // program number for Program, controller and value for Control.
  int channel, a, b;
};

class Synth {
 public:
  bool Start(std::string& error) {
    if (m_synth) return true;
    m_settings = new_fluid_settings();
    // Must equal kRate, because Render turns times into frame counts with it. The settings are
    // filled in before new_fluid_synth, which reads them when it builds the synthesiser.
    fluid_settings_setnum(m_settings, "synth.sample-rate", kRate);
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    fluid_settings_setint(m_settings, "synth.polyphony", 256);
    fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    // The reverb unit is on for the whole synthesiser, but how much a channel sends to it is set
    // by controller 91, which Render puts to 0 at the start.
    fluid_settings_setint(m_settings, "synth.reverb.active", 1);
    fluid_settings_setnum(m_settings, "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(m_settings, "synth.reverb.damp", 0.45);
    fluid_settings_setnum(m_settings, "synth.reverb.width", 0.8);
    fluid_settings_setnum(m_settings, "synth.reverb.level", 0.6);
    fluid_settings_setnum(m_settings, "synth.gain", 0.4);
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, ARDV_SOUNDFONT, 1) == FLUID_FAILED) {
      error = "cannot load the SoundFont " ARDV_SOUNDFONT " (Debian's fluid-soundfont-gm)";
      return false;
    }
    return true;
  }
  // The synthesiser goes first, since it was built on the settings. Both are null if no sound was
  // ever made.
  ~Synth() {
    if (m_synth) delete_fluid_synth(m_synth);
    if (m_settings) delete_fluid_settings(m_settings);
  }

  // Plays the events from a silent, reset synthesiser into out, added to what is there, from
  // `from` seconds on (events before it still sound into it).
  void Render(std::vector<Event> events, double from, Stereo& out) {
    // Clears notes, programs and controllers of the last render, so each list of events has to
    // bring its own program changes. The reverb sends are set after it because the reset would
    // undo them.
    fluid_synth_system_reset(m_synth);
    for (int ch = 0; ch < 16; ++ch) {
      fluid_synth_cc(m_synth, ch, 91, 0);  // no reverb unless an event sends some
      fluid_synth_cc(m_synth, ch, 93, 0);
    }
    // The order number settles ties. When a key is repeated with length equal to step, the old
    // note's off and the new note's on fall at the same time; the off was made first and stays
    // first, so it does not silence the new note.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
      return x.time < y.time || (x.time == y.time && x.order < y.order);
    });
    // Playing starts at the first event if that comes before `from`, else at `from` itself, so a
    // late first note still has its silence in front of it.
    const double start = std::min(from, events.empty() ? from : events.front().time);
    // Counts the lead-in and the output together. For a 2 second loop taken from its second pass
    // that is 44100 + 44100 frames.
    const long total = long(std::llround((from - start) * kRate)) + long(out.Size());
    std::vector<float> l(4096), r(4096);
    long pos = 0;
    size_t next = 0;
    const long skip = long(std::llround((from - start) * kRate));
    while (pos < total) {
      // Sends all events that are due before the next piece of audio is made. Times are rounded to
      // frames the same way here and below, so an event is neither skipped nor sent twice.
      while (next < events.size() && long(std::llround((events[next].time - start) * kRate)) <= pos) {
        const Event& e = events[next++];
        switch (e.kind) {
          case Event::NoteOn: fluid_synth_noteon(m_synth, e.channel, e.a, e.b); break;
          case Event::NoteOff: fluid_synth_noteoff(m_synth, e.channel, e.a); break;
          case Event::Program:
            // SoundFonts keep drum kits in bank 128 and the melodic instruments used here in bank
            // 0. The bank has to be chosen before the program change, which looks the program up
            // in it.
            if (e.channel == 9)
              fluid_synth_bank_select(m_synth, 9, 128);
            else
              fluid_synth_bank_select(m_synth, e.channel, 0);
            fluid_synth_program_change(m_synth, e.channel, e.a);
            break;
          case Event::Control: fluid_synth_cc(m_synth, e.channel, e.a, e.b); break;
        }
      }
      long until = total;
      if (next < events.size()) until = std::min(until, long(std::llround((events[next].time - start) * kRate)));
      // Stops at the next event's frame so that it is not sent late, and at 4096, the size of the
      // buffers. The lower bound of 1 makes sure the loop moves on.
      const int n = int(std::min<long>(std::max<long>(until - pos, 1), 4096));
      fluid_synth_write_float(m_synth, n, l.data(), 0, 1, r.data(), 0, 1);
      for (int i = 0; i < n; ++i) {
        // Frames of the lead-in get a negative place and are dropped, though they had to be played
        // for their tails. With skip = 44100, frame 44100 lands at place 0.
        const long at = pos + i - skip;
        if (at >= 0 && at < long(out.Size())) {
          out.l[size_t(at)] += l[size_t(i)];
          out.r[size_t(at)] += r[size_t(i)];
        }
      }
      pos += n;
    }
  }

 private:
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
};

// Built at the first call and kept to the end of the program, so the SoundFont is read once for a
// whole run of sounds.
Synth& TheSynth() {
  static Synth synth;
  return synth;
}

// ---------------------------------------------------------------------------------------------
// Small helpers.

bool ParseDouble(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  // from_chars ignores the locale, so the point is the decimal sign everywhere. The whole text has
  // to be used up: "1.5x", an empty text and a leading blank are refused. A refused text may still
  // have changed v, as "12x" leaves 12 there.
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end;
}
bool ParseInt(const std::string& s, int& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// "C4" -> 60, "F#5" -> 78, "Bb3" -> 58; -1 when it is not a note.
int NoteNumber(const std::string& s) {
  // Semitones above C, listed from A. Octave numbers change at C, so A4 is (4 + 1) * 12 + 9 = 69.
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
  int n = kSteps[s[0] - 'A'];
  size_t i = 1;
  if (i < s.size() && s[i] == '#') ++n, ++i;
  else if (i < s.size() && s[i] == 'b') --n, ++i;
  int octave = 0;
  // What follows the letter and its sharp or flat must be a whole octave number from 0 to 8. The
  // sharp or flat may cross the octave: Cb4 comes out as 59, the key of B3.
  if (i >= s.size() || !ParseInt(s.substr(i), octave) || octave < 0 || octave > 8) return -1;
  return (octave + 1) * 12 + n;
}

// Decibels to an amplitude factor: 0 gives 1, -20 gives 0.1 and -6 about 0.5.
double Db(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------------------------
// Shaped noise and tones, written by hand where no instrument fits.

struct Shape {
  std::string kind;
  // Start, length and step are seconds, gain is decibels and pan runs from -1 to 1. f and t are
  // frequencies in Hz, where 0 means that the kind uses its own default. The step doubles as the
  // length of one siren cycle.
  double start = 0, length = 0.5, gain = 0, f = 0, t = 0, step = 0.25, pan = 0;
  int repeats = 1;
};

// A one-pole low-pass, run along a signal.
struct OnePole {
  // Until Cut has been called, a is 0 and Run gives back the resting 0. The cut may change while a
  // signal runs, since y carries on.
  double a = 0, y = 0;
  // Maps the cut-off to the share of the gap closed per sample: 900 Hz at 22050 gives about 0.23.
  void Cut(double hz) { a = 1.0 - std::exp(-2.0 * kPi * hz / kRate); }
  double Run(double x) { return y += a * (x - y); }
};

// A resonant band-pass (state-variable filter), run twice a sample so it stays stable up to 7 kHz.
struct BandPass {
  // The state carries the ring from sample to sample. The crackle shape adds straight to band,
  // which strikes the filter like a bell.
  double low = 0, band = 0;
  double Run(double x, double hz, double q) {
    const double f = 2.0 * std::sin(kPi * std::min(hz, 7000.0) / (2.0 * kRate));
    for (int i = 0; i < 2; ++i) {
      low += f * band;
      // A larger q takes away less of the band signal, so the filter rings longer and lets a
      // narrower range through.
      const double high = x - low - band / q;
      band += f * high;
    }
    return band;
  }
};

// The top 53 bits fill a double exactly, giving values from -1 up to but not including 1. Each
// call takes one draw, so adding or removing a call shifts the noise of whatever is made after it
// from the same generator.
double Noise(ContentRandom& random) { return double(random.Next() >> 11) / double(1ull << 53) * 2.0 - 1.0; }

// The shape's mono samples, `length` seconds long.
std::vector<float> MakeShape(const Shape& s, ContentRandom& random) {
  // At least one frame, so a very short shape still gives a buffer that can be mixed.
  const size_t n = size_t(std::max(1.0, s.length * kRate));
  std::vector<float> out(n);
  OnePole lp, lp2;
  BandPass bp;
  // The phase is summed up from sample to sample. Computing it as pitch times time would make it
  // jump whenever the pitch moves.
  double phase = 0;
  const std::string& k = s.kind;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate, u = t / s.length;
    const double swell = std::sin(kPi * u);  // up and down over the length
    double v = 0;
    if (k == "noise.crash") {
      // A burst darkening as it dies, with a low boom under it.
      lp.Cut(9000.0 * std::exp(-3.0 * u) + 300.0);
      // Rises over the first 2 ms so the burst does not start with a click, then decays over the
      // length, which scales with the shape.
      const double env = std::exp(-5.0 * u) * std::min(1.0, t / 0.002);
      // The boom sinks from 55 Hz to 33 Hz by the end of the shape.
      phase += 2 * kPi * (55.0 * (1.0 - 0.4 * u)) / kRate;
      v = lp.Run(Noise(random)) * env * 1.4 + std::sin(phase) * std::exp(-7.0 * u) * 0.8;
    } else if (k == "noise.whoosh") {
      // Glides by equal ratios, which the ear hears as even. With the defaults it goes from 400 to
      // 2400 Hz and passes about 980 Hz halfway.
      const double hz = (s.f > 0 ? s.f : 400) * std::pow((s.t > 0 ? s.t : 2400) / (s.f > 0 ? s.f : 400), u);
      v = bp.Run(Noise(random), hz, 1.5) * swell * swell * 1.5;
    } else if (k == "noise.rumble") {
      lp.Cut(s.f > 0 ? s.f : 180);
      lp2.Cut(s.f > 0 ? s.f : 180);
      // Two low-passes in a row cut more steeply than one and leave little level, which the factor
      // 6 raises. The ends are faded over 50 ms.
      v = lp2.Run(lp.Run(Noise(random))) * 6.0 * std::min({1.0, t / 0.05, (s.length - t) / 0.05});
    } else if (k == "noise.crackle") {
      // Sparse snaps, each a tiny decaying burst.
      if (random.Range(0, 10000) < int((s.f > 0 ? s.f : 60) * 10000 / kRate)) bp.band += Noise(random) * 3.0;
      // With f unset, 27 of the 10001 possible draws strike the filter, which at 22050 samples a
      // second is about 60 snaps. Each one rings at 2500 Hz above a faint hiss.
      v = bp.Run(Noise(random) * 0.02, 2500, 0.8) * std::min({1.0, t / 0.01, (s.length - t) / 0.02});
    } else if (k == "noise.swish") {
      const double hz = s.f > 0 ? s.f : 3000;
      // The centre drifts from 0.8 to 1.2 times the frequency, by default 2400 to 3600 Hz, and the
      // squared swell gives soft ends.
      v = bp.Run(Noise(random), hz * (0.8 + 0.4 * u), 1.2) * swell * swell;
    } else if (k == "noise.thud") {
      // The pitch drops from 130 Hz to just under 42 Hz, most of it early on. The noise below
      // fades five times as fast as the body, so it is heard as the knock at the start.
      phase += 2 * kPi * (90.0 * std::exp(-4.0 * u) + 40.0) / kRate;
      lp.Cut(900);
      v = (std::sin(phase) + lp.Run(Noise(random)) * 0.6 * std::exp(-30.0 * u)) * std::exp(-6.0 * u) *
          std::min(1.0, t / 0.002);
    } else if (k == "tone.hum") {
      // Mains hum with its buzz: 100 Hz and its harmonics, a little noise riding on them.
      const double f0 = s.f > 0 ? s.f : 100;
      phase += 2 * kPi * f0 / kRate;
      // The harmonics come from one phase and stay locked to each other. Even ones are weakened by
      // a further 1.6, so the second has 1 / 3.2 of the first.
      for (int h = 1; h <= 9; ++h) v += std::sin(phase * h) / (h * (h % 2 ? 1.0 : 1.6));
      v = v * 0.5 * (1.0 + 0.15 * Noise(random)) * std::min({1.0, t / 0.02, (s.length - t) / 0.02});
    } else if (k == "tone.sweep") {
      const double hz = (s.f > 0 ? s.f : 800) * std::pow((s.t > 0 ? s.t : 200) / (s.f > 0 ? s.f : 800), u);
      phase += 2 * kPi * hz / kRate;
      v = (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase)) *
          std::min({1.0, t / 0.01, (s.length - t) / 0.06});
    } else if (k == "tone.siren") {
      const double lo = s.f > 0 ? s.f : 650, hi = s.t > 0 ? s.t : 950;
      // The place within one cycle, 0 to 1. The cosine below makes the pitch low at 0 and high at
      // 0.5; the default step of 0.25 s gives four cycles a second.
      const double cycle = std::fmod(t / s.step, 1.0);
      const double hz = lo + (hi - lo) * (0.5 - 0.5 * std::cos(2 * kPi * cycle));
      phase += 2 * kPi * hz / kRate;
      v = (std::sin(phase) + 0.25 * std::sin(3 * phase)) * std::min({1.0, t / 0.02, (s.length - t) / 0.02});
    } else if (k == "tone.beep") {
      const double f0 = s.f > 0 ? s.f : 1000;
      phase += 2 * kPi * f0 / kRate;
      // Odd harmonics at 1, 1/3, 1/5 and 1/7 are the start of a square wave, which gives the beep
      // its hollow edge.
      for (int h = 1; h <= 7; h += 2) v += std::sin(phase * h) / h;
      v *= 0.8 * std::min({1.0, t / 0.004, (s.length - t) / 0.004});
    } else if (k == "tone.chirp") {
      const double lo = s.f > 0 ? s.f : 2500, hi = s.t > 0 ? s.t : 4500;
      // Leaves from lo, reaches hi in the middle and comes back to lo. With hi below lo the chirp
      // dips instead, as one of the country birds does.
      const double hz = lo + (hi - lo) * std::sin(kPi * u);
      phase += 2 * kPi * hz / kRate;
      v = std::sin(phase) * swell;
    } else if (k == "tone.zap") {
      // Falls to about a twentieth of where it began, from 2000 Hz to near 100.
      const double hz = (s.f > 0 ? s.f : 2000) * std::exp(-3.0 * u);
      phase += 2 * kPi * hz / kRate;
      v = (0.7 * (std::sin(phase) > 0 ? 1.0 : -1.0) * 0.5 + 0.5 * Noise(random)) * std::exp(-4.0 * u) *
          std::min(1.0, t / 0.002);
      v = lp.Run(v), lp.Cut(5000);
    }
    out[i] = float(v);
  }
  return out;
}

// Has to list the same names as the branches of MakeShape. A name allowed here without a branch
// there would pass ParseCue and play as silence.
bool KnownShape(const std::string& k) {
  for (const char* known : {"noise.crash", "noise.whoosh", "noise.rumble", "noise.crackle", "noise.swish",
                            "noise.thud", "tone.hum", "tone.sweep", "tone.siren", "tone.beep", "tone.chirp",
                            "tone.zap"})
    if (k == known) return true;
  return false;
}

// Adds a mono sound at a position with a pan (-1 left .. 1 right); a loop of `period` frames
// wraps it round instead of cutting it.
void AddAt(Stereo& out, const std::vector<float>& mono, long at, double gain, double pan, size_t period = 0) {
  // The squares of the two gains add up to the square of `gain`, so a sound keeps its power
  // wherever it is panned. In the middle both sides get about 0.71; at -1 the left gets
  // everything.
  const double gl = gain * std::sqrt(0.5 * (1.0 - pan)), gr = gain * std::sqrt(0.5 * (1.0 + pan));
  for (size_t i = 0; i < mono.size(); ++i) {
    long p = at + long(i);
    // The second remainder brings negative places into range: with a period of 100, -1 becomes 99.
    // The period should be the length of the buffer, and a sound longer than it lies over itself.
    if (period) p = ((p % long(period)) + long(period)) % long(period);
    if (p < 0 || p >= long(out.Size())) continue;
    out.l[size_t(p)] += float(mono[i] * gl);
    out.r[size_t(p)] += float(mono[i] * gr);
  }
}

// ---------------------------------------------------------------------------------------------
// Effects.

struct Cue {
  bool loop = false;
  std::vector<Event> events;
  std::vector<Shape> shapes;
  double end = 0;  // when the last note or shape ends
};

// Splits the recipe at ";" into layers, and each layer into words. The channel and order counters
// run on across layers, so pitched layers do not share a channel and events keep the order in
// which they were written. On a fault it stops with a text and leaves the cue half filled.
bool ParseCue(const std::string& recipe, Cue& cue, std::string& error) {
  std::vector<std::string> layers;
  for (size_t from = 0;;) {
    const size_t semi = recipe.find(';', from);
    layers.push_back(recipe.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  int channel = 0, order = 0;
  for (const std::string& layer : layers) {
    std::vector<std::string> w = Words(layer);
    // Allows a ";" at the end and empty layers between two of them.
    if (w.empty()) continue;
    if (w.size() == 1 && w[0] == "loop") {
      cue.loop = true;
      continue;
    }
    // A length of -1 stands for "not given" and becomes the step further down, so notes join up
    // unless the layer sets a length.
    double start = 0, step = 0.1, length = -1;
    int velocity = 90, repeats = 1;
    Shape shape;
    bool isShape = false, instrument = false;
    int ch = -1;
    std::vector<std::string> notes;
    // Words are tried against the options from top to bottom, and what fits none is kept as a
    // note. An option with a value out of range, such as v200, is therefore reported as a bad
    // note, or in a shaped layer as a note that does not belong.
    for (const std::string& t : w) {
      double d = 0;
      int n = 0;
      if (t[0] == '@' && ParseDouble(t.substr(1), d)) start = d;
      else if (t.rfind("noise.", 0) == 0 || t.rfind("tone.", 0) == 0) {
        if (!KnownShape(t)) return error = "unknown sound shape \"" + t + "\"", false;
        shape.kind = t, isShape = true;
      } else if (t == "kit" || (t.rfind("kit", 0) == 0 && ParseInt(t.substr(3), n))) {
        ch = 9, instrument = true;
        if (t == "kit") n = 0;
        // Kit layers share channel 9, so a kit change also affects the drum notes of other layers
        // that come after it. It is stamped with the start read so far, so put the @ word before
        // the kit word when a layer is to change kits later on.
        cue.events.push_back({start, order++, Event::Program, 9, n, 0});
      } else if (t[0] == 'p' && ParseInt(t.substr(1), n) && n >= 0 && n < 128) {
        ch = channel++;
        // Channel 9 is kept for drums, so the tenth pitched layer gets channel 10. Channels 0 to 8
        // and 10 to 15 make the limit of 15 instruments.
        if (ch == 9) ch = channel++;
        if (ch > 15) return error = "more than 15 instruments in one sound", false;
        instrument = true;
        cue.events.push_back({0, order++, Event::Program, ch, n, 0});
      } else if (t[0] == 'v' && ParseInt(t.substr(1), n) && n > 0 && n < 128) velocity = n;
      else if (t[0] == 's' && ParseDouble(t.substr(1), d) && d > 0) step = d, shape.step = d;
      else if (t[0] == 'd' && ParseDouble(t.substr(1), d) && d > 0) length = d;
      else if (t[0] == 'x' && ParseInt(t.substr(1), n) && n > 0 && n <= 64) repeats = n;
      else if (t[0] == 'l' && ParseDouble(t.substr(1), d) && d > 0) shape.length = d;
      else if (t[0] == 'g' && ParseDouble(t.substr(1), d)) shape.gain = d;
      else if (t[0] == 'f' && ParseDouble(t.substr(1), d) && d > 0) shape.f = d;
      else if (t[0] == 't' && ParseDouble(t.substr(1), d) && d > 0) shape.t = d;
      else if (t.rfind("pan", 0) == 0 && ParseDouble(t.substr(3), d)) shape.pan = std::clamp(d, -1.0, 1.0);
      else notes.push_back(t);
    }
    if (isShape) {
      if (!notes.empty() || instrument) return error = "a shaped sound takes no notes: \"" + layer + "\"", false;
      // Each repeat becomes a shape of its own, so noise differs from one to the next. Start 0.5
      // with step 0.2 and three repeats gives 0.5, 0.7 and 0.9.
      for (int i = 0; i < repeats; ++i) {
        Shape s = shape;
        s.start = start + i * step;
        cue.shapes.push_back(s);
        cue.end = std::max(cue.end, s.start + s.length);
      }
      continue;
    }
    if (!instrument) return error = "a layer names no instrument (pN or kit): \"" + layer + "\"", false;
    if (notes.empty()) return error = "a layer plays no note: \"" + layer + "\"", false;
    if (length < 0) length = step;
    double at = start;
    for (int r = 0; r < repeats; ++r)
      for (const std::string& note : notes) {
        // A rest makes no event but still moves the time on by one step.
        if (note != "r") {
          std::vector<int> keys;
          // "+" joins keys that sound together: "C4+E4+G4" gives 60, 64 and 67, all turned on and
          // off at the same times.
          for (size_t from = 0;;) {
            const size_t plus = note.find('+', from);
            const std::string one = note.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
            int key = NoteNumber(one);
            // On the drum channel a key may also be written as a number from 27 to 87, so 76 is
            // taken and 90 is turned back into a fault.
            if (key < 0 && ch == 9 && ParseInt(one, key) && (key < 27 || key > 87)) key = -1;
            if (key < 0) return error = "bad note \"" + one + "\" in \"" + layer + "\"", false;
            keys.push_back(key);
            if (plus == std::string::npos) break;
            from = plus + 1;
          }
          // A little less force on each repeat after the first, so a pattern does not hammer.
          const int v = std::clamp(velocity - (r % 2) * 6, 1, 127);
          for (int key : keys) {
            cue.events.push_back({at, order++, Event::NoteOn, ch, key, v});
            cue.events.push_back({at + length, order++, Event::NoteOff, ch, key, 0});
          }
          // The maximum is kept because layers overlap and the last one written need not be the
          // last to end.
          cue.end = std::max(cue.end, at + length);
        }
        at += step;
      }
  }
  if (cue.events.empty() && cue.shapes.empty()) return error = "the recipe plays nothing", false;
  return true;
}

// Renders an effect: `seconds` long for a loop (its notes and shapes repeat every `seconds`), else
// as long as it rings.
bool RenderCue(const ContentSoundLine& line, Stereo& out, std::string& error) {
  Cue cue;
  if (!ParseCue(line.recipe, cue, error)) return false;
  // Seeded by the name, so a sound comes out the same on each run while two sounds with one recipe
  // still get different noise.
  ContentRandom random(Placeholder_Hash(line.name));
  if (cue.loop) {
    const double period = line.seconds > 0 ? line.seconds : 1.0;
    const size_t n = size_t(std::llround(period * kRate));
    out = Stereo(n);
    // Each pass's tail rings on into the next: the notes play twice and the second pass is kept.
    std::vector<Event> twice = cue.events;
    // Copies each event one period later. The raised order number keeps the second pass behind the
    // first where their times meet.
    for (const Event& e : cue.events) {
      Event copy = e;
      copy.time += period;
      copy.order += 100000;
      twice.push_back(copy);
    }
    // Asks for the audio from `period` on, which is the second pass with the first one's tails
    // under it. One earlier pass is played, so a note still ringing when the second pass ends is
    // cut there.
    if (!cue.events.empty()) TheSynth().Render(twice, period, out);
    // Shapes have a known length and wrap round the buffer in AddAt, so they need no second pass.
    for (const Shape& s : cue.shapes)
      AddAt(out, MakeShape(s, random), long(std::llround(s.start * kRate)), Db(s.gain), s.pan, n);
    return true;
  }
  // Without a given length the last note gets 1.5 seconds to ring; the trimming further down takes
  // off what is not needed.
  const double seconds = line.seconds > 0 ? line.seconds : cue.end + 1.5;
  out = Stereo(size_t(std::llround(seconds * kRate)));
  if (!cue.events.empty()) TheSynth().Render(cue.events, 0, out);
  for (const Shape& s : cue.shapes)
    AddAt(out, MakeShape(s, random), long(std::llround(s.start * kRate)), Db(s.gain), s.pan);
  if (line.seconds <= 0) {
    // Cut where it has died away to -40 dB of its peak.
    float peak = 0;
    for (size_t i = 0; i < out.Size(); ++i) peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
    size_t last = 0;
    for (size_t i = 0; i < out.Size(); ++i)
      if (std::fabs(out.l[i]) > peak * 0.01f || std::fabs(out.r[i]) > peak * 0.01f) last = i;
    // Keeps at least 1102 frames, about 50 ms. That also covers a silent sound, where nothing
    // exceeds the threshold and `last` stays 0.
    out.Resize(std::max<size_t>(last + 1, kRate / 20));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Ambient loops: made whole from noise and tones, every event placed round the loop so its end
// runs into its start.

bool RenderAmbient(const ContentSoundLine& line, const std::string& kind, Stereo& out, std::string& error) {
  const double seconds = line.seconds > 0 ? line.seconds : 20.0;
  const size_t n = size_t(std::llround(seconds * kRate));
  out = Stereo(n);
  // One generator feeds the bed and all the events after it, so adding or moving a draw changes
  // the rest of that ambient.
  ContentRandom random(Placeholder_Hash(line.name));
  auto bed = [&](double cut, double level, double sway) {
    // Filtered noise whose level sways slowly. The same noise runs through the filters twice and
    // the second pass is kept, so the filters leave the end just as they enter the start.
    std::vector<float> nl(n), nr(n);
    // The noise is stored before filtering because both passes have to run over the same values.
    // The sides get separate noise, which makes the bed sound wide.
    for (size_t i = 0; i < n; ++i) nl[i] = float(Noise(random)), nr[i] = float(Noise(random));
    // a and b follow one another on the left, c and d on the right, for a steeper cut than one
    // filter gives.
    OnePole a, b, c, d;
    a.Cut(cut), b.Cut(cut), c.Cut(cut), d.Cut(cut);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        const double u = double(i) / n;
        // The sway makes 2 and 5 whole cycles in the loop, so its level at the end meets the level
        // at the start. A fractional count would leave a step at the seam.
        const double s = 1.0 + sway * (0.6 * std::sin(2 * kPi * 2 * u) + 0.4 * std::sin(2 * kPi * 5 * u + 1.0));
        const double l = b.Run(a.Run(nl[i])) * level * s, r = d.Run(c.Run(nr[i])) * level * s;
        if (pass == 1) out.l[i] += float(l), out.r[i] += float(r);
      }
  };
  auto chirp = [&](double at, double len, double lo, double hi, double gain, double pan) {
    // Here the gain is a plain factor, not decibels as in a recipe. A chirp that starts near the
    // end wraps into the beginning.
    Shape s;
    s.kind = "tone.chirp", s.length = len, s.f = lo, s.t = hi;
    AddAt(out, MakeShape(s, random), long(at * kRate), gain, pan, n);
  };
  if (kind == "rain") {
    // Two beds lie over each other: a bright hiss and a duller, louder one below it.
    bed(6000, 0.35, 0.15);
    bed(900, 0.5, 0.2);
    // Drops: short bright ticks all round.
    for (int i = 0; i < int(seconds * 90); ++i) {
      Shape s;
      // Drops last 12 to 32 ms at 2500 to 6000 Hz. With 90 for each second, a 20 second loop holds
      // 1800 of them.
      s.kind = "noise.swish", s.length = 0.012 + random.Range(0, 20) / 1000.0, s.f = 2500 + random.Range(0, 3500);
      AddAt(out, MakeShape(s, random), long(random.Next() % n), 0.25 + random.Range(0, 50) / 100.0,
            random.Range(-90, 90) / 100.0, n);
    }
  } else if (kind == "snow") {
    // Wind: a low roar whose howl rises and falls, with gusts moving across.
    bed(350, 1.2, 0.5);
    // One gust for every 4 seconds, so five in a 20 second loop. They last 3 to 5 seconds and
    // start anywhere, so they may overlap or run over the seam.
    for (int g = 0; g < int(seconds / 4); ++g) {
      Shape s;
      s.kind = "noise.whoosh", s.length = 3.0 + random.Range(0, 200) / 100.0;
      s.f = 250 + random.Range(0, 150), s.t = 500 + random.Range(0, 300);
      AddAt(out, MakeShape(s, random), long(random.Next() % n), 0.5, random.Range(-70, 70) / 100.0, n);
    }
  } else if (kind == "night") {
    bed(500, 0.15, 0.3);
    // Crickets: each chirps in trains of three 4-5 kHz pulses at its own pace and place.
    for (int c = 0; c < 4; ++c) {
      // Each cricket has its own pitch, pace and side. The paces run from 0.55 to 0.94 seconds, so
      // the four drift against each other instead of chirping in step.
      const double hz = 4300 + 250 * c, pace = 0.55 + 0.13 * c, pan = -0.7 + 0.45 * c;
      const double offset = random.Range(0, 500) / 1000.0;
      for (double t = offset; t < seconds; t += pace) {
        if (random.Range(0, 9) == 0) continue;  // now and then one rests
        for (int p = 0; p < 3; ++p) {
          Shape s;
          s.kind = "tone.beep", s.length = 0.018, s.f = hz;
          AddAt(out, MakeShape(s, random), long((t + p * 0.03) * kRate), 0.12, pan, n);
        }
      }
    }
  } else if (kind == "park" || kind == "burbs" || kind == "country") {
    // Leaves and a far town under bird songs: each song a run of chirps of one bird's kind.
    bed(kind == "country" ? 700 : 1500, kind == "burbs" ? 0.12 : 0.08, 0.4);
    // lo and hi are the chirp's frequencies in Hz, len and gap are seconds, and notes is the
    // number of chirps in one song.
    struct Bird {
      double lo, hi, len, gap;
      int notes;
    };
    const std::vector<Bird> birds =
        kind == "park"    ? std::vector<Bird>{{3200, 5200, 0.05, 0.07, 6}, {2600, 3600, 0.09, 0.12, 4}, {4000, 6000, 0.03, 0.05, 9}}
        : kind == "burbs" ? std::vector<Bird>{{1800, 2800, 0.14, 0.10, 5}, {2800, 4200, 0.06, 0.08, 4}, {2200, 3000, 0.22, 0.18, 2}}
                          : std::vector<Bird>{{700, 560, 0.28, 0.22, 2}, {2400, 4000, 0.08, 0.09, 7}, {1500, 2200, 0.18, 0.15, 3}};
    double t = random.Range(0, 100) / 100.0;
    int which = 0;
    while (t < seconds) {
      // The birds take turns in the order of the list, the count wrapping round at its end.
      const Bird& b = birds[size_t(which++ % int(birds.size()))];
      // Drawn once for a song, so a bird stays in one place and at one loudness while it sings.
      const double pan = random.Range(-80, 80) / 100.0, gain = 0.25 + random.Range(0, 30) / 100.0;
      for (int i = 0; i < b.notes; ++i) {
        // Shifts both ends of the chirp by the same ratio, up to 8 percent, so the notes vary but
        // keep their shape.
        const double wobble = 1.0 + random.Range(-8, 8) / 100.0;
        chirp(t, b.len, b.lo * wobble, b.hi * wobble, gain, pan);
        t += b.len + b.gap;
      }
      // Pauses 0.6 to 2.4 seconds before the next bird. A song begun before the end of the loop is
      // sung out and wraps into the start.
      t += 0.6 + random.Range(0, 180) / 100.0;
    }
  } else {
    error = "unknown ambient \"" + kind + "\" (park, burbs, country, rain, snow or night)";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Music: the score format of content/music/README.md.

struct Part {
  // The pan is already the MIDI value, where 64 is the middle; ParseScore converts it from the
  // score's -100 to 100.
  int program = 0, volume = 90, pan = 64;
  std::string style;
  // Set once the part's line has been read in full. A part the score does not mention gets no
  // instrument and no notes.
  bool used = false;
};

struct Section {
  std::vector<std::vector<std::string>> chords;  // per bar
  // Flat lists of notes with "|" where a bar ends; Melody checks the bars when it plays them.
  std::vector<std::string> melody, counter;
};

struct Score {
  double tempo = 100;
  int meter = 4;
  double swing = 0;
  Part lead, counter, harmony, bass, drums;
  std::map<std::string, Section> sections;
  // Names in playing order. A name may come several times while its section is stored once.
  std::vector<std::string> form;
};

bool ParseScore(const std::string& text, const std::string& file, Score& score, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  Section* current = nullptr;
  // Puts the file and the current line number in front of the text and returns false, so callers
  // can return it directly.
  auto fail = [&](const std::string& what) {
    error = file + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  // Reads the values after the keyword in a fixed order: program, volume, pan, style, leaving out
  // those the part does not have. A missing value, a wrong number or a word too many makes it
  // fail.
  auto part = [&](Part& p, const std::vector<std::string>& w, bool hasProgram, bool hasStyle) {
    size_t i = 1;
    if (hasProgram && (w.size() <= i || !ParseInt(w[i++], p.program))) return false;
    if (w.size() <= i || !ParseInt(w[i++], p.volume)) return false;
    if (hasProgram) {
      int pan = 0;
      if (w.size() <= i || !ParseInt(w[i++], pan)) return false;
      // Maps -100..100 to the MIDI range: 50 becomes 96, and 100 would be 128 and is held at 127.
      p.pan = std::clamp(64 + pan * 64 / 100, 0, 127);
    }
    if (hasStyle) {
      if (w.size() <= i) return false;
      p.style = w[i++];
    }
    p.used = true;
    return i == w.size();
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // A comment starts with a word beginning "#" (a sharp inside a note is not one).
    std::vector<std::string> w = Words(raw);
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i][0] == '#') {
        w.resize(i);
        break;
      }
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (k == "tempo") {
      if (w.size() != 2 || !ParseDouble(w[1], score.tempo) || score.tempo < 30 || score.tempo > 240)
        return fail("tempo takes beats a minute, 30 to 240");
    } else if (k == "meter") {
      if (w.size() != 2 || !ParseInt(w[1], score.meter) || score.meter < 2 || score.meter > 6)
        return fail("meter takes beats a bar, 2 to 6");
    } else if (k == "swing") {
      if (w.size() != 2 || !ParseDouble(w[1], score.swing) || score.swing < 0 || score.swing > 0.5)
        return fail("swing takes 0 to 0.5");
    } else if (k == "key") {
      // Said for the reader; the notes carry their own accidentals.
    } else if (k == "lead" || k == "counter") {
      if (!part(k == "lead" ? score.lead : score.counter, w, true, false))
        return fail(k + " takes PROGRAM VOLUME PAN");
    } else if (k == "harmony" || k == "bass") {
      if (!part(k == "bass" ? score.bass : score.harmony, w, true, true))
        return fail(k + " takes PROGRAM VOLUME PAN STYLE");
    } else if (k == "drums") {
      if (!part(score.drums, w, false, true)) return fail("drums takes VOLUME STYLE");
    } else if (k == "section") {
      if (w.size() != 2) return fail("section takes a name");
      // Opens a new section or goes on with one of that name, so its lines may be spread over the
      // file. The pointer stays good when more sections are added, because a std::map does not
      // move its entries.
      current = &score.sections[w[1]];
    } else if (k == "chords" || k == "melody" || k == "countermelody") {
      if (!current) return fail(k + " before any section");
      if (k == "chords") {
        // Each chords line begins a new bar and each "|" the next one, so "C G | Am" makes two
        // bars of two chords and one.
        current->chords.emplace_back();
        for (size_t i = 1; i < w.size(); ++i) {
          if (w[i] == "|") current->chords.emplace_back();
          else current->chords.back().push_back(w[i]);
        }
        // A line that ends in "|" has just opened a bar with nothing in it, which is taken away
        // again.
        if (current->chords.back().empty()) current->chords.pop_back();
      } else {
        auto& to = k == "melody" ? current->melody : current->counter;
        to.insert(to.end(), w.begin() + 1, w.end());
        to.push_back("|");  // a line ends a bar
      }
    } else if (k == "form") {
      score.form.assign(w.begin() + 1, w.end());
    } else {
      return fail("unknown word \"" + k + "\"");
    }
  }
  // Checked after the last line, so the form may stand before the sections it names.
  if (score.form.empty()) return error = file + ": no form", false;
  for (const std::string& s : score.form)
    if (!score.sections.count(s)) return error = file + ": the form names section \"" + s + "\", which is not there", false;
  return true;
}

// Chord tones as pitch classes, the root first; -1 when the symbol is not a chord.
bool ChordTones(const std::string& symbol, std::vector<int>& tones, int& bassClass) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};
  // Gives the pitch class 0 to 11 and moves i past what it read. Adding 12 before the remainder
  // handles Cb, whose -1 becomes 11; B# comes out as 0.
  auto root = [&](const std::string& s, size_t& i) {
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int n = kSteps[s[0] - 'A'];
    i = 1;
    if (i < s.size() && s[i] == '#') ++n, ++i;
    else if (i < s.size() && s[i] == 'b') --n, ++i;
    return (n + 12) % 12;
  };
  size_t i = 0;
  std::string body = symbol, over;
  if (const size_t slash = symbol.find('/'); slash != std::string::npos)
    body = symbol.substr(0, slash), over = symbol.substr(slash + 1);
  const int r = root(body, i);
  if (r < 0) return false;
  // Whatever follows the root has to match one of the names below as a whole, so a misspelt chord
  // is refused and not read as a plain major one.
  const std::string q = body.substr(i);
  std::vector<int> steps;
  if (q.empty()) steps = {0, 4, 7};
  else if (q == "m") steps = {0, 3, 7};
  else if (q == "7") steps = {0, 4, 7, 10};
  else if (q == "maj7") steps = {0, 4, 7, 11};
  else if (q == "m7") steps = {0, 3, 7, 10};
  else if (q == "6") steps = {0, 4, 7, 9};
  else if (q == "m6") steps = {0, 3, 7, 9};
  else if (q == "sus4") steps = {0, 5, 7};
  else if (q == "sus2") steps = {0, 2, 7};
  else if (q == "add9") steps = {0, 4, 7, 14};
  else if (q == "dim") steps = {0, 3, 6};
  else if (q == "9") steps = {0, 4, 7, 10, 14};
  else return false;
  tones.clear();
  // Octaves are dropped here, and Above picks them again when the chord is played. Bb7 gives 10,
  // 2, 5, 8, and the ninth of C9, 14 steps up, becomes 2.
  for (int s : steps) tones.push_back((r + s) % 12);
  bassClass = r;
  if (!over.empty()) {
    size_t j = 0;
    bassClass = root(over, j);
    // After the slash just a note name may stand: "C/G" is good, "C/Gm" is not.
    if (bassClass < 0 || j != over.size()) return false;
  }
  return true;
}

// The nearest key of a pitch class at or above `low`.
int Above(int pitchClass, int low) { return low + ((pitchClass - low) % 12 + 12) % 12; }

struct MusicWriter {
  // These refer to objects in RenderScore, so the writer must not outlive that call.
  const Score& score;
  std::vector<Event>& events;
  ContentRandom& random;
  // Also used for the setup events in RenderScore, so one count orders everything in the list.
  int order = 0;
  double beat = 0.6;  // seconds

  void Note(double at, double len, int ch, int key, int velocity) {
    // Notes outside the MIDI keys are left out before the random draw, so they do not shift the
    // accents of later ones.
    if (key < 0 || key > 127) return;
    velocity = std::clamp(velocity + random.Range(-5, 5), 1, 127);
    events.push_back({at, order++, Event::NoteOn, ch, key, velocity});
    // Let go a little early, so that the same key played again right after is struck afresh.
    events.push_back({at + len * 0.97, order++, Event::NoteOff, ch, key, 0});
  }
  // A beat position within a bar, swung: off-beat eighths land later.
  double Swung(double beats) const {
    const double whole = std::floor(beats), frac = beats - whole;
    // Just the half-beat positions move; quarters of a beat stay straight. At the full swing of
    // 0.5 an off-beat lands at 0.75 of the beat, at 0 it stays at 0.5.
    if (std::fabs(frac - 0.5) < 1e-9) return (whole + 0.5 + score.swing * 0.5) * beat;
    return beats * beat;
  }

  // Plays one section's notes from `start` seconds on and hands back how many beats they filled,
  // which the caller checks against the chords. Positions are counted in beats and become seconds
  // only when a note is written.
  bool Melody(const std::vector<std::string>& tokens, double start, int ch, int velocity, double& length,
              std::string& error) {
    double at = 0;  // beats
    double barStart = 0;
    for (const std::string& t : tokens) {
      if (t == "|") {
        // A bar must be full or empty. Empty ones have to pass, because ParseScore adds a "|" at
        // each line's end and the line may already have one there.
        if (std::fabs(at - barStart) > 1e-6 && std::fabs(at - barStart - score.meter) > 1e-6) {
          error = "a bar of the melody holds " + std::to_string(at - barStart) + " beats near \"" + t + "\"";
          return false;
        }
        barStart = at;
        continue;
      }
      // NOTE or r, then the length: w h q e s, a dot for half as long again, t for a triplet.
      size_t cut = t.size();
      while (cut > 0 && std::string("whqest.").find(t[cut - 1]) != std::string::npos) --cut;
      // The length is peeled off from the end: "F#5e." splits into F#5 and "e.", which is 0.75
      // beats. Nothing peeled means no length; everything peeled means no pitch.
      if (cut == t.size() || cut == 0) return error = "bad melody note \"" + t + "\"", false;
      double beats = 0;
      bool dotted = false, triplet = false;
      for (size_t i = cut; i < t.size(); ++i) {
        switch (t[i]) {
          case 'w': beats = 4; break;
          case 'h': beats = 2; break;
          case 'q': beats = 1; break;
          case 'e': beats = 0.5; break;
          case 's': beats = 0.25; break;
          case '.': dotted = true; break;
          case 't': triplet = true; break;
        }
      }
      // Catches a dot or triplet mark without a length letter, as in "C4.", which would leave the
      // note with no time.
      if (beats == 0) return error = "bad melody note \"" + t + "\"", false;
      if (dotted) beats *= 1.5;
      // Three in the time of two: "et" is a third of a beat.
      if (triplet) beats *= 2.0 / 3.0;
      const std::string pitch = t.substr(0, cut);
      if (pitch != "r") {
        const int key = NoteNumber(pitch);
        if (key < 0) return error = "bad melody note \"" + t + "\"", false;
        // Notes that begin on a beat get 6 more velocity, which makes the pulse audible.
        const double onBeat = std::fmod(at, 1.0) < 1e-6 ? 6 : 0;
        Note(start + Swung(at), beats * beat, ch, key, velocity + int(onBeat));
      }
      at += beats;
    }
    length = at;
    return true;
  }

  void Harmony(const std::vector<int>& tones, double at, double beats, int ch, int velocity) {
    // Close voicing from G3 up.
    std::vector<int> keys;
    // Above puts each tone between 55 and 66. C major becomes 60, 64 and 55, sorted to 55, 60, 64.
    // At most four tones are taken, so a 9 chord loses its ninth.
    for (size_t i = 0; i < tones.size() && i < 4; ++i) keys.push_back(Above(tones[i], 55));
    std::sort(keys.begin(), keys.end());
    const std::string& style = score.harmony.style;
    if (style == "pad") {
      for (int k : keys) Note(at, beats * beat, ch, k, velocity);
    } else if (style == "arp") {
      std::vector<int> up = keys;
      // The lowest key an octave higher tops the run, so the pattern spans a full octave.
      up.push_back(keys.front() + 12);
      const int steps = int(beats * 2);
      for (int i = 0; i < steps; ++i) {
        // Goes up and back without repeating the top or bottom key. With four keys the cycle is 6
        // long: 0, 1, 2, 3, 2, 1.
        const int idx = i % int(2 * up.size() - 2);
        const int k = idx < int(up.size()) ? up[size_t(idx)] : up[size_t(2 * up.size() - 2 - size_t(idx))];
        // Held for 0.8 of a beat while the next note comes after about half of one, so the notes
        // run into each other.
        Note(at + Swung(i * 0.5), 0.5 * beat * 1.6, ch, k, velocity - (i % 2) * 8);
      }
    } else if (style == "strum") {
      for (double b : {0.0, 1.5, 2.0, 3.0}) {
        // A chord that lasts half a bar gets just the strokes that fall within it.
        if (b >= beats) continue;
        // The strings follow each other by 12 ms from low to high, which is why the keys were
        // sorted.
        for (size_t i = 0; i < keys.size(); ++i) Note(at + Swung(b) + i * 0.012, beat * 0.9, ch, keys[i], velocity - (b == 0 ? 0 : 10));
      }
    } else if (style == "waltz") {
      // Starts at the second beat and leaves the first to the bass.
      for (double b = 1; b < beats; b += 1)
        for (int k : keys) Note(at + b * beat, beat * 0.7, ch, k, velocity - 8);
    } else {  // pluck: every beat
      for (double b = 0; b < beats; b += 1)
        for (int k : keys) Note(at + b * beat, beat * 0.45, ch, k, velocity - (b == 0 ? 0 : 10));
    }
  }

  void Bass(const std::vector<int>& tones, int bassClass, int nextRoot, double at, double beats, int ch, int velocity) {
    // The root lies between keys 36 and 47 and follows a slash bass if the chord has one. The
    // fifth is the next one at or above it.
    const int root = Above(bassClass, 36), fifth = Above(tones.size() > 2 ? tones[2] : bassClass, root);
    const std::string& style = score.bass.style;
    if (style == "root") {
      Note(at, beats * beat, ch, root, velocity);
    } else if (style == "rootfifth") {
      Note(at, std::min(2.0, beats) * beat, ch, root, velocity);
      // Under a slash bass the fifth can lie far up: for C/Ab the root is 44 and G is 55, more
      // than 9 above, so 43 is played. A chord of two beats or fewer has the root alone.
      if (beats > 2) Note(at + 2 * beat, (beats - 2) * beat, ch, fifth > root + 9 ? fifth - 12 : fifth, velocity - 8);
    } else if (style == "walk") {
      const int third = Above(tones.size() > 1 ? tones[1] : bassClass, root);
      const int target = Above(nextRoot, 36);
      // One semitone short of the next root, from below if that lies higher, else from above. From
      // C to F the line is 36, 40, 43, 40 and then 41. It stands fourth, so a chord of fewer than
      // four beats does not reach it.
      const int approach = target + (target > root ? -1 : 1);
      const int line[4] = {root, third, fifth, approach};
      for (int b = 0; b < int(beats); ++b) Note(at + b * beat, beat * 0.9, ch, line[b % 4], velocity - (b % 2) * 6);
    } else if (style == "octave") {
      // Eighths that alternate between the root and its octave, the upper one softer.
      for (int i = 0; i < int(beats * 2); ++i) Note(at + Swung(i * 0.5), beat * 0.4, ch, root + (i % 2) * 12, velocity - (i % 2) * 10);
    } else {  // waltz: the root on the bar's first beat, the fifth on the next bar's
      Note(at, beat * 0.95, ch, root, velocity);
    }
  }

  void Drums(double at, int beats, bool lastBar, int velocity) {
    const std::string& style = score.drums.style;
    // The off time is nominal: a tenth of a second for every hit, at whatever tempo.
    auto hit = [&](double b, int key, int v) { Note(at + Swung(b), 0.1, 9, key, v); };
    // Leaves before the fill as well, so this style is fully silent.
    if (style == "none") return;
    for (int b = 0; b < beats; ++b) {
      if (style == "pop") {
        if (b % 2 == 0) hit(b, 36, velocity);
        if (b % 2 == 1) hit(b, 38, velocity - 10);
        hit(b, 42, velocity - 25), hit(b + 0.5, 42, velocity - 35);
        // An extra hit half a beat before the third beat, at 1.5. It goes into the list after
        // later hits, which is fine because Render sorts by time.
        if (b == 2) hit(b - 0.5, 36, velocity - 20);
      } else if (style == "soft") {
        if (b == 0 || b == 2) hit(b, 36, velocity - 10);
        if (b % 2 == 1) hit(b, 37, velocity - 15);
        hit(b, 42, velocity - 35), hit(b + 0.5, 42, velocity - 45);
      } else if (style == "brush") {
        if (b == 0 || b == 2) hit(b, 36, velocity - 20);
        if (b % 2 == 1) hit(b, 38, velocity - 20);
        hit(b, 51, velocity - 25);
        if (b % 2 == 1) hit(b + 0.5, 51, velocity - 35);
      } else if (style == "shaker") {
        if (b == 0) hit(b, 36, velocity - 10);
        if (b == 2) hit(b, 64, velocity - 20);
        if (b == 3) hit(b + 0.5, 63, velocity - 25);
        // Four hits to the beat, of which Swung moves just the one at the half.
        for (double s = 0; s < 1; s += 0.25) hit(b + s, 82, velocity - (s == 0 ? 25 : 40));
      } else if (style == "march") {
        if (b % 2 == 0) hit(b, 36, velocity - 5);
        hit(b, 38, velocity - (b % 2 ? 10 : 25));
        // Two softer hits in the last beat lead into the next bar.
        if (b == beats - 1) hit(b + 0.5, 38, velocity - 30), hit(b + 0.75, 38, velocity - 25);
        hit(b, 42, velocity - 35);
      } else if (style == "waltz") {
        hit(b, b == 0 ? 36 : 42, b == 0 ? velocity - 10 : velocity - 30);
        if (b > 0) hit(b, 37, velocity - 30);
      }
    }
    // A small fill into the next section.
    if (lastBar && style != "waltz") {
      // Played on top of the usual pattern: in a bar of four the hits fall at 3 and at 3.5, where
      // swing delays the second.
      hit(beats - 1, 45, velocity - 15), hit(beats - 0.5, 43, velocity - 15);
    }
    (void)lastBar;
  }
};

bool RenderScore(const ContentSoundLine& line, const std::string& file, Stereo& out, std::string& error) {
  std::ifstream in(g_contentDir + "/" + file, std::ios::binary);
  if (!in) return error = "cannot read the score " + g_contentDir + "/" + file, false;
  std::ostringstream text;
  text << in.rdbuf();
  Score score;
  if (!ParseScore(text.str(), file, score, error)) return false;

  std::vector<Event> events;
  ContentRandom random(Placeholder_Hash(line.name));
  // Binds the writer to the score, the event list and the generator declared above, in the order
  // of its members.
  MusicWriter w{score, events, random};
  w.beat = 60.0 / score.tempo;
  const double bar = score.meter * w.beat;
  // Channels: 0 lead, 1 counter, 2 harmony, 3 bass, 9 drums.
  struct Setup {
    int ch;
    const Part* part;
    int reverb;
  } setups[] = {{0, &score.lead, 60}, {1, &score.counter, 60}, {2, &score.harmony, 70}, {3, &score.bass, 20}};
  for (const Setup& s : setups) {
    if (!s.part->used) continue;
    // The time is a marker for "before everything" and is replaced near the end. Left as it is,
    // Render would start playing there and run through an endless silence.
    events.push_back({-1e9, w.order++, Event::Program, s.ch, s.part->program, 0});
    // Controllers 7, 10 and 91 are the MIDI volume, pan and reverb send. The part's volume works
    // here, while the notes get fixed velocities further down.
    events.push_back({-1e9, w.order++, Event::Control, s.ch, 7, std::clamp(s.part->volume, 0, 127)});
    events.push_back({-1e9, w.order++, Event::Control, s.ch, 10, s.part->pan});
    events.push_back({-1e9, w.order++, Event::Control, s.ch, 91, s.reverb});
  }
  if (score.drums.used) {
    events.push_back({-1e9, w.order++, Event::Program, 9, 0, 0});
    events.push_back({-1e9, w.order++, Event::Control, 9, 7, std::clamp(score.drums.volume, 0, 127)});
    events.push_back({-1e9, w.order++, Event::Control, 9, 91, 40});
  }

  // Every bar in order, so the last bars can be played once more before the start: the loop's
  // seam then carries the tails that ring over it.
  struct Bar {
    // Points into the score's map, which does not change after parsing.
    const Section* section;
    size_t index;
  };
  std::vector<Bar> bars;
  // Where each section begins, in bars. With A of 4 bars and B of 2, the form A B A gives starts
  // 0, 4 and 6 and 10 bars in all.
  std::vector<std::pair<const Section*, size_t>> sectionStarts;
  for (const std::string& name : score.form) {
    const Section& s = score.sections.at(name);
    if (s.chords.empty()) return error = file + ": section " + name + " has no chords", false;
    sectionStarts.push_back({&s, bars.size()});
    for (size_t i = 0; i < s.chords.size(); ++i) bars.push_back({&s, i});
  }
  const double total = bars.size() * bar;
  // Writes the bars from `from` to the end, moved by `offset` seconds. Chords, bass and drums go
  // bar by bar, but a melody is one run for a whole section. A section that reaches past `from`
  // therefore gets its melody from the beginning, and the caller removes what comes too early.
  auto writeBars = [&](double offset, size_t from) -> bool {
    for (size_t b = from; b < bars.size(); ++b) {
      const Section& s = *bars[b].section;
      const std::vector<std::string>& symbols = s.chords[bars[b].index];
      const double at = offset + b * bar;
      // The chords of a bar share it evenly: two in a bar of four beats get two each.
      const double each = double(score.meter) / symbols.size();
      for (size_t c = 0; c < symbols.size(); ++c) {
        std::vector<int> tones;
        int bassClass = 0;
        if (!ChordTones(symbols[c], tones, bassClass)) return error = file + ": bad chord \"" + symbols[c] + "\"", false;
        // The next chord's root, for a walking line.
        std::string nextSymbol = c + 1 < symbols.size() ? symbols[c + 1] : bars[(b + 1) % bars.size()].section->chords[bars[(b + 1) % bars.size()].index][0];
        std::vector<int> nextTones;
        int nextBass = bassClass;
        // The look-ahead wraps from the last bar to the first, so a walking bass leads over the
        // seam of the loop. The result is not tested here, since a bad symbol is reported when its
        // own turn comes.
        ChordTones(nextSymbol, nextTones, nextBass);
        if (score.harmony.used) w.Harmony(tones, at + c * each * w.beat, each, 2, 70);
        if (score.bass.used) w.Bass(tones, bassClass, nextBass, at + c * each * w.beat, each, 3, 85);
      }
      const bool lastOfSection = bars[b].index + 1 == s.chords.size();
      if (score.drums.used) w.Drums(at, score.meter, lastOfSection, 90);
    }
    for (const auto& [section, start] : sectionStarts) {
      // Skips a section that has ended before the first bar wanted.
      if (start + section->chords.size() <= from) continue;
      double length = 0;
      const double at = offset + start * bar;
      if (score.lead.used && !w.Melody(section->melody, at, 0, 88, length, error)) return error = file + ": " + error, false;
      // A melody may be shorter than its chords, and the rest is then silent. A longer one would
      // run into the next section.
      if (length > section->chords.size() * score.meter + 1e-6)
        return error = file + ": a section's melody runs past its chords", false;
      if (score.counter.used && !section->counter.empty() && !w.Melody(section->counter, at, 1, 70, length, error))
        return error = file + ": " + error, false;
    }
    return true;
  };
  if (!writeBars(0, 0)) return false;
  // The last two bars once more before the start (their notes that begin before it).
  const size_t before = events.size();
  // Moved back by the whole length, the last two bars end exactly at 0. The velocities are drawn
  // anew, so this copy differs slightly from the real ending.
  if (!writeBars(-total, bars.size() >= 2 ? bars.size() - 2 : 0)) return false;
  // Removes the melody notes that were written too early, those before the last two bars. The
  // search begins at `before`, so the piece itself and the setup events are not touched.
  events.erase(std::remove_if(events.begin() + long(before), events.end(),
                              [&](const Event& e) { return e.kind == Event::NoteOn && e.time < -2 * bar - 1e-6; }),
               events.end());
  // Note offs without their note ons are harmless; the programs sit before everything.
  for (Event& e : events)
    if (e.time < -1e8) e.time = -2 * bar - 0.05;
  out = Stereo(size_t(std::llround(total * kRate)));
  // Keeps the audio from 0 on, so the bars in front are heard only through what still rings at the
  // start. Tails that run past the end are cut, and this lead-in stands in for them.
  TheSynth().Render(events, 0, out);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Levels and formats.

struct Level {
  double rmsDb;        // loudness aimed at: the loudest 100 ms, or the whole sound's RMS
  double peakDb;       // never above this
  bool whole = false;  // music and ambients are levelled over their whole length
};

// Makes the sound even: no DC, the aimed loudness under a peak ceiling, and for a one-shot a short
// fade at each end so it starts and stops without a click.
void Levelled(Stereo& s, bool loop, const Level& level) {
  const size_t n = s.Size();
  if (n == 0) return;
  double ml = 0, mr = 0;
  for (size_t i = 0; i < n; ++i) ml += s.l[i], mr += s.r[i];
  // The mean is taken out per side, and before the fades, so that they end at true silence.
  ml /= double(n), mr /= double(n);
  for (size_t i = 0; i < n; ++i) s.l[i] -= float(ml), s.r[i] -= float(mr);
  if (!loop) {
    // 66 frames in and 264 out at the working rate, but at most a quarter of the sound each, so
    // that the two do not meet. Below four frames both are 0 and nothing is divided.
    const size_t in = std::min(n / 4, size_t(kRate * 0.003)), out = std::min(n / 4, size_t(kRate * 0.012));
    for (size_t i = 0; i < in; ++i) {
      const float g = float(i) / float(in);
      s.l[i] *= g, s.r[i] *= g;
    }
    for (size_t i = 0; i < out; ++i) {
      const float g = float(i) / float(out);
      s.l[n - 1 - i] *= g, s.r[n - 1 - i] *= g;
    }
  }
  // Limiting lowers the loudness again, so it is measured and made up a few times.
  for (int pass = 0; pass < 4; ++pass) {
    // The floor keeps the division below defined for a silent sound, which then stays silent.
    double peak = 1e-9, rms = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max({peak, double(std::fabs(s.l[i])), double(std::fabs(s.r[i]))});
    if (level.whole) {
      double sum = 0;
      for (size_t i = 0; i < n; ++i) sum += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
      rms = std::sqrt(sum / (2.0 * n));
    } else {
      // 100 ms are 2205 frames; a shorter sound is measured whole.
      const size_t win = std::min(n, size_t(kRate / 10));
      double sum = 0;
      for (size_t i = 0; i < n; ++i) {
        // A running sum: the newest frame comes in and the one leaving the window goes out, so the
        // cost does not grow with the window. Rounding can take it just below 0, hence the max
        // before the root.
        sum += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
        if (i >= win) sum -= double(s.l[i - win]) * s.l[i - win] + double(s.r[i - win]) * s.r[i - win];
        if (i + 1 >= win) rms = std::max(rms, std::sqrt(std::max(0.0, sum) / (2.0 * win)));
      }
    }
    // Music and ambients are only scaled. An effect is brought to its loudness and its few sharp
    // peaks above the ceiling are held down by a limiter, which runs round the seam of a loop.
    const double ceiling = Db(level.peakDb);
    // Music and ambients may rise until their peak meets the ceiling. Effects may go to six times
    // that: at -18 and -9 dB, an RMS of 0.05 asks for 2.52, but a peak of 0.9 allows 2.37, and the
    // limiter then takes care of the peaks.
    const double gain = std::min(Db(level.rmsDb) / std::max(rms, 1e-9), (level.whole ? 1.0 : 6.0) * ceiling / peak);
    for (size_t i = 0; i < n; ++i) s.l[i] = float(s.l[i] * gain), s.r[i] = float(s.r[i] * gain);
    // Done once the scaled peak fits. Otherwise the peaks are limited and the next round measures
    // again.
    if (peak * gain <= ceiling) return;
    // The gain each frame needs, taken early by 2 ms and let go over 60 ms; a loop's passes go
    // twice round so the gain at its end runs into its start.
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
      const double a = std::max(std::fabs(s.l[i]), std::fabs(s.r[i]));
      need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    const size_t laps = loop ? 2 : 1;
    const double ahead = kRate * 0.002;
    std::vector<double> g(n, 1.0);
    double next = 1.0;
    // Runs backwards, so the gain starts to fall before a peak arrives. The test counts k down
    // before the body, which lets an unsigned index reach 0. For a loop, the first lap only
    // prepares `next`, and the second one is stored.
    for (size_t k = laps * n; k-- > 0;) {
      const size_t i = k % n;
      next = std::min(need[i], next + (1.0 - next) / ahead);
      if (k < n) g[i] = next;
    }
    const double release = 1.0 - std::exp(-1.0 / (kRate * 0.06));
    double held = 1.0;
    for (size_t k = 0; k < laps * n; ++k) {
      const size_t i = k % n;
      // Drops at once to the gain needed and climbs back slowly. It does not rise above g, so no
      // frame ends up over the ceiling.
      held = std::min(g[i], held + (1.0 - held) * release);
      // Writes on the last lap only; on both, a loop would get its gain twice. The 0.999 leaves a
      // little room under the ceiling for rounding.
      if (k + n >= laps * n) s.l[i] = float(s.l[i] * held * 0.999), s.r[i] = float(s.r[i] * held * 0.999);
    }
  }
}

// Halves the rate through a low-pass, round the loop for a loop.
Stereo Halved(const Stereo& s, bool loop) {
  // An odd count puts one tap exactly on the frame being made, so the result is not shifted by
  // half a frame.
  constexpr int kTaps = 31;
  double h[kTaps];
  double sum = 0;
  for (int i = 0; i < kTaps; ++i) {
    const double x = i - (kTaps - 1) / 2.0;
    const double sinc = x == 0 ? 0.45 * 2 : std::sin(2 * kPi * 0.225 * x) / (kPi * x);
    h[i] = sinc * (0.54 - 0.46 * std::cos(2 * kPi * i / (kTaps - 1)));
    sum += h[i];
  }
  // Signed, because the taps reach before frame 0. Halving drops the last frame of an odd length.
  const long n = long(s.Size());
  Stereo out(size_t(n / 2));
  for (long o = 0; o < n / 2; ++o) {
    double l = 0, r = 0;
    for (int i = 0; i < kTaps; ++i) {
      long p = 2 * o + i - (kTaps - 1) / 2;
      // A loop reads across its seam, so frame 0 takes in the last 15 frames. In a one-shot,
      // places outside the sound count as silence.
      if (loop) p = (p % n + n) % n;
      else if (p < 0 || p >= n) continue;
      l += h[i] * s.l[size_t(p)], r += h[i] * s.r[size_t(p)];
    }
    // Dividing by the sum of the taps gives a steady signal the same level it had before.
    out.l[size_t(o)] = float(l / sum), out.r[size_t(o)] = float(r / sum);
  }
  return out;
}

// Local to this file, as are the two of the same name in Placeholder.cpp, so they do not clash
// when linked.
void PutLe16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutLe32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::vector<unsigned char> Wave(const Stereo& s, int channels, int bits, int rate) {
  const uint32_t frames = uint32_t(s.Size());
  const uint32_t bytesPerFrame = uint32_t(channels * bits / 8);
  // The pad byte makes the chunk even. It counts in the RIFF size but not in the data size.
  const uint32_t dataSize = frames * bytesPerFrame, pad = dataSize & 1;
  std::vector<unsigned char> out;
  out.reserve(44 + dataSize + pad);
  for (char c : std::string("RIFF")) out.push_back(static_cast<unsigned char>(c));
  PutLe32(out, 36 + dataSize + pad);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<unsigned char>(c));
  PutLe32(out, 16);
  PutLe16(out, 1);
  PutLe16(out, unsigned(channels));
  PutLe32(out, uint32_t(rate));
  PutLe32(out, uint32_t(rate) * bytesPerFrame);
  PutLe16(out, bytesPerFrame);
  PutLe16(out, unsigned(bits));
  for (char c : std::string("data")) out.push_back(static_cast<unsigned char>(c));
  PutLe32(out, dataSize);
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Mono is the mean of both sides, so it cannot be louder than the louder side.
      const double v = channels == 1 ? 0.5 * (s.l[i] + s.r[i]) : (c == 0 ? s.l[i] : s.r[i]);
      // Clamped because halving the rate comes after levelling and may lift a peak a little. 8-bit
      // values end up between 1 and 255, evenly around 128.
      if (bits == 8)
        out.push_back(static_cast<unsigned char>(128 + std::clamp<long>(std::lround(v * 127), -127, 127)));
      else
        PutLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp<long>(std::lround(v * 32767), -32767, 32767))));
    }
  if (pad) out.push_back(0);
  return out;
}

}  // namespace

// Call it before making a score that is not under the current folder. An empty name becomes ".",
// since the path is joined with "/" and would otherwise begin at the root.
void SoundSynth_SetContentDir(const std::string& dir) { g_contentDir = dir.empty() ? "." : dir; }

std::vector<unsigned char> SoundSynth_Make(const ContentSoundLine& line, std::string& error) {
  // Comes before the recipe is looked at, so even a sound made of noise alone needs the SoundFont.
  if (!TheSynth().Start(error)) return {};
  Stereo s;
  bool loop = false;
  // The level of an ordinary one-shot; the branches below replace it where the kind of sound asks
  // for another.
  Level level{-18, -9};
  const std::vector<std::string> w = Words(line.recipe);
  // A line without a recipe gets one short drum tick, set lower than other effects. The copy keeps
  // the name and a given length.
  if (line.recipe.empty()) {
    ContentSoundLine click = line;
    click.recipe = "kit v60 76";
    if (!RenderCue(click, s, error)) return {};
    level = {-22, -12};
  } else if (w[0] == "score") {
    if (w.size() != 2) return error = "score takes one file", std::vector<unsigned char>{};
    if (!RenderScore(line, w[1], s, error)) return {};
    // A score is a loop by nature and is measured over its whole length, so one loud chord does
    // not pull the rest down. The flag also makes Halved wrap round the seam.
    loop = true, level = {-26, -13, true};
  } else if (w[0] == "ambient") {
    if (w.size() != 2) return error = "ambient takes one kind", std::vector<unsigned char>{};
    if (!RenderAmbient(line, w[1], s, error)) return {};
    loop = true, level = {-33, -20, true};
  } else {
    if (!RenderCue(line, s, error)) return {};
    loop = line.recipe.find("loop") == 0;
    // Interface clicks and ticks sit a little under the rest.
    if (line.family == "click") level = {-22, -12};
    // A loop plays on while its job lasts, a little under the one-shots.
    if (loop) level = {-20, -10};
  }
  // Has to come before levelling: a single value that is no number would spread through the mean
  // to the whole sound, and the peak comparisons would not show it.
  for (size_t i = 0; i < s.Size(); ++i)
    if (!std::isfinite(s.l[i]) || !std::isfinite(s.r[i]))
      return error = "the sound came out as no number (a filter ran away)", std::vector<unsigned char>{};
  Levelled(s, loop, level);
  // Levelling is done at the working rate, on which its times are based. The one other rate
  // allowed is exactly half, which Halved gives.
  if (line.rate != kRate) {
    if (line.rate * 2 != kRate) return error = "sounds are made at 22050 or 11025 Hz", std::vector<unsigned char>{};
    s = Halved(s, loop);
  }
  if (line.format == "OGG") {
    ContentSoundLine shape = line;
    // Counted after a possible halving, so the ORIGSIZE comment matches what a decoder gives back:
    // frames times channels times two bytes.
    const uint32_t frames = uint32_t(s.Size());
    // Placeholder_OggOf takes rate and channels from the line, and the buffer is at that rate by
    // now. Mono mixes the sides as Wave does. Loops and lines longer than 20 seconds are encoded
    // at a higher quality than short effects.
    return Placeholder_OggOf(shape, [&](uint32_t i, int c) { return line.channels == 1 ? 0.5f * (s.l[i] + s.r[i]) : (c ? s.r[i] : s.l[i]); },
                             frames, std::to_string(uint64_t(frames) * unsigned(line.channels) * 2).c_str(),
                             kPlaceholderOggSerial, loop || line.seconds > 20 ? 0.4f : 0.3f);
  }
  return Wave(s, line.channels, line.bits, line.rate);
}
