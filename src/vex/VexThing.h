// The link of a dynamic object into the activation grid: the object and a copy of its place.
#pragma once

class CDynamic;

class CVexThing {
 public:
  void Set(CDynamic* owner, int x, int y) {
    m_pOwner = owner;
    m_nX = x;
    m_nY = y;
  }
  CDynamic* GetOwner() const { return m_pOwner; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }

 private:
  CDynamic* m_pOwner = nullptr;
  int m_nX = 0;
  int m_nY = 0;
};
