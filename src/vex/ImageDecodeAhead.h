// Decoding ahead of a folder-tree load: the PNG pictures the load is about to add, in the order it
// adds them, decoded on worker threads straight into their 32-bit surfaces. The loading thread
// reads the archive and each picture's header a bounded number of pictures ahead and makes its
// surface there (unregistered, locked); a worker fills it; the load takes the surfaces in its own
// order and registers them, so everything else (their order, what a missing or damaged picture
// does) stays with the load.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageKit.h"
#include "devices/display/SurfKinds.h"

class CRezItm;

class CImageDecodeAhead {
 public:
  // Makes the surface of `item` for a picture of that size whose own alpha goes into its pixels or
  // not, locked (COffscreenSurf::InitForDecode); null when it cannot be made.
  using MakeSurface = std::function<std::unique_ptr<COffscreenSurf>(CRezItm* item, DWORD width, DWORD height,
                                                                    bool alpha, BYTE*& pixels, size_t& pitch)>;

  // `items`: the pictures in the order the load will ask for them, decoded under `rule` (to32 set).
  CImageDecodeAhead(std::vector<CRezItm*> items, const DirectSurfPngRule& rule, MakeSurface make);
  ~CImageDecodeAhead();
  CImageDecodeAhead(const CImageDecodeAhead&) = delete;
  CImageDecodeAhead& operator=(const CImageDecodeAhead&) = delete;

  // The filled and unlocked surface of `item`, waiting for it if need be; null when the item is
  // not one of the list, was asked for already, or did not decode (the caller then reads it the
  // usual way, which fails the same way). Pictures of the list before it that were never asked
  // for are let go.
  std::unique_ptr<COffscreenSurf> Take(CRezItm* item);
  // The rule the pictures are decoded under.
  const DirectSurfPngRule& Rule() const { return m_rule; }

  // How many pictures it decodes at most at once; 0 when it would not be worth a thread.
  static unsigned WorkerCount(size_t items);

 private:
  struct Slot {
    CRezItm* item = nullptr;
    std::vector<BYTE> data;  // kept until the rows are read
    CxPngRgbaReader reader;
    std::unique_ptr<COffscreenSurf> surface;
    BYTE* pixels = nullptr;
    size_t pitch = 0;
    enum State { Unread, Read, Decoding, Done } state = Unread;  // Done without a surface: not decoded
  };
  void ReadUpTo(size_t end);
  void Work();

  const DirectSurfPngRule m_rule;
  const MakeSurface m_make;
  std::vector<Slot> m_slots;
  std::unordered_map<CRezItm*, size_t> m_index;
  size_t m_nRead = 0;      // slots [0, m_nRead) have their data and surface (only the loading thread reads)
  size_t m_nClaimed = 0;   // the next slot a worker takes
  size_t m_nTaken = 0;     // slots before this one are handed over or let go
  size_t m_nWaitingFor = size_t(-1);  // the slot the loading thread waits for, if it waits
  bool m_bStop = false;
  std::mutex m_mutex;
  std::condition_variable m_cvWork;
  std::condition_variable m_cvDone;
  std::vector<std::thread> m_workers;
};
