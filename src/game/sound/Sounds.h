// The game's sound cues and music tracks: every audible event is one free function that plays
// one named sound of the engine's registry, the volume scaling they share, and the numbered music
// tracks that load on first play, cross-fade, duck and queue themselves for unloading.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

class CSound;

// The name of the sound a dialog makes when it opens.
constexpr const char* kSoundDialogPopup = "GAME_DIALOGPOPUP";

// ---- The cue table ----
// Plain cues: the function plays its sound once at the master volume, centred. Further rows come
// with the screens that sound them, each with its sound in the sample content.
#define ARDV_SOUND_CUES(X)                                                    \
  X(Sounds_ButtonClick, "GAME_BUTTONCLICK")                                   \
  X(Sounds_DialogPopup, kSoundDialogPopup)                                    \
  X(Sounds_WorkingDialog, "GAME_WORKINGDIALOG")                               \
  X(Sounds_GameplayTipPrev, "GAME_GAMEPLAYTIPPREV")                           \
  X(Sounds_Bad, "GAME_BAD")                                                   \
  X(Sounds_Good, "GAME_GOOD")                                                 \
  X(Sounds_Tick, "GAME_TICK")                                                 \
  X(Sounds_NumberCounterTick, "GAME_NUMBERCOUNTERTICK")                       \
  X(Sounds_GameOver, "GAME_GAMEOVER")                                         \
  X(Sounds_LevelEndFanfare, "GAME_LEVELENDFANFARE")                           \
  X(Sounds_GameOverSignUp, "GAME_GAMEOVERSIGNUP")                             \
  X(Sounds_GameOverSignDown, "GAME_GAMEOVERSIGNDOWN")                         \
  X(Sounds_LevelEndSignSlideIn, "GAME_BONUSSIGNUP")                          \
  X(Sounds_LevelEndSignSlideOut, "GAME_BONUSSIGNDOWN")                        \
  X(Sounds_LevelEndSignSlideInStop, "GAME_LEVELENDSLIDEINSTOP")               \
  X(Sounds_LevelEndSignFadeOut, "GAME_LEVELENDSIGNFADEOUT")                   \
  X(Sounds_LevelEndBonusSignZoomIn, "GAME_LEVELENDBONUSSIGNZOOMIN")           \
  X(Sounds_LevelEndBonusSignAward, "GAME_LEVELENDBONUSSIGNAWARD")             \
  X(Sounds_GameOverSignSlideIn, "GAME_GAMEOVERSLIDEIN")                       \
  X(Sounds_GameOverSignSlideInStop, "GAME_GAMEOVERSLIDEINSTOP")               \
  X(Sounds_GameOverSignSlideOut, "GAME_GAMEOVERSLIDEOUT")                     \
  X(Sounds_GameOverSignFadeOut, "GAME_GAMEOVERFADEEOUT")                      \
  X(Sounds_RentCollect, "GAME_RENTCOLLECT")                                   \
  X(Sounds_SignConfettiAppear, "GAME_SIGNCONFETTIAPPEAR")                     \
  X(Sounds_TitleIntro, "TITLE_INTRO")                                         \
  X(Sounds_TitleBell, "TITLE_BELL")                                           \
  X(Sounds_TitleBuzz, "TITLE_BUZZ")                                           \
  X(Sounds_TitleJobWorkerArrive, "TITLE_JOBWORKERARRIVE")                     \
  X(Sounds_TitleLogoFallEnd, "TITLE_SUNWARDFLYEND")                           \
  X(Sounds_TitleLogoFallStart, "TITLE_LOGOFALLSTART")                         \
  X(Sounds_TitleBulbGlow, "TITLE_LIGHTBULBBUZZ")                              \
  X(Sounds_TitleSwitchClick, "TITLE_SWITCHCLICK")                             \
  X(Sounds_TitleHouseStart, "TITLE_HOUSESTART")                               \
  X(Sounds_TitleHouseRise, "TITLE_HOUSERISE")                                 \
  X(Sounds_TitleHouseStop, "TITLE_HOUSESTOP")                                 \
  X(HouseSounds_TitleDemolishExplo, "TITLE_DEMOLISHEXPLO")                    \
  X(Sounds_BadClick, "GAME_BADCLICK")                                         \
  X(Sounds_BadBarButtonClick, "GAME_BADBARBUTTONCLICK")                       \
  X(Sounds_Cheat, "GAME_CHEAT")                                               \
  X(Sounds_GameplayTip, "GAME_GAMEPLAYTIP")                                   \
  X(Sounds_GameplayTipNext, "GAME_GAMEPLAYTIPNEXT")                           \
  X(HouseSounds_DamageCompound, "GAME_HOUSE_DAMAGECOMPOUND")                  \
  X(HouseSounds_Construct, "GAME_HOUSE_CONSTRUCT")                            \
  X(HouseSounds_Demolish, "GAME_HOUSE_DEMOLISH")                              \
  X(HouseSounds_Repair, "GAME_HOUSE_REPAIR")                                  \
  X(HouseSounds_Restore, "GAME_HOUSE_RESTORE")                                \
  X(HouseSounds_Upgrade, "GAME_HOUSE_UPGRADE")                                \
  X(HouseSounds_Liquidate, "GAME_HOUSE_LIQUIDATE")                            \
  X(HouseSounds_TaxesPaid, "GAME_HOUSE_TAXESPAID")                            \
  X(HouseSounds_TaxesCompound, "GAME_HOUSE_TAXESCOMPOUND")                    \
  X(HouseSounds_RoyaltyCheckZoomIn, "GAME_HOUSE_ROYALTYCHECKZOOMIN")          \
  X(HouseSounds_RoyaltyCheckCoverAppear, "GAME_HOUSE_ROYALTYCHECKCOVERAPPEAR") \
  X(HouseSounds_RoyaltyCheckButtonAppear, "GAME_HOUSE_ROYALTYCHECKBUTTONAPPEAR") \
  X(HouseSounds_RoyaltyCheckFadeOut, "GAME_HOUSE_ROYALTYCHECKFADEOUT")     \
  X(Sounds_JobDriveStart, "GAME_JOBDRIVESTART")                            \
  X(Sounds_JobFireDriveStart, "GAME_JOBFIREDRIVESTART")                    \
  X(Sounds_JobPoliceDriveStart, "GAME_JOBPOLICEDRIVESTART")                \
  X(Sounds_JobMedicDriveStart, "GAME_JOBMEDICDRIVESTART")                  \
  X(Sounds_JobWorkerArrive, "GAME_JOBWORKERARRIVE")                        \
  X(Sounds_NeighborhoodBlackoutStart, "GAME_NEIGHBORHOODBLACKOUTSTART")    \
  X(Sounds_NeighborhoodBlackoutEnd, "GAME_NEIGHBORHOODBLACKOUTEND")        \
  X(HouseSounds_CollectRent1, "GAME_HOUSE_COLLECTRENT1")                   \
  X(HouseSounds_CollectRent2, "GAME_HOUSE_COLLECTRENT2")                   \
  X(HouseSounds_Sold, "GAME_HOUSE_SOLD")                                   \
  X(HouseSounds_SoldSorry, "GAME_HOUSE_SORRY")                             \
  X(HouseSounds_BuyOfferAppear, "GAME_HOUSE_BUYOFFERAPPEAR")               \
  X(HouseSounds_DamageAppear, "GAME_HOUSE_DAMAGEAPPEAR")                   \
  X(HouseSounds_ForSaleAppear, "GAME_HOUSE_FORSALEAPPEAR")                 \
  X(HouseSounds_ForSaleUnlist, "GAME_HOUSE_FORSALEUNLIST")                 \
  X(HouseSounds_DemolishExplo, "GAME_HOUSE_DEMOLISHEXPLO")                 \
  X(HouseSounds_JobStart, "GAME_HOUSE_JOBSTART")                           \
  X(HouseSounds_JobDone, "GAME_HOUSE_DOORBELL")                            \
  X(HouseSounds_PowerCharge, "GAME_HOUSE_POWERCHARGE")                     \
  X(HouseSounds_JobDoneDemolish, "GAME_HOUSE_REVERSE")                     \
  X(HouseSounds_JobDoneConstructBuilding, "GAME_HOUSE_ELEVATOR")           \
  X(HouseSounds_PlotSelected, "GAME_HOUSE_PLOTSELECTED")                   \
  X(HouseSounds_TaxesAppear, "GAME_HOUSE_TAXESAPPEAR")                     \
  X(HouseSounds_MailAppear, "GAME_HOUSE_MAILAPPEAR")                       \
  X(HouseSounds_RoyaltyCheckAppear, "GAME_HOUSE_ROYALTYCHECKAPPEAR")       \
  X(HouseSounds_FireworkLaunch, "GAME_HOUSE_FIREWORKLAUNCH")               \
  X(HouseSounds_UpgradeStarLaunch, "GAME_HOUSE_UPGRADESTARLAUNCH")         \
  X(HouseSounds_PaintGlowLaunch, "GAME_HOUSE_PAINTGLOWLAUNCH")             \
  X(HouseSounds_LandscapeFlowerLaunch, "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH") \
  X(HouseSounds_AddEarningsStart, "GAME_HOUSE_ADDEARNINGSSTART")           \
  X(HouseSounds_AddEarningsFly, "GAME_HOUSE_ADDEARNINGSFLY")               \
  X(HouseSounds_AddEarningsLand, "GAME_HOUSE_ADDEARNINGSLAND")             \
  X(HouseSounds_BuyPermit, "GAME_HOUSE_BUYPERMIT")                         \
  X(HouseSounds_HelpWantedAppear, "GAME_HOUSE_HELPWANTEDAPPEAR")           \
  X(HouseSounds_ParkDirtyAppear, "GAME_HOUSE_PARKDIRTYAPPEAR")             \
  X(HouseSounds_RowdyAppear, "GAME_HOUSE_ROWDYAPPEAR")                     \
  X(HouseSounds_SmokeAppear, "GAME_HOUSE_SMOKEAPPEAR")                     \
  X(HouseSounds_MedicAppear, "GAME_HOUSE_MEDICAPPEAR")                     \
  X(HouseSounds_BlackoutStart, "GAME_HOUSE_BLACKOUTSTART")                 \
  X(HouseSounds_BlackoutEnd, "GAME_HOUSE_BLACKOUTEND")                     \
  X(HouseSounds_BreakdownAppear, "GAME_HOUSE_BREAKDOWNAPPEAR")             \
  X(HouseSounds_BreakdownFixed, "GAME_HOUSE_BREAKDOWNFIXED")               \
  X(Sounds_SignFall, "GAME_SIGNFALL")                                      \
  X(Sounds_SignFallStart, "GAME_SIGNFALLSTART")                            \
  X(Sounds_SignDock, "GAME_SIGNDOCK")                                      \
  X(Sounds_LevelPass, "GAME_LEVELPASS")                                    \
  X(Sounds_LevelFail, "GAME_LEVELFAIL")                                    \
  X(Sounds_SignStarBurstLaunch, "GAME_STARBURSTLAUNCH")                    \
  X(Sounds_StarRated, "GAME_STARRATED")                                    \
  X(Sounds_TravelSpotAppear, "TRAVEL_SPOTAPPEAR")                         \
  X(Sounds_TravelPathBegin, "TRAVEL_PATHBEGIN")                           \
  X(Sounds_TravelFlagAppear, "TRAVEL_FLAGAPPEAR")                         \
  X(Sounds_GlobeButtonAppear, "GAME_GLOBEBUTTONAPPEAR")                   \
  X(Sounds_GlobeCityNameAppear, "GAME_GLOBECITYNAMEAPPEAR")               \
  X(Sounds_GlobeGiftAppear, "GAME_GLOBEGIFTAPPEAR")                       \
  X(Sounds_GlobeAwardAppear, "GAME_GLOBEAWARDAPPEAR")                     \
  X(Sounds_GlobeTrophyAppear, "GAME_GLOBETROPHYAPPEAR")                   \
  X(Sounds_GlobeApplause, "GAME_GLOBEAPPLAUSE")                           \
  X(HouseSounds_MailZoomIn, "GAME_HOUSE_MAILZOOMIN")                       \
  X(HouseSounds_MailCoverAppear, "GAME_HOUSE_MAILCOVERAPPEAR")             \
  X(HouseSounds_MailButtonAppear, "GAME_HOUSE_MAILBUTTONAPPEAR")           \
  X(HouseSounds_MailFadeOut, "GAME_HOUSE_MAILFADEOUT")                     \
  X(Sounds_PopupTip, "GAME_POPUPTIP")                                      \
  X(Sounds_PopupTipSignSlideIn, "GAME_POPUPTIPSIGNSLIDEIN")                \
  X(Sounds_PopupTipSignSlideStop, "GAME_POPUPTIPSIGNSLIDESTOP")            \
  X(Sounds_PopupTipSignFadeOut, "GAME_POPUPTIPSIGNFADEOUT")                \
  X(Sounds_BigDialogAppear, "GAME_BIGDIALOGAPPEAR")                        \
  X(Sounds_GoalRevealed, "GAME_GOALREVEALED")                              \
  X(Sounds_AwardGiveAppear, "GAME_AWARDGIVEAPPEAR")                        \
  X(Sounds_AwardGivePop, "GAME_AWARDGIVEPOP")                              \
  X(Sounds_AwardGiveLand, "GAME_AWARDGIVELAND")                            \
  X(Sounds_AwardGiveExit, "GAME_AWARDGIVEEXIT")                            \
  X(HouseSounds_Donate, "GAME_HOUSE_DONATE")                               \
  X(HouseSounds_UnDonate, "GAME_HOUSE_UNDONATE")                           \
  X(HouseSounds_Lightning, "GAME_HOUSE_LIGHTNING")

