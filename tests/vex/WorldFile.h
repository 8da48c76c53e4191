// Builds world files in memory for the world tests: the 1524-byte header, plane headers, tile
// maps, image-set name lists, object records and the tile attribute block, optionally compressed.
#pragma once

#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

// Serialises a description of a world into the byte layout that a loader reads. WorldSpec::Bytes
// reserves the file header and one 160-byte header per plane first, then appends the variable
// blocks behind them and stores the offset each Append returned in the header that refers to it.
// Put and PutText grow the buffer as needed, while Get needs four bytes to be there already. The
// offsets count from the start of the uncompressed file, so packing has to be the last step.
struct WorldBytes {
  std::vector<BYTE> bytes;
  void Put(size_t at, DWORD v) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = BYTE(v >> (8 * i));
  }
  DWORD Get(size_t at) const {
    return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 | DWORD(bytes[at + 3]) << 24;
  }
  void PutText(size_t at, const std::string& s) {
    if (bytes.size() < at + s.size() + 1) bytes.resize(at + s.size() + 1);
    std::memcpy(&bytes[at], s.c_str(), s.size() + 1);
  }
  size_t Append(const std::vector<BYTE>& more) {
    const size_t at = bytes.size();
    bytes.insert(bytes.end(), more.begin(), more.end());
    return at;
  }
};

// One object record: the fixed words by offset, then the four strings.
struct ObjectSpec {
  DWORD id = 1;
  std::string name, behaviour = "Script", set, ani;
  std::map<int, int> words;  // offset (20..280) to value
  std::vector<BYTE> Bytes() const {
    WorldBytes r;
    r.bytes.resize(284);
    r.Put(0, id);
    r.Put(4, DWORD(name.size()));
    r.Put(8, DWORD(behaviour.size()));
    r.Put(12, DWORD(set.size()));
    r.Put(16, DWORD(ani.size()));
    r.Put(32, DWORD(-1));
    // Runs after the fixed words, so an entry at 32 replaces the -1 above. Offset 280 is the last
    // that fits (280 + 4 = 284); a larger one would lengthen the record and push the strings off
    // their place.
    for (auto& [offset, value] : words) r.Put(size_t(offset), DWORD(value));
    // The strings have no terminators; only the lengths at 4 to 16 separate them. Name "near",
    // behaviour "Script" and set "GROUND" give a record of 284 + 4 + 6 + 6 = 300 bytes.
    for (const std::string* s : {&name, &behaviour, &set, &ani}) r.bytes.insert(r.bytes.end(), s->begin(), s->end());
    return r.bytes;
  }
};

struct PlaneSpec {
  std::string name = "plane";
  DWORD flags = 0;
  int tileW = 8, tileH = 8, wide = 4, high = 4;
  int startX = 0, startY = 0, scrollX = 100, scrollY = 100, fill = 0, z = 0;
  DWORD numNames = 0;
  std::string names;
  std::vector<DWORD> tiles;  // wide * high values
  std::vector<ObjectSpec> objects;
};

struct TropSpec {
  int width = 8, height = 8, outer = 0, inner = 0;
  RECT rect = {0, 0, -1, -1};
  int type = 2;
};

struct WorldSpec {
  std::string name = "world";
  DWORD flags = 0;
  int startX = 0, startY = 0;
  DWORD fileWord = 0;
  std::vector<PlaneSpec> planes;
  std::vector<TropSpec> trops;
  bool withTrops = false;

  std::vector<BYTE> Bytes() const {
    WorldBytes w;
    w.bytes.resize(1524);
    w.Put(0, 1524);
    w.Put(8, flags);
    w.PutText(16, name);
    w.Put(720, DWORD(startX));
    w.Put(724, DWORD(startY));
    w.Put(732, DWORD(planes.size()));
    w.Put(736, 1524);
    w.Put(748, fileWord);
    // Must come before the first Append: with two planes the first tile map then lands at 1524 +
    // 320 = 1844, behind both headers.
    w.bytes.resize(1524 + 160 * planes.size());
    for (size_t i = 0; i < planes.size(); ++i) {
      const PlaneSpec& p = planes[i];
      const size_t h = 1524 + 160 * i;
      w.Put(h, 160);
      w.Put(h + 8, p.flags);
      w.PutText(h + 16, p.name);
      w.Put(h + 88, DWORD(p.tileW));
      w.Put(h + 92, DWORD(p.tileH));
      w.Put(h + 96, DWORD(p.wide));
      w.Put(h + 100, DWORD(p.high));
      w.Put(h + 104, DWORD(p.startX));
      w.Put(h + 108, DWORD(p.startY));
      w.Put(h + 112, DWORD(p.scrollX));
      w.Put(h + 116, DWORD(p.scrollY));
      w.Put(h + 120, DWORD(p.fill));
      w.Put(h + 124, p.numNames);
      w.Put(h + 128, DWORD(p.objects.size()));
      w.Put(h + 144, DWORD(p.z));
      WorldBytes map;
      for (size_t t = 0; t < p.tiles.size(); ++t) map.Put(t * 4, p.tiles[t]);
      w.Put(h + 132, DWORD(w.Append(map.bytes)));
      std::vector<BYTE> names(p.names.begin(), p.names.end());
      // The closing zero gives even an empty list one byte and an offset of its own.
      names.push_back(0);
      w.Put(h + 136, DWORD(w.Append(names)));
      if (!p.objects.empty()) {
        std::vector<BYTE> records;
        for (const ObjectSpec& o : p.objects) {
          const std::vector<BYTE> r = o.Bytes();
          records.insert(records.end(), r.begin(), r.end());
        }
        w.Put(h + 140, DWORD(w.Append(records)));
      }
    }
    if (withTrops) {
      WorldBytes block;
      block.Put(8, DWORD(trops.size()));
      // Put(8, ...) leaves 12 bytes, so this brings the block's head to 32 before the 40-byte
      // records follow.
      block.bytes.resize(32);
      for (const TropSpec& t : trops) {
        WorldBytes r;
        const int values[10] = {t.type, 0, t.width, t.height, t.outer, t.inner,
                                int(t.rect.left), int(t.rect.top), int(t.rect.right), int(t.rect.bottom)};
        for (int i = 0; i < 10; ++i) r.Put(size_t(i) * 4, DWORD(values[i]));
        block.Append(r.bytes);
      }
      w.Put(740, DWORD(w.Append(block.bytes)));
    }
    if (flags & 0x2) {
      const std::vector<BYTE> data(w.bytes.begin() + 1524, w.bytes.end());
      // Goes into compress as the room available and comes back as the bytes used, hence the
      // resize after the call.
      uLongf size = compressBound(uLong(data.size()));
      std::vector<BYTE> packed(size);
      compress(packed.data(), &size, data.data(), uLong(data.size()));
      packed.resize(size);
      w.bytes.resize(1524);
      // The header stays unpacked and tells the reader how large the inflated data must be.
      w.Put(744, DWORD(data.size()));
      w.Append(packed);
    }
    return w.bytes;
  }
};

// Slot in the high word, frame in the low one: Tile(1, 7) is 0x00010007. A frame above 0xFFFF
// would run into the slot.
inline DWORD Tile(int slot, int frame) { return DWORD(slot) << 16 | DWORD(frame); }
