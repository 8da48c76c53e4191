// The registry of image sets by name, shared by a primary engine and its secondaries: sets
// loaded from archive folder trees, on demand, restored or re-created after display changes,
// removed by name or prefix; and the engine-wide colour key, decoder and blit-effects record.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/MFCMaps.h"
#include "devices/display/DDrawTypes.h"
#include "vex/ImageDecodeAhead.h"
#include "vex/VexObj.h"

class CImage;
class CImageSet;
class CRezDir;
class CRezItm;
class CRezMgr;
class CDirectSurfCustomImageDecoderBase;
class CxImage;

class CImageMgr : public CVexObj {
 public:
  // A game holds a thousand sets and more, looked up by name as its sprites change images: the
  // name map gets bins enough to keep its chains short.
  CImageMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) { m_mapSets.InitHashTable(2039, false); }
  ~CImageMgr() override;

  BOOL Init() override;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGEMGR; }

  CImageSet* GetImageSet(const char* name) const;
  BOOL ExistImageSet(const char* name) const { return GetImageSet(name) != nullptr; }
  CImage* GetImage(const char* name, int n) const;
  int GetNumImageSets() const { return m_mapSets.GetCount(); }
  // 1 when a registered name begins with the text.
  int ExistPrefix(const char* prefix) const;

  // The named forms get or make the set (it stays registered even when the frame fails);
  // all answer the new frame or null.
  virtual CImage* AddImage(const char* path, const char* setName, int n, int key);
  virtual CImage* AddImage(const char* path, CImageSet* set, int n, int key);
  virtual CImage* AddImage(CRezItm* item, const char* setName, int n, int key);
  virtual CImage* AddImage(CRezItm* item, CImageSet* set, int n, int key);
  virtual CImage* AddImage(const unsigned char* data, int type, const char* setName, int n, int size);
  virtual CImage* AddImageWithDataSize(const unsigned char* data, int type, int size, const char* setName, int n,
                                       int key);
  virtual CImage* AddImage(const unsigned char* data, int type, CImageSet* set, int n, int size);
  virtual CImage* AddImage(int width, int height, CImageSet* set, int n, int key);
  virtual CImage* AddImage(int width, int height, const char* setName, int n, int key);

  // A folder tree as sets named prefix + separator + folder path; the number of sets that
  // have frames or frames left for later.
  virtual int AddImageSets(CRezDir* dir, const char* prefix, const char* separator);
  // The root folder of that name (case ignored), with no prefix and "_".
  virtual int AddImageSets(CRezMgr* rez, const char* name);
  // One folder as the named set; the number of frames added.
  virtual int AddImageSet(CRezDir* dir, const char* name);
  virtual CImage* LoadImage(const char* setName, int n, CRezMgr* rez, const char* path);
  // The number of sets with frames, or -1 at the first set that failed.
  virtual int RestoreImageSets(CRezDir* dir, const char* prefix, const char* separator);
  virtual int ReCreateImageSets(CRezDir* dir, const char* prefix, const char* separator);
  virtual void Remove(CImageSet* set);
  virtual void RemoveImageSet(const char* name);
  virtual void RemoveImageSets();
  // Every set named prefix + separator + something; the number removed.
  int RemoveImageSets(const char* prefix, const char* separator);

  size_t GetImageMemory(const char* prefix, int noObjects) const;
  // 1 with the holding set's name (at most nameSize - 1 characters) and the frame number.
  int GetImageInfo(CImage* image, char* name, int* n, size_t nameSize = 64) const;

  // The key lives with the display readers too, which turn key-coloured true-colour pixels
  // transparent while they decode.
  static DWORD GetSourceColorKey() { return s_dwSrcColorKey; }
  static void SetSourceColorKey(DWORD key);
  static BOOL IsSysMemWanted() { return s_bSysMemWanted; }
  // The key of that colour at the view page's depth; nothing when there is none.
  void SetSourceColorKeyForBitDepth(BYTE red, BYTE green, BYTE blue);
  // Registers the one custom decoder (replacing an earlier one); 0 for null.
  static int AddCustomImageFormat(CDirectSurfCustomImageDecoderBase* decoder);

  // Each (folder, set name) added as AddImageSet adds it, in order, their PNG pictures decoded
  // ahead together on worker threads; the sum of what each added.
  int AddImageSetBatch(const std::vector<std::pair<CRezDir*, std::string>>& sets);

  // While a folder tree loads: the item's PNG picture decoded ahead on a worker thread into its
  // surface (unregistered), or null: the picture is then read the usual way, as it is when the
  // readers' rule or the wish for system memory changed since it was decoded.
  std::unique_ptr<COffscreenSurf> TakeDecodedAhead(CRezItm* item);

  // While set, PNG frames made from archive items are decoded the first time they are wanted
  // (CImage::InitDeferred) instead of as they load: for a large load most of which no screen
  // shows soon.
  void SetDeferDecoding(bool defer) { m_bDeferDecoding = defer; }
  bool DefersDecoding() const { return m_bDeferDecoding; }
  // Decodes every deferred frame still waiting, together on worker threads, for a screen that is
  // about to want many of them; the number decoded.
  int DecodeDeferred();

  static DWORD s_dwSrcColorKey;
  static BOOL s_bSysMemWanted;
  static DDBLTFX s_ddBltFx;

 protected:
  CImageSet* GetOrMakeSet(const char* name);
  // Runs fn(set, folder) on the registered set of every folder of the tree; -1 at once when
  // one answers -1, else the number of those sets that have frames.
  template <class Fn>
  int WalkRegisteredSets(CRezDir* dir, const std::string& prefix, const char* separator, Fn fn);

  // The PNG items a load of the tree will add, in the order it adds them.
  void ListPngsToLoad(CRezDir* dir, bool named, std::vector<CRezItm*>& items) const;
  // Whether a load may decode ahead now: none is under way and the pictures become 32-bit.
  bool CanDecodeAhead() const;
  // Starts decoding `items` ahead (the order the load will ask for them); false when they are too
  // few to be worth threads. The caller ends it when its load is done.
  bool StartDecodeAhead(std::vector<CRezItm*> items);

  CMapStringToOb m_mapSets{10};
  std::unique_ptr<CImageDecodeAhead> m_pDecodeAhead;  // while a folder tree loads
  BOOL m_bDecodeAheadSysMem = FALSE;                  // s_bSysMemWanted when it began
  bool m_bDeferDecoding = false;
};
