// The award families (master, action, counts, perfect track, milestones, everything, no damage,
// no blackouts) and the 24 concrete awards that fix their parameters.
#pragma once

#include "game/awards/AwardBase.h"

// Every model of a kind built in this level and owned at once (and, when fancy, a fancy shop of
// each owned).
class CAwardMasterBase : public CAwardBase {
 public:
  using CAwardBase::Init;
  bool Init(int kind, bool fancy);
  void Term() override;
  void Clear() override;
  bool CheckIfMet() override;
  static bool IsMaster(int model, bool fancy);
  int GetKind() const { return m_nKind; }
  bool IsFancy() const { return m_bFancy; }

 protected:
  void SaveFields(CFenBlockWriter& w) const override;
  void LoadFields(CFenBlockReader& r) override;

 private:
  int m_nKind = 0;
  bool m_bFancy = false;
};

// A job counter of the award statistics (chosen by the award id) at or above a threshold.
class CAwardActionBase : public CAwardBase {
 public:
  using CAwardBase::Init;
  bool Init(int threshold);
  void Term() override;
  void Clear() override;
  bool CheckIfMet() override;
  int GetThreshold() const { return m_nThreshold; }

 protected:
  void SaveFields(CFenBlockWriter& w) const override;
  void LoadFields(CFenBlockReader& r) override;

 private:
  int m_nThreshold = 1;
};

// Constructions of a model counted by a statistics record (across levels, or in this level).
class CAwardCountBase : public CAwardBase {
 public:
  using CAwardBase::Init;
  bool Init(int model, int count);
  void Term() override;
  void Clear() override;
  int GetModel() const { return m_nModel; }
  int GetCount() const { return m_nCount; }

 protected:
  void SaveFields(CFenBlockWriter& w) const override;
  void LoadFields(CFenBlockReader& r) override;

  int m_nModel = 0;
  int m_nCount = 0;
};

class CAwardAnyCountBase : public CAwardCountBase {
 public:
  bool CheckIfMet() override;
};

class CAwardLevelCountBase : public CAwardCountBase {
 public:
  bool CheckIfMet() override;
};

// Every level of a track perfect, tested at a level's earnings.
class CAwardPerfectTrackBase : public CAwardBase {
 public:
  using CAwardBase::Init;
  bool Init(int track);
  void Term() override;
  void Clear() override;
  bool CheckIfMet() override;
  int GetTrack() const { return m_nTrack; }

 protected:
  void SaveFields(CFenBlockWriter& w) const override;
  void LoadFields(CFenBlockReader& r) override;

 private:
  int m_nTrack = 0;
};

// A condition chosen by the award id (appeal, reactors, unique lots, money, savers, wind farms,
// techs).
class CAwardMilestoneBase : public CAwardBase {
 public:
  bool CheckIfMet() override;
};

class CAwardEverything : public CAwardBase {
 public:
  bool CheckIfMet() override;
};

class CAwardNoDamage : public CAwardBase {
 public:
  bool CheckIfMet() override;
};

// Seven finished levels in a row without a blackout; replaying the level just finished breaks
// the streak.
class CAwardNoBlackouts : public CAwardBase {
 public:
  void Term() override;
  void Clear() override;
  bool CheckIfMet() override;
  int GetStreak() const { return m_nStreak; }

 protected:
  void SaveFields(CFenBlockWriter& w) const override;
  void LoadFields(CFenBlockReader& r) override;

 private:
  bool m_bInLevel = false;
  int m_nLevel = 0;
  int m_nTrack = 0;
  int m_nStreak = 0;
};

// The concrete awards: each only fixes its family's parameters.
#define ARDV_AWARD(Name, Family, ...)            \
  class Name : public Family {                   \
   public:                                       \
    bool Init() override { return Family::Init(__VA_ARGS__); } \
  };
ARDV_AWARD(CAwardHouseMaster, CAwardMasterBase, 1, false)
ARDV_AWARD(CAwardBuildingMaster, CAwardMasterBase, 2, false)
ARDV_AWARD(CAwardPowerMaster, CAwardMasterBase, 5, false)
ARDV_AWARD(CAwardShopMaster, CAwardMasterBase, 3, false)
ARDV_AWARD(CAwardParkMaster, CAwardMasterBase, 4, false)
ARDV_AWARD(CAwardFancyShopMaster, CAwardMasterBase, 3, true)
ARDV_AWARD(CAwardPaintHouses, CAwardActionBase, 50)
ARDV_AWARD(CAwardLandscapeHouses, CAwardActionBase, 75)
ARDV_AWARD(CAwardDemolishHouses, CAwardActionBase, 100)
ARDV_AWARD(CAwardAnyCountBakery, CAwardAnyCountBase, 46, 13)
ARDV_AWARD(CAwardLevelCountCinema, CAwardLevelCountBase, 16, 6)
ARDV_AWARD(CAwardPerfectTrackMain, CAwardPerfectTrackBase, 2)
ARDV_AWARD(CAwardPerfectTrackChallenge, CAwardPerfectTrackBase, 3)
ARDV_AWARD(CAwardPerfectTrackExpert, CAwardPerfectTrackBase, 4)
#undef ARDV_AWARD

class CAwardMilestoneAppeal : public CAwardMilestoneBase {};
class CAwardMilestoneNukeAppeal : public CAwardMilestoneBase {};
class CAwardMilestoneUniqueLots : public CAwardMilestoneBase {};
class CAwardMilestoneMoney : public CAwardMilestoneBase {};
class CAwardMilestoneSaver : public CAwardMilestoneBase {};
class CAwardMilestoneWindFarms : public CAwardMilestoneBase {};
class CAwardMilestoneTechs : public CAwardMilestoneBase {};

// A new, initialised award of the id (1..24) with its id set; null for any other id.
CAwardBase* Award_CreateFromID(int id);