// Panned cues: once at the master volume with a fixed pan (-100 left .. 100 right).
#define ARDV_SOUND_PANNED_CUES(X)                       \
  X(Sounds_TextBubbleAppear, "GAME_BUBBLEAPPEAR", 80)   \
  X(Sounds_TextBubbleLeave, "GAME_BUBBLELEAVE", 80)     \
  X(Sounds_TextBubbleDismiss, "GAME_BUBBLEDISMISS", 80) \
  X(Sounds_PersonAppear, "GAME_PERSONAPPEAR", 80)       \
  X(Sounds_PersonLeave, "GAME_PERSONLEAVE", 80)         \
  X(Sounds_MoneyAdd, "GAME_MONEYADD", -80)

#define ARDV_DECLARE_CUE(function, sound, ...) BOOL function();
ARDV_SOUND_CUES(ARDV_DECLARE_CUE)
ARDV_SOUND_PANNED_CUES(ARDV_DECLARE_CUE)
#undef ARDV_DECLARE_CUE

// The sounds of the cues that play differently.
constexpr const char* kSoundTitleSunwardFlyStart = "TITLE_SUNWARDFLYSTART";
constexpr const char* kSoundTitleSunwardFlyEnd = "TITLE_SUNWARDFLYEND";
constexpr const char* kSoundStarRatingBase = "GAME_STARRATING";  // followed by 1..4
constexpr int kStarRatings = 4;
constexpr const char* kSoundFireworkExplodeBase = "GAME_HOUSE_FIREWORKEXPLODE";  // followed by 1..3
constexpr int kFireworkExplodes = 3;
constexpr const char* kSoundAppealFlowPos = "GAME_APPEALFLOWPOS";
constexpr const char* kSoundAppealFlowNeg = "GAME_APPEALFLOWNEG";
constexpr const char* kSoundSignBounce = "GAME_SIGNBOUNCE";
constexpr const char* kSoundTickTock = "GAME_TICTOC";
constexpr const char* kSoundGoalsCompleted = "GAME_GOALSCOMPLETED";
constexpr const char* kSoundSignRatingsAppear = "GAME_SIGNRATINGSAPPEAR";
constexpr const char* kSoundSignConfettiAppear = "GAME_SIGNCONFETTIAPPEAR";
constexpr const char* kSoundLevelEndSignDismiss = "GAME_LEVELENDSIGNDISMISS";
constexpr const char* kSoundLevelEndSignDismissWithStars = "GAME_LEVELENDSIGNDISMISSWITHSTARS";

