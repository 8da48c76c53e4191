// The screen base's defaults and the state machine's set, push and pop.
#include "framework/FenGameState.h"

#include <algorithm>

bool CFenGameState::Init(DWORD id, int param, void* data, DWORD flags) {
  m_dwID = id;
  m_nParam = param;
  m_pData = data;
  m_dwFlags = flags;
  return true;
}

void CFenGameState::Clear() {
  m_dwID = kFenNoState;
  m_nParam = 0;
  m_pData = nullptr;
  m_dwFlags = 0;
}

bool CFenGameStateMgr::Init(FenGameStateFactory factory) {
  Clear();
  m_pFactory = factory;
  return true;
}

void CFenGameStateMgr::Term() {
  {
    HandlerScope scope(*this);
    DestroyGameState(m_pCurState);
    DestroyGameState(m_pSaveState);
  }
  Clear();
}

void CFenGameStateMgr::Clear() {
  m_pFactory = nullptr;
  m_pCurState = nullptr;
  m_pSaveState = nullptr;
  m_dwPrevStateID = kFenNoState;
}

CFenGameState* CFenGameStateMgr::CreateGameState(DWORD id) {
  return m_pFactory ? m_pFactory(id, 0, nullptr, 0) : nullptr;
}

void CFenGameStateMgr::DestroyGameState(CFenGameState* state) {
  if (!state) return;
  if (m_pCurState == state) m_pCurState = nullptr;
  if (m_pSaveState == state) m_pSaveState = nullptr;
  state->Term();
  if (m_nHandlerDepth > 0) {
    if (std::find(m_Retired.begin(), m_Retired.end(), state) == m_Retired.end()) m_Retired.push_back(state);
  } else {
    delete state;
  }
}

void CFenGameStateMgr::DeleteRetired() {
  // A destructor could start a new handler stretch and retire more; take the list first.
  while (!m_Retired.empty()) {
    std::vector<CFenGameState*> retired;
    retired.swap(m_Retired);
    for (CFenGameState* state : retired) delete state;
  }
}

// Every transition runs inside a handler stretch: a state that changes the machine from its
// own OnEnter, OnExit, OnPush or OnPop is not deleted under its feet.
bool CFenGameStateMgr::SetState(DWORD id, int param, void* data, DWORD flags) {
  if (id == kFenNoState) return false;
  HandlerScope scope(*this);
  CFenGameState* next = CreateGameState(id);
  if (!next) return false;
  DWORD previous = kFenNoState;
  if (CFenGameState* old = m_pCurState) {
    previous = old->GetID();
    old->OnExit(id);
    DestroyGameState(old);
  }
  m_dwPrevStateID = previous;
  if (!next->Init(id, param, data, flags)) {
    DestroyGameState(next);
    return false;
  }
  m_pCurState = next;
  next->OnEnter(previous);
  return true;
}

bool CFenGameStateMgr::PushState(DWORD id, int param, void* data, DWORD flags) {
  if (id == kFenNoState || m_pSaveState) return false;
  HandlerScope scope(*this);
  CFenGameState* next = CreateGameState(id);
  if (!next) return false;
  CFenGameState* under = m_pCurState;
  if (under) {
    m_pSaveState = under;
    m_pCurState = nullptr;
    under->OnPush(id);
  }
  if (!next->Init(id, param, data, flags)) {
    DestroyGameState(next);
    // The state below stays current; it was told of the push, so it hears of the pop too.
    if (under && m_pSaveState == under) {
      m_pSaveState = nullptr;
      m_pCurState = under;
      under->OnPop(id);
    }
    return false;
  }
  m_pCurState = next;
  next->OnEnter(kFenNoState);
  return true;
}

bool CFenGameStateMgr::PopState() {
  if (!m_pSaveState) return false;
  HandlerScope scope(*this);
  DWORD popped = kFenNoState;
  if (CFenGameState* top = m_pCurState) {
    popped = top->GetID();
    top->OnExit(m_pSaveState->GetID());
    DestroyGameState(top);
  }
  CFenGameState* back = m_pSaveState;
  if (!back) return true;  // the leaving state's OnExit ended the saved one itself
  m_pCurState = back;
  m_pSaveState = nullptr;
  back->OnPop(popped);
  back->OnEnter(popped);
  return true;
}
