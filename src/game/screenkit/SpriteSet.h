// CSpriteSet, a list of sprites placed from an info file of the archive (one "SPRITE" section per
// sprite: frame and position), as the cover cut-outs over a level map.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

class CVex;
class CSprite;

struct CSpriteSetElem {
  std::string imageSetName;
  std::string imagePath;  // the archive folder a frame loaded on demand is read from
  int frame = 0;
  int x = 0;
  int y = 0;
  CSprite* sprite = nullptr;  // the engine's, made by CreateSprites
};

class CSpriteSet {
 public:
  CSpriteSet(CVex* engine, bool removeOnDestroy) : m_pVex(engine), m_bRemoveOnDestroy(removeOnDestroy) {}
  CSpriteSet(CVex* engine, const char* folderPath, const char* itemName, const char* imageSetName,
             const char* imagePath, int z, int id, const char* behaviourName, bool createNow, bool removeOnDestroy);
  ~CSpriteSet();
  CSpriteSet(const CSpriteSet&) = delete;
  CSpriteSet& operator=(const CSpriteSet&) = delete;

  // Ends an initialised set first, then reads the file (when folder and item are given) and makes
  // the sprites when asked. Always true: a missing or damaged file leaves the set empty.
  bool Init(const char* folderPath, const char* itemName, const char* imageSetName, const char* imagePath, int z,
            int id, const char* behaviourName, bool createNow);
  void CreateSprites();
  // Marks every sprite with the set's id for removal; purge deletes them at once.
  void RemoveSpritesByID(bool purge);
  void Term(bool removeSprites);
  // Reads the file's "SPRITE" sections into the set's elements; false when the folder, the item or
  // the sections are missing or the file cannot be read.
  static bool InternalLoad(CSpriteSet* set, const char* folderPath, const char* itemName, const char* imageSetName,
                           const char* imagePath);

  const std::vector<CSpriteSetElem>& GetElements() const { return m_Elements; }
  int GetID() const { return m_nID; }
  bool IsInitialized() const { return m_bInitialized; }

  // Most sections one file may place: more is not a cut-out picture but damage.
  static constexpr size_t kMaxElements = 1024;

 private:
  std::vector<CSpriteSetElem> m_Elements;
  CVex* m_pVex;
  int m_nZ = 0;
  int m_nID = 0;
  std::string m_sBehaviourName = "DoNothing";
  bool m_bRemoveOnDestroy;
  bool m_bInitialized = false;
};
