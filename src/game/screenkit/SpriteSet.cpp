// Sprite sets: the sprites of a "SPRITE" info file, placed and framed as it says.
#include "game/screenkit/SpriteSet.h"

#include <memory>
#include <string>

#include "base/fen/FenInfo.h"
#include "base/rez/RezMgr.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Turns an info file into sprites in two steps: InternalLoad fills the element list, then
// CreateSprites makes one engine sprite per element. The sprites go into the object list of the
// set's engine, while their images are loaded through g_Vex. Removal works by id and not through
// the element list, so it reaches every object in that engine carrying the set's id.
extern CVex g_Vex;

CSpriteSet::CSpriteSet(CVex* engine, const char* folderPath, const char* itemName, const char* imageSetName,
                       const char* imagePath, int z, int id, const char* behaviourName, bool createNow,
                       bool removeOnDestroy)
    : m_pVex(engine), m_bRemoveOnDestroy(removeOnDestroy) {
  Init(folderPath, itemName, imageSetName, imagePath, z, id, behaviourName, createNow);
}

CSpriteSet::~CSpriteSet() {
  if (m_bInitialized) Term(m_bRemoveOnDestroy);
}

bool CSpriteSet::Init(const char* folderPath, const char* itemName, const char* imageSetName, const char* imagePath,
                      int z, int id, const char* behaviourName, bool createNow) {
  // Must run before the new id is stored, because the old sprites are found by the old one. They
  // are removed here even when the set was told to keep them on destruction.
  if (m_bInitialized) Term(true);
  m_nZ = z;
  m_nID = id;
  m_sBehaviourName = behaviourName ? behaviourName : "DoNothing";
  if (folderPath && itemName && InternalLoad(this, folderPath, itemName, imageSetName, imagePath) && createNow)
    CreateSprites();
  m_bInitialized = true;
  return true;
}

bool CSpriteSet::InternalLoad(CSpriteSet* set, const char* folderPath, const char* itemName, const char* imageSetName,
                              const char* imagePath) {
  if (!set || !folderPath || !itemName) return false;
  CRezDir* dir = g_RezMgr.GetDirFromPath(folderPath);
  if (!dir) return false;
  CRezItm* item = dir->GetRezFromPath(itemName, CRezMgr::StrToType("FIF"));
  if (!item) return false;
  const BYTE* data = item->Load();
  if (!data) return false;
  // Unloads the item on every way out from here on; the data is needed only until the values are
  // copied into the elements.
  const std::unique_ptr<CRezItm, void (*)(CRezItm*)> unload(item, [](CRezItm* i) { i->UnLoad(); });
  CFenInfo info;
  // The parser takes a signed 32-bit length, so a larger item is refused before the cast.
  if (item->GetSize() > 0x7FFFFFFF ||
      !info.LoadFromBuf(reinterpret_cast<const char*>(data), int32_t(item->GetSize()), nullptr))
    return false;
  CFenInfoType* type = info.GetType("SPRITE");
  if (!type) return false;
  // Elements are appended, so the limit counts those already in the set.
  for (CFenInfoElem* elem = type->GetFirstElem(); elem && set->m_Elements.size() < kMaxElements; elem = elem->Next()) {
    CSpriteSetElem entry;
    entry.imageSetName = imageSetName ? imageSetName : "";
    entry.imagePath = imagePath ? imagePath : "";
    entry.frame = elem->GetValInt("imagenum", 0);
    entry.x = elem->GetValInt("xstart", 0);
    entry.y = elem->GetValInt("ystart", 0);
    set->m_Elements.push_back(entry);
  }
  return true;
}

void CSpriteSet::CreateSprites() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  if (!objects) return;
  CImageMgr* images = g_Vex.GetImageMgr();
  for (CSpriteSetElem& elem : m_Elements) {
    elem.sprite = objects->AddSprite(DWORD(m_nID), elem.x, elem.y, m_nZ, m_sBehaviourName.c_str(), 0);
    if (!elem.sprite) continue;
    // The sprite stays in the list without an image when the frame is negative or there is no
    // image manager.
    if (!images || elem.frame < 0) continue;
    // Loading comes before the check, so a set that exists only once its frame is loaded is found
    // too.
    images->LoadImage(elem.imageSetName.c_str(), elem.frame, &g_RezMgr, elem.imagePath.c_str());
    if (images->ExistImageSet(elem.imageSetName.c_str())) elem.sprite->SetImage(elem.imageSetName.c_str(), DWORD(elem.frame));
  }
}

void CSpriteSet::RemoveSpritesByID(bool purge) {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  if (!objects) return;
  for (CDynamic* object = objects->GetFirstDynamic(); object; object = objects->GetNextDynamic())
    if (object->GetID() == DWORD(m_nID)) object->Remove();
  if (purge) objects->RemoveAllFlagged();
}

void CSpriteSet::Term(bool removeSprites) {
  if (!m_bInitialized) return;
  // Only marks the sprites; the element list, with its pointers to them, is dropped right after.
  if (removeSprites) RemoveSpritesByID(false);
  m_Elements.clear();
}
