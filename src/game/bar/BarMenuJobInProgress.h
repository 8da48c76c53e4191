// CBarMenuJobInProgress (type 16): the menu of a lot whose building is busy with a timed job: what
// the job is, what the building will earn or be worth, and a meter filling with the job; it hands
// the bar back to the lot's ordinary menu once the job is over.
#pragma once

#include "game/bar/BarMenuBase.h"

inline constexpr DWORD kBarJobMeterSpriteId = 40005;

class CBarMenuJobInProgress : public CBarMenuBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_JOBINPROGRESS"; }
  int GetTabType() const override { return 5; }
  // Asks once for the lot's ordinary menu when the job has ended; no hover, no buttons.
  void Update() override;

  // The meter picture of a job type; null for a type without one.
  static const char* GetMeterImageSet(int jobType);

 protected:
  bool AddSprites() override;
  void RemoveSprites() override;
  bool RenderPlate() override;

 private:
  bool DrawJobHeader(const char* key, const char* def, const char* name);
  bool DrawJobPicture(bool icons);
  bool m_bAskedForNext = false;
};
