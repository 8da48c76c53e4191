// The palette class: loading colour tables from memory and files, range edits pushed to the
// device palette, and blocking and frame-driven fades computed on the palette's own colours.
#include "devices/display/DirectPal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/platform/Clock.h"
#include "base/platform/File.h"
#include "devices/display/DirectDrawMgr.h"

namespace {

// Keeps 256 colours in memory beside an optional device palette. The loaders reduce their input to
// PALETTEENTRY values and end in the first Init, and edits change m_colors before they push the
// range to the device. Fades take a snapshot of the start colours and interpolate from it by
// elapsed time, either in a blocking loop or through StartRangeFade followed by repeated
// UpdateFade calls until it returns FALSE. The vertical blank wait goes through the static manager
// pointer that CDirectDrawMgr sets and clears.
const char kSource[] = "vex32/libs/DDrawMgr/DIRPAL";
constexpr int kEntries = 256;
constexpr HRESULT kInvalidParams = -2;

void Report(int line, HRESULT code) { CDirectDrawMgr::ReportError(kSource, line, code); }

// The name's extension after its last dot, upper-cased; empty without one.
std::string Extension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  // A dot before the last slash belongs to a directory: "pal.v2/blue" has no extension, while
  // "pal.v2/blue.pal" gives PAL.
  if (!dot || (slash && slash > dot)) return {};
  std::string ext(dot + 1);
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Signed 64-bit arithmetic lets the colour fall as well as rise: from 200 to 100 at step 250 of
// 1000 gives 200 + 250 * -100 / 1000 = 175. The span must not be 0; the fades make sure of that by
// stepping only while the time is below the duration.
BYTE Step(BYTE from, BYTE to, DWORD step, DWORD span) {
  const int64_t delta = int64_t(to) - int64_t(from);
  return BYTE(int64_t(from) + int64_t(step) * delta / int64_t(span));
}

}  // namespace

CDirectDrawMgr* CDirectPal::s_pDirectDrawMgr = nullptr;
// The fades read their clock through this pointer, so another millisecond source can be put in its
// place.
DWORD (*CDirectPal::s_pfnTime)() = timeGetTime;

// ---- initialisation ----

