// The random draws every game rule uses, from one process-wide generator of our own,
// so a seed gives the same sequence whatever C library the game runs on.
#pragma once

#include <cstdint>

// Largest value of a raw draw (Fen_GetRandom with no argument); draws run 0..FEN_RAND_MAX.
constexpr int FEN_RAND_MAX = 0x7FFFFFFF;

// Seeds the shared generator. Before the first call it runs as if seeded with 1.
void Fen_Randomize(uint32_t seed);

// The next raw draw, 0..FEN_RAND_MAX.
int Fen_GetRandom();

// A draw in 0..n; for a negative n a draw in n..0 (so -1 gives -1 or 0).
int Fen_GetRandom(int n);

// A draw in lo..hi, both included. A reversed range (lo > hi) draws in hi..lo,
// so the empty range lo = hi + 1 gives lo or hi at even chance.
int Fen_GetRandom(int lo, int hi);

// True with the given chance in percent: 0 or less never, 100 or more always.
// Every call takes exactly one draw, whatever the percentage.
bool Fen_IsRandomChance(int percent);
