// The game's Ogg Vorbis and FIM decoder plug-ins.
#include "game/app/GameDecoders.h"

#include <cstring>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "devices/sound/FenOggVorbis.h"
#include "framework/FenFim.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"

// Hands in-memory Ogg Vorbis sounds and FIM scripts to their decoding functions behind two plug-in
// classes, whose constructors set the type code and extension of the format and whose Decode
// methods refuse null or empty data and turn the function's result code into a bool.
CFenOggVorbisDecoderVex32::CFenOggVorbisDecoderVex32() {
  m_dwType = CRezMgr::StrToType("OGG");
  std::strcpy(m_szExtension, ".OGG");
}

bool CFenOggVorbisDecoderVex32::Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format,
                                       unsigned char** pcm, unsigned long* pcmSize) {
  // The length goes on as a 32-bit DWORD, so a larger size is refused rather than cut.
  if (!data || size == 0 || size > 0xFFFFFFFFul || !format || !pcm || !pcmSize) return false;
  DWORD length = 0;
  const int result = FenDecodeOggFromMemToMem(data, DWORD(size), format, pcm, &length, FENOGG_NO_HALVING,
                                              g_bConvertSoundsTo8Bit ? FENOGG_8BIT : 0);
  // pcmSize is written on success alone.
  if (result != FENOGG_OK) return false;
  *pcmSize = length;
  return true;
}

CFenFimDirectSurfCustomImageDecoder::CFenFimDirectSurfCustomImageDecoder() {
  SetType(CRezMgr::StrToType("FIM"));
  SetExtension(".FIM");
}

bool CFenFimDirectSurfCustomImageDecoder::Decode(CxImage& image, const unsigned char* data, unsigned int length) {
  if (!data || length == 0) return false;
  return CreateImageFromFimData(&g_FenRezWrapRezMgr, reinterpret_cast<const char*>(data), long(length), image, 8, 24,
                                &g_FenText, nullptr, 0) >= 0;
}