BOOL CDirectPal::Init(DIRECTDRAW2* dd, const PALETTEENTRY* entries, DWORD flags) {
  // The array has to hold 256 entries. The colours are copied before the device is asked, so after
  // a device failure the result is FALSE but GetColor and the range edits still work on the copy.
  if (!entries) return FALSE;
  m_colors.reset(new PALETTEENTRY[kEntries]);
  std::copy(entries, entries + kEntries, m_colors.get());
  m_savedColors.reset(new PALETTEENTRY[kEntries]());
  m_bSaved = false;
  m_pPalette = nullptr;
  HRESULT hr = dd ? dd->CreatePalette(flags, m_colors.get(), &m_pPalette, nullptr) : DDERR_GENERIC;
  if (hr != DD_OK) {
    m_pPalette = nullptr;
    Report(79, hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectPal::Init(DIRECTDRAW2* dd, const BYTE* rgb, DWORD flags) {
  if (!rgb) return FALSE;
  PALETTEENTRY entries[kEntries];
  for (int i = 0; i < kEntries; ++i) entries[i] = PALETTEENTRY{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
  return Init(dd, entries, flags);
}

BOOL CDirectPal::Init(DIRECTDRAW2* dd, const char* fileName, DWORD flags) {
  if (!fileName) return FALSE;
  // The comparison is on upper case, so "blue.pal" and "BLUE.PAL" load alike. Other extensions, or
  // none, go to InitRes, which returns FALSE.
  const std::string ext = Extension(fileName);
  if (ext == "BMP") return InitBmp(dd, fileName, flags);
  if (ext == "PCX") return InitPcx(dd, fileName, flags);
  if (ext == "PAL") return InitRaw(dd, fileName, flags);
  return InitRes(dd, fileName, flags);
}

BOOL CDirectPal::InitRaw(DIRECTDRAW2* dd, const char* fileName, DWORD flags) {
  CFile file;
  if (!fileName || !file.Open(fileName, CFile::modeRead | CFile::typeBinary)) return FALSE;
  BYTE rgb[kEntries * 3];
  // Takes the first 768 bytes as 256 triplets; a shorter file fails and anything after them is
  // ignored.
  if (file.Read(rgb, sizeof(rgb)) != sizeof(rgb)) return FALSE;
  return Init(dd, rgb, flags);
}

BOOL CDirectPal::InitBmp(DIRECTDRAW2* dd, const char* fileName, DWORD flags) {
  CFile file;
  if (!fileName || !file.Open(fileName, CFile::modeRead | CFile::typeBinary)) return FALSE;
  // The file header has 14 bytes and the info header 40, so the colour table is read from byte 54.
  // The headers are not examined: the file must have a 40-byte info header and a full table of 256
  // colours.
  BYTE headers[14 + 40];
  if (file.Read(headers, sizeof(headers)) != sizeof(headers)) return FALSE;
  BYTE quads[kEntries * 4];
  if (file.Read(quads, sizeof(quads)) != sizeof(quads)) return FALSE;
  PALETTEENTRY entries[kEntries];
  // BMP stores blue, green, red and a reserved byte, so entry 1 takes red from byte 6, green from
  // 5 and blue from 4.
  for (int i = 0; i < kEntries; ++i) entries[i] = PALETTEENTRY{quads[i * 4 + 2], quads[i * 4 + 1], quads[i * 4], 0};
  return Init(dd, entries, flags);
}

BOOL CDirectPal::InitPcx(DIRECTDRAW2* dd, const char* fileName, DWORD flags) {
  CFile file;
  if (!fileName || !file.Open(fileName, CFile::modeRead | CFile::typeBinary)) return FALSE;
  BYTE rgb[kEntries * 3];
  // The length is checked first so that the seek cannot go back past the start of the file.
  if (file.GetLength() < sizeof(rgb) || file.Seek(-LONG(sizeof(rgb)), CFile::end) < 0) return FALSE;
  if (file.Read(rgb, sizeof(rgb)) != sizeof(rgb)) return FALSE;
  return Init(dd, rgb, flags);
}

BOOL CDirectPal::InitPcx(DIRECTDRAW2* dd, const BYTE* data, DWORD length, DWORD flags) {
  // At least 768 bytes are needed, or the subtraction below would wrap. With 5000 bytes the table
  // starts at offset 4232.
  if (!data || length <= 767) return FALSE;
  return Init(dd, data + length - 768, flags);
}

BOOL CDirectPal::InitRes(DIRECTDRAW2*, const char*, DWORD) {
  Debugger();
  return FALSE;
}

// Drops a running fade without jumping to its target colours. As m_posID is cleared too, an owner
// has to unlink the palette from its list before calling this.
void CDirectPal::Term() {
  m_posID = nullptr;
  m_pReserved = nullptr;
  m_pPalette = nullptr;
  m_colors.reset();
  m_savedColors.reset();
  m_bSaved = false;
  m_fadeStart.reset();
  m_fadeTarget.reset();
  m_bFading = FALSE;
}

// Packs red into the lowest byte: red 255, green 128, blue 0 and flags 0 give 0x000080FF. A bad
// index returns 0, which looks the same as black with no flags.
DWORD CDirectPal::GetColor(int index) const {
  if (!m_colors || index < 0 || index >= kEntries) return 0;
  const PALETTEENTRY& e = m_colors[index];
  return DWORD(e.peRed) | DWORD(e.peGreen) << 8 | DWORD(e.peBlue) << 16 | DWORD(e.peFlags) << 24;
}

// ---- device ----

bool CDirectPal::HaveRange(int first, int count) const {
  // The sum is taken in 64 bits so that large arguments cannot overflow. 250 with 6 just fits, 250
  // with 7 does not, and an empty range at 256 is accepted.
  return m_colors && first >= 0 && count >= 0 && int64_t(first) + count <= kEntries;
}

// Callers check HaveRange first, since m_colors is used here unchecked. Unlike SetEntries, this
// does not wait for the vertical blank.
HRESULT CDirectPal::PushRange(int first, int count) {
  if (!m_pPalette) return DDERR_GENERIC;
  return m_pPalette->SetEntries(0, DWORD(first), DWORD(count), m_colors.get() + first);
}

bool CDirectPal::ReadDevice(PALETTEENTRY* into, int line) {
  // Reads into a local table so that a failure leaves the destination untouched. The fades count
  // on this: they pass m_colors and carry on from their own colours when the device gives none.
  PALETTEENTRY device[kEntries];
  const HRESULT hr = m_pPalette ? m_pPalette->GetEntries(0, 0, kEntries, device) : DDERR_GENERIC;
  if (hr != DD_OK) {
    Report(line, hr);
    return false;
  }
  std::copy(device, device + kEntries, into);
  return true;
}

HRESULT CDirectPal::WaitForVerticalBlank() {
  return s_pDirectDrawMgr ? s_pDirectDrawMgr->WaitForVerticalBlank(1, nullptr) : kInvalidParams;
}

// ---- range edits ----

HRESULT CDirectPal::SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries) {
  // The unsigned values are checked before the casts below, so a huge number cannot turn into a
  // negative int.
  if (!entries || first > DWORD(kEntries) || count > DWORD(kEntries)) return kInvalidParams;
  if (!HaveRange(int(first), int(count))) return m_colors ? kInvalidParams : DDERR_GENERIC;
  // The palette's own copy changes even when the device then refuses or is absent, so an error
  // code does not mean that the colours stayed as they were.
  std::copy(entries, entries + count, m_colors.get() + first);
  WaitForVerticalBlank();
  if (!m_pPalette) return DDERR_GENERIC;
  return m_pPalette->SetEntries(flags, first, count, m_colors.get() + first);
}

HRESULT CDirectPal::SetColorRange(int first, int count, const PALETTEENTRY* entries, DWORD flags) {
  if (first < 0 || count < 0) return kInvalidParams;
  return SetEntries(flags, DWORD(first), DWORD(count), entries);
}

HRESULT CDirectPal::SetColorRange(int first, int count, const BYTE* rgb, DWORD flags) {
  // The range check also protects the 256-entry local table. The input is read from its own start,
  // so its first triplet lands at index first.
  if (!rgb || !HaveRange(first, count)) return kInvalidParams;
  PALETTEENTRY entries[kEntries];
  for (int i = 0; i < count; ++i) entries[i] = PALETTEENTRY{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
  return SetColorRange(first, count, entries, flags);
}

HRESULT CDirectPal::SetColorRange(int first, int count, const tagRGBQUAD* quads, DWORD flags) {
  if (!quads || !HaveRange(first, count)) return kInvalidParams;
  // Read byte by byte: blue, green, red, reserved.
  const BYTE* q = reinterpret_cast<const BYTE*>(quads);
  PALETTEENTRY entries[kEntries];
  for (int i = 0; i < count; ++i) entries[i] = PALETTEENTRY{q[i * 4 + 2], q[i * 4 + 1], q[i * 4], 0};
  return SetColorRange(first, count, entries, flags);
}

HRESULT CDirectPal::SetRangeToRgb(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD) {
  if (!HaveRange(first, count)) return kInvalidParams;
  // Sets the three colour bytes and leaves peFlags as it was; the unnamed last argument has no
  // effect.
  for (int i = first; i < first + count; ++i) {
    m_colors[i].peRed = red;
    m_colors[i].peGreen = green;
    m_colors[i].peBlue = blue;
  }
  const HRESULT hr = PushRange(first, count);
  if (hr != DD_OK) Report(684, hr);
  return hr;
}

HRESULT CDirectPal::SetRangeToRgb(int first, int count, const PALETTEENTRY& entry) {
  return SetRangeToRgb(first, count, entry.peRed, entry.peGreen, entry.peBlue, 0);
}

void CDirectPal::ScaleRangeToRgb(int percent, int first, int count, BYTE red, BYTE green, BYTE blue) {
  if (!HaveRange(first, count)) return;
  // Moves each channel by a share of its distance to the target: 200 toward 0 at 25 percent gives
  // 150, and 100 percent gives the target itself. Keep percent within 0 to 100, because the cast
  // to BYTE keeps only the low eight bits.
  auto toward = [percent](BYTE c, BYTE target) {
    return BYTE(int64_t(c) + int64_t(percent) * (int64_t(target) - c) / 100);
  };
  for (int i = first; i < first + count; ++i) {
    m_colors[i].peRed = toward(m_colors[i].peRed, red);
    m_colors[i].peGreen = toward(m_colors[i].peGreen, green);
    m_colors[i].peBlue = toward(m_colors[i].peBlue, blue);
  }
  const HRESULT hr = PushRange(first, count);
  if (hr != DD_OK) Report(1039, hr);
}

void CDirectPal::SaveColors() {
  if (!m_colors) return;
  if (!m_savedColors) m_savedColors.reset(new PALETTEENTRY[kEntries]());
  // A device that cannot give its entries back holds what was last pushed: our own colours.
  if (!ReadDevice(m_savedColors.get(), 622)) std::copy(m_colors.get(), m_colors.get() + kEntries, m_savedColors.get());
  m_bSaved = true;
}

HRESULT CDirectPal::RestoreColors(DWORD flags) {
  // Without an earlier SaveColors there is nothing to do, and that counts as success. The saved
  // copy is kept, so it can be restored again.
  if (!m_bSaved || !m_savedColors) return DD_OK;
  return SetEntries(flags, 0, kEntries, m_savedColors.get());
}

// ---- fades ----

void CDirectPal::Interpolate(int first, int count, const PALETTEENTRY* start, const PALETTEENTRY* target, BYTE red,
                             BYTE green, BYTE blue, DWORD step, DWORD span) {
  // Both start and target are indexed by palette position, not from the start of the range; a null
  // target selects the single RGB colour. Interpolating from a separate start table keeps rounding
  // errors from adding up in m_colors.
  for (int i = first; i < first + count; ++i) {
    const PALETTEENTRY to = target ? target[i] : PALETTEENTRY{red, green, blue, 0};
    m_colors[i].peRed = Step(start[i].peRed, to.peRed, step, span);
    m_colors[i].peGreen = Step(start[i].peGreen, to.peGreen, step, span);
    m_colors[i].peBlue = Step(start[i].peBlue, to.peBlue, step, span);
  }
}

namespace {

// The blocking fade loop shared by both targets: steps from 10 ms on, then the exact target.
template <class StepFn>
void RunBlockingFade(DWORD duration, DWORD (*clock)(), StepFn step) {
  const DWORD t0 = clock();
  // Setting previous apart from d lets the first step run; after that a step is skipped while the
  // clock has not moved. A duration of 10 or less runs no steps, and the caller sets the target at
  // once.
  DWORD d = 10, previous = 9;
  while (d < duration) {
    if (d != previous) step(d);
    previous = d;
    // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and a reading
    // of 0x10 give 32 ms.
    d = clock() - t0;
  }
}

}  // namespace

void CDirectPal::FadeRangeToColors(int first, int count, const PALETTEENTRY* target, DWORD durationMs) {
  // The target is a full palette table, since it is read at the positions being faded. The call
  // does not return until the duration has passed.
  if (!target || !HaveRange(first, count)) return;
  ReadDevice(m_colors.get(), 1064);
  std::unique_ptr<PALETTEENTRY[]> start(new PALETTEENTRY[kEntries]);
  std::copy(m_colors.get(), m_colors.get() + kEntries, start.get());
  RunBlockingFade(durationMs, s_pfnTime, [&](DWORD d) {
    Interpolate(first, count, start.get(), target, 0, 0, 0, d, durationMs);
    PushRange(first, count);
  });
  // Sets the exact target, which the last step falls short of, and also copies the target's
  // peFlags, which Interpolate leaves alone.
  SetColorRange(first, count, target + first, 0);
}

void CDirectPal::FadeRangeToRgb(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD durationMs) {
  if (!HaveRange(first, count)) return;
  ReadDevice(m_colors.get(), 713);
  std::unique_ptr<PALETTEENTRY[]> start(new PALETTEENTRY[kEntries]);
  std::copy(m_colors.get(), m_colors.get() + kEntries, start.get());
  RunBlockingFade(durationMs, s_pfnTime, [&](DWORD d) {
    Interpolate(first, count, start.get(), nullptr, red, green, blue, d, durationMs);
    PushRange(first, count);
  });
  SetRangeToRgb(first, count, red, green, blue, 0);
}

BOOL CDirectPal::StartRangeFade(int first, int count, const PALETTEENTRY* target, DWORD durationMs) {
  // A fade still running jumps to its end first, so the new one starts from finished colours. This
  // happens even when the arguments are then refused.
  EndFade();
  if (!target || !HaveRange(first, count)) return FALSE;
  ReadDevice(m_colors.get(), 852);
  m_fadeTarget.reset(new PALETTEENTRY[kEntries]());
  // The copy lets the caller release its table while the fade runs. It keeps the original
  // positions because Interpolate and EndFade index it that way.
  std::copy(target + first, target + first + count, m_fadeTarget.get() + first);
  m_fadeFirst = first;
  m_fadeCount = count;
  m_fadeDuration = durationMs;
  m_fadeStartTime = s_pfnTime();
  // No elapsed time equals -1, so the first update draws even at 0 ms.
  m_lastFadeStep = -1;
  if (!m_fadeStart) m_fadeStart.reset(new PALETTEENTRY[kEntries]);
  std::copy(m_colors.get(), m_colors.get() + kEntries, m_fadeStart.get());
  m_bFading = TRUE;
  // Draws the first step at once. With a duration of 0 the fade completes here and the result is
  // FALSE, the same as for refused arguments.
  return UpdateFade();
}

BOOL CDirectPal::StartRangeFade(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD durationMs) {
  EndFade();
  if (!HaveRange(first, count)) return FALSE;
  ReadDevice(m_colors.get(), 794);
  // A null target table is what tells Interpolate and EndFade to use the single colour instead.
  m_fadeTarget.reset();
  m_fadeRed = red;
  m_fadeGreen = green;
  m_fadeBlue = blue;
  m_fadeFirst = first;
  m_fadeCount = count;
  m_fadeDuration = durationMs;
  m_fadeStartTime = s_pfnTime();
  m_lastFadeStep = -1;
  if (!m_fadeStart) m_fadeStart.reset(new PALETTEENTRY[kEntries]);
  std::copy(m_colors.get(), m_colors.get() + kEntries, m_fadeStart.get());
  m_bFading = TRUE;
  return UpdateFade();
}

BOOL CDirectPal::UpdateFade() {
  if (!m_bFading) return FALSE;
  const DWORD elapsed = s_pfnTime() - m_fadeStartTime;
  // Ending on equality keeps the step below the duration, which also rules out a division by zero
  // when the duration is 0.
  if (elapsed >= m_fadeDuration) {
    EndFade();
    return FALSE;
  }
  // A second call within the same millisecond would compute the same colours, so the device push
  // is skipped while the fade still counts as running.
  if (LONG(elapsed) == m_lastFadeStep) return TRUE;
  Interpolate(m_fadeFirst, m_fadeCount, m_fadeStart.get(), m_fadeTarget.get(), m_fadeRed, m_fadeGreen, m_fadeBlue,
              elapsed, m_fadeDuration);
  PushRange(m_fadeFirst, m_fadeCount);
  m_lastFadeStep = LONG(elapsed);
  return TRUE;
}

void CDirectPal::EndFade() {
  if (!m_bFading) return;
  // Jumps straight to the final colours, so it serves both to finish a fade on time and to cut one
  // short. With no fade running it returns before changing anything.
  m_bFading = FALSE;
  if (m_fadeTarget) {
    SetColorRange(m_fadeFirst, m_fadeCount, m_fadeTarget.get() + m_fadeFirst, 0);
    m_fadeTarget.reset();
  } else {
    SetRangeToRgb(m_fadeFirst, m_fadeCount, m_fadeRed, m_fadeGreen, m_fadeBlue, 0);
  }
}

// ---- platform leftovers ----

BOOL CDirectPal::ForceIdentity() {
  Debugger();
  return TRUE;
}

HRESULT CDirectPal::ClearSystemPalette() {
  Debugger();
  return DD_OK;
}

void CDirectPal::TraceColors() {
  PALETTEENTRY device[kEntries];
  ReadDevice(device, 1272);
}
