// Decoding ahead of a folder-tree load: the PNG pictures the load is about to add, in the order it
// adds them, decoded on worker threads straight into the 32-bit pixels their surfaces will hold,
// while the loading thread makes surfaces of the ones before. The archive is read only by the
// loading thread, a bounded number of pictures ahead; everything else (the surfaces, their order,
// what a missing or damaged picture does) stays with the load.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/display/DirectSurfLoad.h"

class CRezItm;

class CImageDecodeAhead {
 public:
  // `items`: the pictures in the order the load will ask for them, decoded under `rule` (to32 set).
  CImageDecodeAhead(std::vector<CRezItm*> items, const DirectSurfPngRule& rule);
  ~CImageDecodeAhead();
  CImageDecodeAhead(const CImageDecodeAhead&) = delete;
  CImageDecodeAhead& operator=(const CImageDecodeAhead&) = delete;

  // The decoded picture of `item`, waiting for it if need be; no pixels when the item is not one
  // of the list, was asked for already, or did not decode (the caller then reads it the usual way,
  // which fails the same way). Pictures of the list before it that were never asked for are let go.
  DirectSurfDecodedPng Take(CRezItm* item);
  // The rule the pictures are decoded under.
  const DirectSurfPngRule& Rule() const { return m_rule; }

  // How many pictures it decodes at most at once; 0 when it would not be worth a thread.
  static unsigned WorkerCount(size_t items);

 private:
  struct Slot {
    CRezItm* item = nullptr;
    std::vector<BYTE> data;
    DirectSurfDecodedPng image;
    enum State { Unread, Read, Decoding, Done } state = Unread;
  };
  void ReadUpTo(size_t end);
  void Work();

  const DirectSurfPngRule m_rule;
  std::vector<Slot> m_slots;
  std::unordered_map<CRezItm*, size_t> m_index;
  size_t m_nRead = 0;      // slots [0, m_nRead) have their data (only the loading thread reads)
  size_t m_nClaimed = 0;   // the next slot a worker takes
  size_t m_nTaken = 0;     // slots before this one are handed over or let go
  size_t m_nWaitingFor = size_t(-1);  // the slot the loading thread waits for, if it waits
  bool m_bStop = false;
  std::mutex m_mutex;
  std::condition_variable m_cvWork;
  std::condition_variable m_cvDone;
  std::vector<std::thread> m_workers;
};
