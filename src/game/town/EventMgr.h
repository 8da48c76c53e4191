// The five random events of a level (damage, sale, offer, mail, breakdown), each on its own
// countdown, and CEventMgr (g_EventMgr) that runs them every frame and keeps them apart in time.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

class CMapPlot;

// Shared by the five events: the game time of the last success and the countdown.
class CEventBase {
 public:
  void Clear() { m_dwLastTime = m_dwTimer = 0; }
  DWORD GetTimer() const { return m_dwTimer; }
  void SetTimer(DWORD ms) { m_dwTimer = ms; }
  DWORD GetLastTime() const { return m_dwLastTime; }
  void RaiseTimer(DWORD ms) { m_dwTimer = m_dwTimer < ms ? ms : m_dwTimer; }
  void SetTimes(DWORD last, DWORD timer) {
    m_dwLastTime = last;
    m_dwTimer = timer;
  }

 protected:
  // Counts the countdown down; when it runs out tries the event, then reloads the countdown with
  // the success or the retry time. True when the event fired.
  template <class Event>
  bool RunCountdown(Event& event, DWORD retry);
  BYTE* SaveTimes(BYTE* out, const BYTE* end) const;

  DWORD m_dwLastTime = 0;
  DWORD m_dwTimer = 0;
};

class CEventDamage : public CEventBase {
 public:
  bool Init();
  void Term() { Clear(); }
  void SetNextTimer();
  bool DoEvent();
  bool Update();
  bool ForceEvent();
  bool ForceEventEx(DWORD ms);
  BYTE* Save(BYTE* out, const BYTE* end) const { return SaveTimes(out, end); }

 private:
  bool Strike(CMapPlot* plot);
};

class CEventSell : public CEventBase {
 public:
  static constexpr int kOrderSize = 24;
  void Clear();
  bool Init();
  void Term() { Clear(); }
  void SetNextTimer() { m_dwTimer = 12000; }
  bool DoEvent();
  bool Update();
  bool ForceEvent();
  // The sell order: a permutation of the plot count drawn from a generator of its own seeded with
  // the level seed, so the order is the same on every play and no other draw of the frame moves.
  void BuildRandomSequence();
  CMapPlot* GetNextSellIndex();
  bool IsPlotOkToSell(CMapPlot* plot, DWORD ms) const;
  CMapPlot* GetPlotToSell(DWORD ms);
  int GetOrderPos() const { return m_nOrderPos; }
  const int* GetOrder() const { return m_aOrder; }
  BYTE* Save(BYTE* out, const BYTE* end) const;

 private:
  friend class CEventMgr;
  int m_nOrderPos = 0;
  int m_aOrder[kOrderSize] = {};
};

class CEventOffer : public CEventBase {
 public:
  bool Init();
  void Term() { Clear(); }
  void SetNextTimer() { m_dwTimer = 1000; }
  bool DoEvent();
  bool Update();
  bool ForceEvent();
  static int GetOfferPrice(const CMapPlot* plot);
  static bool FormatOfferOwnerString(char* buffer, int owner);
  BYTE* Save(BYTE* out, const BYTE* end) const { return SaveTimes(out, end); }

 private:
  bool Offer(CMapPlot* plot);
};

class CEventMail : public CEventBase {
 public:
  bool Init();
  void Term() { Clear(); }
  void SetNextTimer();
  bool DoEvent();
  bool Update();
  bool ForceEvent();
  BYTE* Save(BYTE* out, const BYTE* end) const { return SaveTimes(out, end); }
};

class CEventBreakdown : public CEventBase {
 public:
  bool Init();
  void Term() { Clear(); }
  void SetNextTimer();
  bool DoEvent();
  bool Update();
  bool ForceEvent();
  bool ForceEventEx(DWORD ms);
  BYTE* Save(BYTE* out, const BYTE* end) const { return SaveTimes(out, end); }

 private:
  bool Break(CMapPlot* plot, bool count);
};

class CEventMgr {
 public:
  CEventMgr() { Clear(); }
  void Clear();
  bool Init();
  void Term() { Clear(); }
  void Update();
  void SetMinTimers(DWORD ms);
  void AddTimers(DWORD ms);
  bool ForceDamageEvent() { return m_Damage.ForceEvent(); }
  bool ForceDamageEventEx(DWORD ms) { return m_Damage.ForceEventEx(ms); }
  bool ForceSellEvent() { return m_Sell.ForceEvent(); }
  bool ForceOfferEvent() { return m_Offer.ForceEvent(); }
  bool ForceMailEvent() { return m_Mail.ForceEvent(); }
  bool ForceBreakdownEvent() { return m_Breakdown.ForceEvent(); }

  CEventDamage& Damage() { return m_Damage; }
  CEventSell& Sell() { return m_Sell; }
  CEventOffer& Offer() { return m_Offer; }
  CEventMail& Mail() { return m_Mail; }
  CEventBreakdown& Breakdown() { return m_Breakdown; }

  // 140 bytes: damage, sell (with its order), offer, mail, breakdown. Load refuses, changing
  // nothing, an order position or entry outside the plot indexes.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  CEventDamage m_Damage;
  CEventSell m_Sell;
  CEventOffer m_Offer;
  CEventMail m_Mail;
  CEventBreakdown m_Breakdown;
};

extern CEventMgr g_EventMgr;
