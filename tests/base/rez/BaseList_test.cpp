// Link order of the intrusive lists and iteration order of the hash tables.
#include "base/rez/BaseList.h"
#include "base/rez/RezHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The links live in the base class, so a list chains the nodes themselves and the walkers cast
// each item back to read its tag. That cast holds only while nothing but Node objects is inserted.
struct Node : CBaseListItem {
  char tag;
  explicit Node(char t) : tag(t) {}
};

// Follows Next links alone, while Backward follows Prev links alone. Comparing both catches an
// insertion or deletion that repairs only one direction.
std::string Forward(const CBaseList& list) {
  std::string s;
  for (CBaseListItem* i = list.GetFirst(); i; i = i->Next()) s += static_cast<Node*>(i)->tag;
  return s;
}

std::string Backward(const CBaseList& list) {
  std::string s;
  for (CBaseListItem* i = list.GetLast(); i; i = i->Prev()) s += static_cast<Node*>(i)->tag;
  return s;
}

struct VNode : CVirtBaseListItem {
  char tag;
  explicit VNode(char t) : tag(t) {}
  void VirtualFoo() override {}
};

struct VList : CVirtBaseList {
  void VirtualFoo() override {}
};

std::string Forward(const VList& list) {
  std::string s;
  for (CVirtBaseListItem* i = list.GetFirst(); i; i = i->Next()) s += static_cast<VNode*>(i)->tag;
  return s;
}

}  // namespace

TEST(BaseList, InsertionOrders) {
  Node a('A'), b('B'), c('C'), x('X');
  {
    CBaseList l;
    l.Insert(&a);
    l.Insert(&b);
    l.Insert(&c);
    EXPECT_EQ(Forward(l), "CBA");
    EXPECT_EQ(Backward(l), "ABC");
  }
  {
    // The nodes still carry links from the list in the block above, so inserting them here must
    // overwrite the old neighbours.
    CBaseList l;
    l.InsertLast(&a);
    l.InsertLast(&b);
    l.InsertLast(&c);
    EXPECT_EQ(Forward(l), "ABC");
    EXPECT_EQ(Backward(l), "CBA");
  }
  struct Case {
    bool after;
    Node* anchor;
    const char* want;
  } cases[] = {
      {true, nullptr, "XAB"},  // a null anchor inserts at the front
      {false, nullptr, "ABX"},  // ... and at the end before nothing
      {true, &a, "AXB"},
      {true, &b, "ABX"},
      {false, &a, "XAB"},
      {false, &b, "AXB"},
  };
  for (const Case& k : cases) {
    // A new list each time resets the start to "AB", although the same three nodes are linked
    // again. With b as the anchor and after false, x lands between the two and gives "AXB".
    CBaseList l;
    l.InsertLast(&a);
    l.InsertLast(&b);
    if (k.after)
      l.InsertAfter(k.anchor, &x);
    else
      l.InsertBefore(k.anchor, &x);
    EXPECT_EQ(Forward(l), k.want) << k.after << " " << (k.anchor ? k.anchor->tag : '-');
    std::string back(k.want);
    EXPECT_EQ(Backward(l), std::string(back.rbegin(), back.rend()));
  }
}

TEST(BaseList, DeleteKeepsEndsRight) {
  Node a('A'), b('B'), c('C');
  EXPECT_EQ(a.Next(), nullptr);  // never inserted: no neighbours
  EXPECT_EQ(a.Prev(), nullptr);
  CBaseList l;
  // Removing the sole item must clear both ends; a stale first or last pointer would still lead to
  // a.
  l.Insert(&a);
  l.Delete(&a);
  EXPECT_EQ(l.GetFirst(), nullptr);
  EXPECT_EQ(l.GetLast(), nullptr);

  // Covers the first, middle and last position. Without B, the list must read "AC" forwards and
  // "CA" backwards, so the neighbours have to be joined in both directions.
  for (Node* gone : {&a, &b, &c}) {
    CBaseList m;
    m.InsertLast(&a);
    m.InsertLast(&b);
    m.InsertLast(&c);
    m.Delete(gone);
    std::string want = "ABC";
    want.erase(want.find(gone->tag), 1);
    EXPECT_EQ(Forward(m), want);
    EXPECT_EQ(Backward(m), std::string(want.rbegin(), want.rend()));
  }
}

TEST(VirtBaseList, SameLinkRules) {
  VNode a('A'), b('B'), x('X');
  VList l;
  l.InsertLast(&a);
  l.InsertLast(&b);
  l.InsertBefore(&b, &x);
  EXPECT_EQ(Forward(l), "AXB");
  l.Delete(&b);
  EXPECT_EQ(l.GetLast(), &x);
  // A deleted node can be inserted again. The null anchor puts b in front of the remaining "AX".
  l.InsertAfter(nullptr, &b);
  EXPECT_EQ(Forward(l), "BAX");
}

namespace {

// The link sits inside its owner and carries a pointer back to it, which is how a walk over links
// gets to the names. The owner is set in the constructor, before an insertion needs the name to
// pick a bin.
struct Dir {
  std::string name;
  CRezNameHashLink<Dir> link;
  explicit Dir(const char* n) : name(n) { link.SetOwner(this); }
  const char* GetName() const { return name.c_str(); }
};

struct Typ {
  DWORD code;
  CRezCodeHashLink<Typ> link;
  explicit Typ(DWORD c) : code(c) { link.SetRezTyp(this); }
  DWORD GetType() const { return code; }
};

std::vector<std::string> Walk(const CRezNameHashTable<Dir>& t) {
  std::vector<std::string> out;
  for (auto* l = t.GetFirst(); l; l = l->Next()) out.push_back(l->GetOwner()->name);
  return out;
}

}  // namespace

