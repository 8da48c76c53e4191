// Stand-in until mail and royalty checks, the pop-up hint box and the developer talk preview land:
// the preview is never open, so the store reads the archive and the boards behave as in play.
#pragma once

class CFenGuiMgr;

class CTalkTestMgr {
 public:
  bool IsActive() const { return false; }
  bool Init(CFenGuiMgr*, int, int, int) { return false; }
  void Term() {}
  bool OnCommand(int) { return false; }
  void OnRefresh() {}
  bool SetFirstTalkBubble() { return false; }
};

extern CTalkTestMgr g_TalkTestMgr;