// A word of the title logo flies in (pan -80 left word, 80 right word) and lands.
BOOL Sounds_TitleSunwardFlyStart(int pan);
BOOL Sounds_TitleSunwardFlyEnd(int pan);
// The star under the cursor of a rating changes to n (1..4).
BOOL Sounds_StarRating(int n);
// A firework bursts: one of three bursts at random.
BOOL HouseSounds_FireworkExplode();
// An appeal change lands: the rising or the falling sound, nothing for 0.
void Sounds_AppealFlowLand(int delta);
// Bounce n of a falling board, quieter with each bounce; nothing above bounce 4.
void Sounds_SignBounce(int n);
// One tick at the volume (clamped to 0..master volume); every call sounds.
BOOL Sounds_TickTock(int volume);
// All goals met: once, or looping from half volume up to full over a second.
BOOL Sounds_GoalsCompleted(bool loop);
// The ratings appear: the confetti sound fades out first.
BOOL Sounds_SignRatingsAppear();
// The level board fades out: each sound's own buffer fades out over 750 ms when it plays.
BOOL Sounds_SignConfettiAppear_FadeOut();
BOOL Sounds_SignRatingsAppear_FadeOut();
// The level-end sign is dismissed, with a rating given or without.
BOOL Sounds_LevelEndSignDismiss(bool withStars);

