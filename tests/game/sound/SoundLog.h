// Listens to every sound request the game makes while it lives (played or not: the recorder hears
// a cue without a sound device too), so a test can check which cues and loops sounded.
#pragma once

#include <string>
#include <vector>

#include "game/sound/SoundsEngine.h"

class SoundLog {
 public:
  SoundLog() {
    Sounds_SetRecorder([this](const SSoundsEvent& e) { events.push_back(e); });
  }
  ~SoundLog() { Sounds_SetRecorder(nullptr); }
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;

  // How many requests of the kind were made for the sound.
  int Count(const std::string& name, SSoundsEvent::EKind kind = SSoundsEvent::kPlay) const {
    int n = 0;
    for (const SSoundsEvent& e : events) n += e.kind == kind && e.name == name;
    return n;
  }
  // The same, only those made at that volume.
  int CountAt(const std::string& name, SSoundsEvent::EKind kind, int volume) const {
    int n = 0;
    for (const SSoundsEvent& e : events) n += e.kind == kind && e.name == name && e.volume == volume;
    return n;
  }
  // The sounds of the plain plays, in order.
  std::vector<std::string> Plays() const {
    std::vector<std::string> names;
    for (const SSoundsEvent& e : events)
      if (e.kind == SSoundsEvent::kPlay) names.push_back(e.name);
    return names;
  }
  void Clear() { events.clear(); }

  std::vector<SSoundsEvent> events;
};
