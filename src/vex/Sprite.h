// A sprite: one frame of a numbered image set at its position, with an embedded animation
// interpreter; the engine's everyday moving or changing picture.
#pragma once

#include <cstddef>

#include "vex/AniProg.h"
#include "vex/Dynamic.h"

class CImage;
class CImageSet;
class CSound;
class CAni;

class CSprite : public CDynamic {
 public:
  CSprite(CVex* vex, DWORD id, DWORD flags);
  ~CSprite() override;
  // Sprites come and go by the dozen every frame (particles, the pieces of a burst): their
  // memory is recycled rather than allocated each time.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  // Room for `count` more sprites made before the next goes to the heap.
  static void ReserveBlocks(std::size_t count);

  void Term() override;
  int GetType() override { return VEXTYPE_SPRITE; }
  using CDynamic::Init;
  BOOL Init(int x, int y, int z, CLogic* logic) override;
  void Draw(CVirtPage* work) override;
  void Erase(CVirtPage* work, CVirtPage* back) override;
  void Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) override;
  void SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back) override;
  int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) override;
  // The sprite's block of an engine save file.
  int Save(CArchiver* archiver);
  int Load(CArchiver* archiver);
  static constexpr DWORD kSpriteBlockSize = 268;

  void SetImage(DWORD n);
  void SetImage(CImageSet* set, DWORD n);
  void SetImage(CImageSet* set);
  void SetImage(const char* setName, DWORD n);
  void SetImage(const char* setName);
  void SetFirstImage();
  void SetLastImage();
  void IncImage();
  void DecImage();
  void AddImage(int n);
  void SubImage(int n);
  void ClearImage();
  int UnloadCurrentImage();
  CImage* GetImage() const { return m_pImage; }
  void PrefetchPicture(bool follow) const override;
  CImageSet* GetImageSet() const { return m_pImageSet; }
  int GetImageIndex() const { return m_nImage; }

  void SetAni(CAni* ani, int run);
  int SetAni(const char* name, int run);
  void ClearAni() { m_AniProg.ClearAni(); }
  BOOL HasAni() const { return m_AniProg.HasAni(); }
  BOOL IsAniFinished() const { return m_AniProg.IsAniFinished(); }
  int UpdateAni();
  CAniProg* GetAniProg() { return &m_AniProg; }

  void SetSound(CSound* sound) { m_pSound = sound; }
  int SetSound(const char* name);
  CSound* GetSound() const { return m_pSound; }

  BOOL IsImageRectVisible();

 protected:
  // Shows frame n of the current set (none when the set has no frame n).
  void Show(int n);

  int m_nReserved = -1;
  int m_nImage = -1;
  CImageSet* m_pImageSet = nullptr;
  CImage* m_pImage = nullptr;
  CSound* m_pSound = nullptr;
  CAniProg m_AniProg;
};
