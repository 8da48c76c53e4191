// Stand-in until mail and royalty checks, the pop-up hint box and the developer talk preview land:
// the preview is never open, so the store reads the archive and the boards behave as in play.
#pragma once

class CTalkTestMgr {
 public:
  bool IsActive() const { return false; }
};

extern CTalkTestMgr g_TalkTestMgr;
