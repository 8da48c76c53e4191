#include "vex/ImageDecodeAhead.h"

#include <algorithm>

#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurfLoad.h"

namespace {

// Pictures read from the archive ahead of the one the load waits for: enough to keep the workers
// busy while the loading thread makes surfaces, few enough that the encoded and decoded pictures
// held at once stay small beside the surfaces themselves.
constexpr size_t kAhead = 48;

}  // namespace

unsigned CImageDecodeAhead::WorkerCount(size_t items) {
  if (items < 8) return 0;
  // The loading thread makes the surfaces (the larger share of the work) while the workers decode:
  // a few of them keep ahead of it, and leave the other cores to the rest of the program.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return unsigned(std::min<size_t>({size_t(cores / 2), size_t(3), items / 4}));
}

CImageDecodeAhead::CImageDecodeAhead(std::vector<CRezItm*> items, const DirectSurfPngRule& rule, MakeSurface make)
    : m_rule(rule), m_make(std::move(make)) {
  m_slots.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    m_slots[i].item = items[i];
    m_index.emplace(items[i], i);  // an item listed twice is taken at its first place
  }
  const unsigned workers = WorkerCount(items.size());
  if (workers == 0) {
    m_slots.clear();
    m_index.clear();
    return;
  }
  ReadUpTo(kAhead);
  try {
    for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
  } catch (...) {
    // No thread to be had: the pictures that have none are read the usual way.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_workers.empty()) {
      m_slots.clear();
      m_index.clear();
    }
  }
}

CImageDecodeAhead::~CImageDecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_cvWork.notify_all();
  for (std::thread& t : m_workers) t.join();
}

// Reads the data and header of the slots before `end` that are not read yet and makes their
// surfaces (the archive and the display are the loading thread's alone); a slot whose data cannot
// be read, whose header is not a PNG's or whose surface cannot be made is done at once, without.
void CImageDecodeAhead::ReadUpTo(size_t end) {
  end = std::min(end, m_slots.size());
  bool any = false;
  while (m_nRead < end) {
    Slot& slot = m_slots[m_nRead];
    const DWORD size = slot.item->GetSize();
    std::vector<BYTE> data;
    CxPngRgbaReader reader;
    std::unique_ptr<COffscreenSurf> surface;
    BYTE* pixels = nullptr;
    size_t pitch = 0;
    try {
      data.resize(size);
      if (size > 0 && slot.item->Read(data.data(), size, 0) == size &&
          reader.Begin(data.data(), data.size(), m_rule.key, m_rule.alphaIntoPixels))
        surface = m_make(slot.item, reader.Width(), reader.Height(), reader.Alpha(), pixels, pitch);
    } catch (const std::bad_alloc&) {
      surface.reset();
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (surface) {
        slot.data = std::move(data);  // the reader points into the vector's buffer, which moves with it
        slot.reader = std::move(reader);
        slot.surface = std::move(surface);
        slot.pixels = pixels;
        slot.pitch = pitch;
        slot.state = Slot::Read;
      } else {
        slot.state = Slot::Done;
      }
      ++m_nRead;
    }
    any = true;
  }
  if (any) m_cvWork.notify_all();
}

void CImageDecodeAhead::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_cvWork.wait(lock, [&] { return m_bStop || m_nClaimed < m_nRead; });
    if (m_bStop) return;
    Slot& slot = m_slots[m_nClaimed++];
    if (slot.state != Slot::Read) continue;
    slot.state = Slot::Decoding;
    lock.unlock();
    // Nothing else touches the slot while it decodes: the loading thread waits for Done.
    const bool ok = slot.reader.Finish(slot.pixels, slot.pitch);
    slot.data = {};
    lock.lock();
    if (!ok) slot.pixels = nullptr;  // the surface is let go by the loading thread
    slot.state = Slot::Done;
    if (m_nWaitingFor == size_t(&slot - m_slots.data())) m_cvDone.notify_one();
  }
}

std::unique_ptr<COffscreenSurf> CImageDecodeAhead::Take(CRezItm* item) {
  const auto found = m_index.find(item);
  if (found == m_index.end() || found->second < m_nTaken) return nullptr;
  const size_t at = found->second;
  // The data is read in runs of half the distance ahead, so that the workers are woken once a run.
  if (m_nRead < at + kAhead / 2) ReadUpTo(at + kAhead);
  std::unique_ptr<COffscreenSurf> surface;
  std::vector<std::unique_ptr<COffscreenSurf>> passedOver;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Pictures passed over are let go; a worker still decoding one leaves it done, to be let go
    // with this object.
    for (; m_nTaken < at; ++m_nTaken) {
      Slot& skipped = m_slots[m_nTaken];
      if (skipped.state != Slot::Decoding) {
        skipped.state = Slot::Done;
        skipped.data = {};
        skipped.reader = {};
        skipped.pixels = nullptr;
        passedOver.push_back(std::move(skipped.surface));
      }
    }
    m_nWaitingFor = at;
    m_cvDone.wait(lock, [&] { return m_slots[at].state == Slot::Done; });
    m_nWaitingFor = size_t(-1);
    m_nTaken = at + 1;
    Slot& slot = m_slots[at];
    if (slot.pixels) surface = std::move(slot.surface);
    passedOver.push_back(std::move(slot.surface));
  }
  if (surface) surface->FinishDecode();
  return surface;
}