// One row per sound a cue function may play (a cue with variants has a row for each).
struct SSoundCue {
  const char* function;
  std::string sound;
};
const std::vector<SSoundCue>& Sounds_GetCueTable();

// ---- Basic plays (non-zero when a play instance started; 0 without a sound device, for a name
// that is not registered, with sound switched off, or inside the sound's no-replay time) ----

// Once at the master volume, centred.
BOOL Sounds_PlaySound(const char* id);
// Once at that volume (unscaled) and pan.
BOOL Sounds_PlaySoundEx(const char* id, int volume, int pan);
// Once at the master volume with the pan.
BOOL Sounds_PlaySoundPan(const char* id, int pan);
// The id followed by the decimal number (at most 131 characters).
BOOL Sounds_PlayBaseSound(const char* baseId, int number);
// The base id followed by a number drawn in 1..count.
BOOL Sounds_PlayRandomBaseSound(const char* baseId, int count);

// A volume in percent mapped onto 1..master volume (0 while the master volume is 0).
int Sounds_ScaleVolumeToMaster(int volume);
// The same onto 1..g_nMusicVolume.
int Sounds_ScaleMusicVolumeToMaster(int volume);

// Shortest time between two plain starts of some sounds, set once the game-wide sounds are
// registered; a sound that is not registered is skipped.
struct SSoundReplayLimit {
  const char* sound;
  DWORD ms;
};
const std::vector<SSoundReplayLimit>& Sounds_GetReplayLimits();
void Sounds_SetReplayLimits();

