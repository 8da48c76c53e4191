// Decoding of an Ogg Vorbis sound held in memory into PCM samples in memory, sized by the
// sound's own "ORIGSIZE" comment.
#pragma once

#include "devices/sound/DSoundTypes.h"

// Flag bit: produce unsigned 8-bit samples (127 silent) instead of signed 16-bit ones.
constexpr DWORD FENOGG_8BIT = 0x1;
// Halving rate that never halves.
constexpr DWORD FENOGG_NO_HALVING = 0xFFFFFFFF;

// Results.
constexpr int FENOGG_OK = 0;
constexpr int FENOGG_NOT_VORBIS = 1;  // no Ogg page, or missing, damaged or cut-off headers
constexpr int FENOGG_NO_SIZE = 4;     // "ORIGSIZE" missing or not positive, or no memory

// The largest "ORIGSIZE" believed: a larger claim is cut to it, so damaged or hostile data
// cannot make the decoder ask for gigabytes. About 25 minutes of 44.1 kHz stereo.
constexpr long kFenOggMaxOrigSize = 256L << 20;

// Decodes the first Vorbis stream of the data. On success the caller owns *format (free
// with delete) and *samples (free with delete[]) of *size bytes; on failure the outputs
// are left untouched. A stream at least halvingRate Hz (unless FENOGG_NO_HALVING) comes
// out at half its rate. Output shorter than "ORIGSIZE" says is padded with silence,
// longer output is cut.
int FenDecodeOggFromMemToMem(const void* source, DWORD length, WAVEFORMATEX** format,
                             BYTE** samples, DWORD* size, DWORD halvingRate, DWORD flags);