TEST(RezHash, DirectoryTableOrderAndFind) {
  CRezNameHashTable<Dir> t(5);
  Dir images("IMAGES"), sounds("SOUNDS"), anis("ANIS");
  // IMAGES falls in bin 1 and ANIS in bin 4. SOUNDS is walked first, either from bin 0 or from bin
  // 1, where it would precede IMAGES as the newer entry.
  for (Dir* d : {&images, &sounds, &anis}) t.Insert(&d->link);
  EXPECT_EQ(images.link.GetBin(), 1u);
  EXPECT_EQ(anis.link.GetBin(), 4u);
  // Bins ascending, newest first inside a bin.
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"SOUNDS", "IMAGES", "ANIS"}));
  // Prev crosses from bin 4 to bin 1 over two empty bins, whereas NextInBin stops at the end of
  // its own bin.
  EXPECT_EQ(anis.link.Prev(), &images.link);
  EXPECT_EQ(sounds.link.Prev(), nullptr);
  EXPECT_EQ(t.GetLast(), &anis.link);
  EXPECT_EQ(images.link.NextInBin(), nullptr);

  EXPECT_EQ(t.Find("images", true), &images);
  EXPECT_EQ(t.Find("images", false), nullptr);
  EXPECT_EQ(t.Find("IMAGES", false), &images);
  EXPECT_EQ(t.Find("IMAGEZ", true), nullptr);
  EXPECT_EQ(t.Find(nullptr, true), nullptr);
  EXPECT_EQ(sounds.link.GetParentHash(), &t);

  // Deleting while walking is safe once the next link is fetched first.
  for (auto* l = t.GetFirst(); l;) {
    auto* next = l->Next();
    t.Delete(l);
    l = next;
  }
  EXPECT_EQ(t.GetFirst(), nullptr);
}

TEST(RezHash, IgnoringCaseTouchesOnlyAsciiLetters) {
  EXPECT_TRUE(RezHash_NamesEqual("Logo 1.x", "LOGO 1.X", true));
  // The middle letters differ only in ASCII case and would match; the bytes 0xE9 and 0xC9 around
  // them, also 32 apart, must not be folded.
  EXPECT_FALSE(RezHash_NamesEqual("\xe9t\xe9", "\xc9T\xc9", true));
  EXPECT_FALSE(RezHash_NamesEqual("[", "{", true));  // 0x5B and 0x7B differ by 32 but are not letters
  EXPECT_FALSE(RezHash_NamesEqual("AB", "ABC", true));
}

TEST(RezHash, TypeTableByCode) {
  CRezCodeHashTable<Typ> t(9);
  // Adding 9 keeps the remainder modulo 9, so other shares bin 1 with wav. Find therefore has to
  // compare whole codes within a bin, not just choose the bin.
  Typ wav(0x574156), png(0x504E47), other(0x574156 + 9);
  t.Insert(&wav.link);
  t.Insert(&png.link);
  t.Insert(&other.link);
  EXPECT_EQ(wav.link.GetBin(), 1u);  // 5718358 modulo 9
  EXPECT_EQ(t.Find(0x574156), &wav);
  EXPECT_EQ(t.Find(0x574156 + 9), &other);
  EXPECT_EQ(t.Find(0x4F4747), nullptr);
}

// An owner whose name accessor is called otherwise specialises the key before it is defined.
struct NamedOtherwise;
template <>
struct CRezHashKey<NamedOtherwise> {
  // Only declared here, as NamedOtherwise is still incomplete. The body follows once GetDirName is
  // known.
  static const char* Name(const NamedOtherwise& owner);
};
struct NamedOtherwise {
  CRezNameHashLink<NamedOtherwise> link;
  const char* GetDirName() const { return "GAME"; }
};
const char* CRezHashKey<NamedOtherwise>::Name(const NamedOtherwise& owner) { return owner.GetDirName(); }

TEST(RezHash, OwnerWithItsOwnKeyAccessor) {
  CRezNameHashTable<NamedOtherwise> t(5);
  NamedOtherwise game;
  // The owner must be set before Insert, because the bin is computed from the name read through
  // it.
  game.link.SetRezDir(&game);
  t.Insert(&game.link);
  EXPECT_EQ(game.link.GetBin(), 4u);
  EXPECT_EQ(t.Find("game", true), &game);
}

TEST(RezHash, TablesWithoutBins) {
  CBaseHash none;
  EXPECT_EQ(none.GetFirst(), nullptr);
  EXPECT_EQ(none.GetLast(), nullptr);
  EXPECT_EQ(none.GetFirstInBin(0), nullptr);
  Dir d("X");
  // With zero bins there is no valid remainder to choose a bin by, so Insert has to refuse and
  // Find has to return null.
  CRezNameHashTable<Dir> t(0);
  EXPECT_FALSE(t.Insert(&d.link));
  EXPECT_EQ(t.Find("X", true), nullptr);
  CRezIdHashTable<Dir> ids;
  EXPECT_EQ(ids.GetFirst(), nullptr);
  EXPECT_EQ(ids.GetNumBins(), 0u);
}