// ---- Music ----

// Music volume in percent (option Audio/MusicVolume); also the ambient loop's volume.
extern int g_nMusicVolume;
// The track last started successfully; stop and duck act on it.
extern int g_nLastMusicTrack;
// The internal track index.
extern int g_nMusicTrack;

constexpr int kMusicTrackTitle = 0;
constexpr int kMusicTrackGlobe = 99;
constexpr int kMusicTrackBonus = 3;

// "MUSIC_TITLE" for 0, "MUSIC_GLOBE" for 99, else "MUSIC_PLAY%i".
std::string Sounds_GetMusicTrackName(int track);
// Cross-fades to the track over ms: the current track fades out and is queued for unloading, the
// new one is loaded when it is not registered and fades in from volume 1 to the music volume. The
// track's sound, or null when it cannot be loaded (the globals then keep their values). When the
// loader decodes the track in the background the answer is null too, the globals name the track
// already, and the track starts, with the same fade, in the loader's Update that registers it
// unless another change or a stop comes first.
CSound* Sounds_MusicTrack(int track, DWORD ms);
// True while a track asked for is still decoding.
bool Sounds_IsMusicTrackPending();
// Fades the current track out and queues it for unloading; true when it is queued.
bool Sounds_StopMusicTrack(DWORD ms);
CSound* Sounds_NextMusicTrack(DWORD ms);
CSound* Sounds_BonusMusicTrack(DWORD ms);
// Fades the current track, without stopping, to pct percent of the music volume; null when it is
// not registered.
CSound* Sounds_ScaleMusicTrackVolume(int pct, DWORD ms);
void Sounds_SetRandomMusicTrack();
int Sounds_GetInternalMusicTrackIndex();
