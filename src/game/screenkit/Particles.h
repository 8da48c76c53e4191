// Short-lived particle effects: the numbered pieces of a picture thrown on random arcs that fade
// out, and sprites sent from an inner rectangle out towards an outer one.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

struct SExplodePieces {
  const char* imageSet;  // the pieces are its frames 1..count
  const int* xOffsets;   // each piece's top-left corner inside the whole picture
  const int* yOffsets;
  int count;
};

// Throws the pieces of a picture centred on (cx, cy), of the given size, on arcs that rise
// riseMin..riseMax above their start, land fallMin..fallMax below it and spreadMin..spreadMax to
// one side, shifted by the biases; each flies durationMs from now + delayMs and fades out from
// fadeStartMs into its flight. False (nothing thrown) without a set or offsets, for a count
// below 1, a minimum above its maximum or without a running engine.
bool ExplodeImagePieces(const SExplodePieces& pieces, int cx, int cy, int z, int width, int height, int riseMin,
                        int riseMax, int fallMin, int fallMax, int spreadMin, int spreadMax, int durationMs,
                        int delayMs, int fadeStartMs, DWORD spriteId, int xBias, int yBias);
int ExplodeImagePiecesLogic(CDynamic* dynamic);
// Takes the room for `count` pieces in the air at once (their sprites, behaviours, flights and fade
// curves) now, so that bursts thrown while fewer are in the air allocate nothing. Nothing without a
// running engine.
void Particles_ReservePieces(int count);

// Sends count sprites (id 201, frame of the image set) from random points of the inner rectangle
// outwards at speed pixels per second, each starting within maxDelayMs; a start near the inner
// centre aims at the middle of the outer rectangle, one off it at the band between the two on
// its side. The number added (0 for a speed of 0 or less).
int Particles_AddRandomInToOut(int count, int speed, int z, const RECT& inner, const RECT& outer, int unused,
                               int maxDelayMs, const char* imageSet, int frame, bool stepFrames, bool fadeOut);
