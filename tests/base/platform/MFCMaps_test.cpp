// Hash maps: the bins keys fall into, iteration order, table life cycle and owned key strings.
#include "base/platform/MFCMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sees the table and the block chain.
template <typename Map>
struct Peek : Map {
  bool HasTable() const { return this->m_pHashTable != nullptr; }
  int Blocks() const {
    int n = 0;
    for (CPlex* p = this->m_pBlocks; p != nullptr; p = p->pNext) ++n;
    return n;
  }
};

int items[8];
void* P(int i) { return &items[i]; }

// A pointer key that falls into the given bin of 17 (the address shifted right by 4).
void* KeyInBin(uint32_t bin, uint32_t round) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(bin + 17u * round) << 4);
}

template <typename Map>
std::vector<std::string> KeysInOrder(const Map& map) {
  std::vector<std::string> keys;
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    typename std::remove_reference_t<decltype(std::declval<Map&>()[""])> value{};
    map.GetNextAssoc(pos, key, value);
    keys.emplace_back(key);
  }
  return keys;
}

}  // namespace

TEST(MapHash, StringAndPointerBins) {
  EXPECT_EQ(CMapStringToPtr::HashKey("AB"), 2211u);  // 65 x 33 + 66
  EXPECT_EQ(CMapStringToPtr::HashKey("AB") % 17, 1u);
  EXPECT_EQ(CMapStringToPtr::HashKey(""), 0u);
  // Bytes above 127 count as negative values.
  EXPECT_EQ(CMapStringToPtr::HashKey("\xFF"), 0xFFFFFFFFu);
  EXPECT_EQ(CMapStringToPtr::HashKey("A\x80"), 65u * 33u - 128u);
  EXPECT_EQ(CMapPtrToPtr::HashKey(KeyInBin(3, 2)) % 17, 3u);
}

TEST(MapPtrToPtr, IteratesBinsInOrderNewestFirstInABin) {
  CMapPtrToPtr map;
  void* earlier3 = KeyInBin(3, 1);
  void* later3 = KeyInBin(3, 4);
  void* only5 = KeyInBin(5, 2);
  map[only5] = P(5);
  map[earlier3] = P(1);
  map[later3] = P(2);

  std::vector<void*> keys, values;
  POSITION pos = map.GetStartPosition();
  EXPECT_EQ(pos, BEFORE_START_POSITION);
  while (pos != nullptr) {
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key);
    values.push_back(value);
  }
  EXPECT_EQ(keys, (std::vector<void*>{later3, earlier3, only5}));
  EXPECT_EQ(values, (std::vector<void*>{P(2), P(1), P(5)}));
}

TEST(MapPtrToPtr, LookupAndRemove) {
  Peek<CMapPtrToPtr> map;
  void* value = P(0);
  EXPECT_FALSE(map.Lookup(P(1), value));  // before any table exists
  EXPECT_FALSE(map.RemoveKey(P(1)));
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_FALSE(map.HasTable());

  EXPECT_EQ(map[P(1)], nullptr);  // a new key starts with a null value
  EXPECT_TRUE(map.HasTable());
  EXPECT_EQ(map.SetAt(P(1), P(7)), P(7));
  EXPECT_EQ(map.SetAt(P(2), P(6)), P(6));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup(P(1), value));
  EXPECT_EQ(value, P(7));
  EXPECT_EQ(map.GetValueAt(P(2)), P(6));
  EXPECT_EQ(map.GetValueAt(P(3)), nullptr);

  EXPECT_TRUE(map.RemoveKey(P(1)));
  EXPECT_FALSE(map.RemoveKey(P(1)));
  EXPECT_TRUE(map.RemoveKey(P(2)));
  // The last association gone, the table and blocks go too; the next insertion starts afresh.
  EXPECT_FALSE(map.HasTable());
  EXPECT_EQ(map.Blocks(), 0);
  map[P(4)] = P(4);
  EXPECT_TRUE(map.HasTable());
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  EXPECT_EQ(map.GetValueAt(P(4)), P(4));
}

TEST(MapStringToPtr, IteratesBinsInOrderNewestFirstInABin) {
  // "D" is bin 0, "AB" bin 1, "A" and "R" both bin 14.
  CMapStringToPtr map;
  for (const char* key : {"A", "AB", "R", "D"}) map[key] = nullptr;
  EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"D", "AB", "R", "A"}));
}

