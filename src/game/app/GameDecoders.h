// The two decoder plug-ins the game registers at start-up: Ogg Vorbis sounds for the sound manager
// and FIM image-composition scripts for the image loaders.
#pragma once

#include "devices/display/DirectSurfLoad.h"
#include "vex/VexSound.h"

// Whole Ogg Vorbis sounds from memory into PCM at their own rate; 8-bit samples exactly when
// g_bConvertSoundsTo8Bit is set.
class CFenOggVorbisDecoderVex32 : public CSoundDecoderBase {
 public:
  CFenOggVorbisDecoderVex32();
  bool Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format, unsigned char** pcm,
              unsigned long* pcmSize) override;
};

// A FIM script run through the archive and the game's text layer into the picture.
class CFenFimDirectSurfCustomImageDecoder : public CDirectSurfCustomImageDecoderBase {
 public:
  CFenFimDirectSurfCustomImageDecoder();
  bool Decode(CxImage& image, const unsigned char* data, unsigned int length) override;
};
