// The bottom bar's sound cues: one-shot cues for tabs, completed purchases and goals, and the
// looping cues that run while a timed purchase menu is open. Every cue is silent, never failing,
// when sound is off or its sound is missing.
#pragma once

#include "base/platform/WinTypes.h"

inline constexpr const char* kBarSoundResGetDone = "GAME_BAR_RESGETDONE";
inline constexpr const char* kBarSoundGoalCheck = "GAME_BAR_GOALCHECK";
inline constexpr const char* kBarSoundGoalUncheck = "GAME_BAR_GOALUNCHECK";
inline constexpr const char* kBarSoundTabSlideUp = "GAME_BAR_TABSLIDEUP";
inline constexpr const char* kBarSoundTabClick = "GAME_BAR_TABCLICK";
inline constexpr const char* kBarSoundTrainingWorkers = "GAME_BAR_TRAININGWORKERS";
inline constexpr const char* kBarSoundDeliveringMaterials = "GAME_BAR_DELIVERINGMATERIALS";

// A loop swells from silence to full volume over this time; restarting it starts from silence.
inline constexpr DWORD kBarLoopFadeInMs = 500;
// A loop closed while its order still runs fades out slowly, otherwise quickly.
inline constexpr DWORD kBarLoopFadeOutSlowMs = 1500;
inline constexpr DWORD kBarLoopFadeOutQuickMs = 350;

void BarSounds_DefaultResGetDone();
void BarSounds_WorkerResGetDone();
void BarSounds_MaterialResGetDone();
void BarSounds_TechResGetDone();
void BarSounds_GoalCheck();
void BarSounds_GoalUncheck();
void BarSounds_TabSlideUp();
void BarSounds_TabClick();

// Plays the named sound's own buffer looping from volume 0 and fades it to full over 500 ms.
// 0 when there is no such sound (or no sound device).
int BarSounds_StartResLoop(const char* id);
// Fades the named sound's own buffer to 0 over ms and stops it there; 0 without the sound.
int BarSounds_StopResLoop(const char* id, DWORD ms);

int BarSounds_StartTrainWorkersLoop();
int BarSounds_StopTrainWorkersLoop(DWORD ms);
// The technicians' loop is the workers' sound: stopping either silences both.
int BarSounds_StartTrainTechsLoop();
int BarSounds_StopTrainTechsLoop(DWORD ms);
int BarSounds_StartDeliverMaterialsLoop();
int BarSounds_StopDeliverMaterialsLoop(DWORD ms);