TEST(MapStringToPtr, KeysAreCopiedAndCaseSensitive) {
  CMapStringToPtr map;
  char name[] = "Sprite";
  map[name] = P(1);
  name[0] = 'X';  // the map kept its own copy of the key
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup("Sprite", value));
  EXPECT_EQ(value, P(1));
  EXPECT_FALSE(map.Lookup("sprite", value));
  EXPECT_FALSE(map.Lookup("Xprite", value));

  const char* stored = nullptr;
  EXPECT_TRUE(map.LookupKey("Sprite", stored));
  EXPECT_STREQ(stored, "Sprite");
  EXPECT_NE(stored, name);
  EXPECT_FALSE(map.LookupKey("none", stored));
}

TEST(MapStringToPtr, RemovingEachKeyWhileIterating) {
  Peek<CMapStringToPtr> map;
  for (int i = 0; i < 25; ++i) map[std::to_string(i).c_str()] = P(i % 8);
  EXPECT_EQ(map.Blocks(), 3);
  int seen = 0;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++seen) {
    CString key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(map.RemoveKey(key));
  }
  EXPECT_EQ(seen, 25);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.Blocks(), 0);
}

TEST(MapStringToString, OwnsKeysAndValuesButNotObjects) {
  CMapStringToString map;
  map.SetAt("lang", "en");
  map["empty"];
  CString value;
  EXPECT_TRUE(map.Lookup("lang", value));
  EXPECT_STREQ(value, "en");
  value += "-GB";  // the caller's copy is its own
  EXPECT_TRUE(map.Lookup("lang", value));
  EXPECT_STREQ(value, "en");
  EXPECT_TRUE(map.Lookup("empty", value));
  EXPECT_TRUE(value.IsEmpty());
  map.SetAt("lang", "fr");
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(KeysInOrder(map).size(), 2u);
  // Strings still held when the map ends are released by it (the leak check sees any miss).
}

TEST(MapStringToOb, RemoveAllLeavesTheObjects) {
  struct Image : CObject {
    int alive = 1;
  } image;
  CMapStringToOb map;
  map.SetAt("IMAGE", &image);
  CObject* found = nullptr;
  EXPECT_TRUE(map.Lookup("IMAGE", found));
  EXPECT_EQ(found, &image);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Lookup("IMAGE", found));
  EXPECT_EQ(image.alive, 1);
}

TEST(MapStringToPtr, ResizingTheTableKeepsAssociations) {
  CMapStringToPtr map;
  for (const char* key : {"A", "AB", "R", "D"}) map[key] = P(1);
  map.InitHashTable(5);
  EXPECT_EQ(map.GetHashTableSize(), 5u);
  for (const char* key : {"A", "AB", "R", "D"}) {
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(key, value)) << key;
  }
  EXPECT_EQ(KeysInOrder(map).size(), 4u);
  map.InitHashTable(0);  // refused
  EXPECT_EQ(map.GetHashTableSize(), 5u);
}

// Room taken ahead: the blocks a reserve adds, and adding keys up to what was reserved takes no more.
TEST(MapPtrToPtr, ReservedRoomTakesBlocksAtOnceAndKeepsTheAssociations) {
  struct Case {
    int held, reserve, blocksAfterReserve, added, blocksAfterAdding;
  } const cases[] = {
      {0, 0, 0, 0, 0},   {0, 1, 1, 10, 1},  {3, 7, 1, 7, 1},  {3, 8, 2, 8, 2},
      {3, 25, 3, 25, 3}, {3, 25, 3, 28, 4}, {12, 5, 2, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, " << c.reserve << " reserved");
    Peek<CMapPtrToPtr> map;
    for (int i = 0; i < c.held; ++i) map.SetAt(KeyInBin(uint32_t(i % 17), uint32_t(i / 17)), P(i % 8));
    map.Reserve(c.reserve);
    EXPECT_EQ(map.Blocks(), c.blocksAfterReserve);
    for (int i = c.held; i < c.held + c.added; ++i) map.SetAt(KeyInBin(uint32_t(i % 17), uint32_t(i / 17)), P(i % 8));
    EXPECT_EQ(map.Blocks(), c.blocksAfterAdding);
    ASSERT_EQ(map.GetCount(), c.held + c.added);
    for (int i = 0; i < c.held + c.added; ++i) {
      void* value = nullptr;
      EXPECT_TRUE(map.Lookup(KeyInBin(uint32_t(i % 17), uint32_t(i / 17)), value)) << i;
      EXPECT_EQ(value, P(i % 8)) << i;
    }
  }
}
