// Linking order and end pointers of the intrusive lists, the element count, and the
// string list's copies, look-ups and ownership.
#include "base/fen/FenList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item : CFenBaseListElem {
  explicit Item(char n) : name(n) {}
  char name;
};

// The list read forwards and backwards; both must agree, and the ends must match.
template <typename List>
std::string Walk(const List& list) {
  std::string fwd, back;
  for (auto* e = list.GetFirst(); e; e = e->Next()) fwd += static_cast<Item*>(e)->name;
  for (auto* e = list.GetLast(); e; e = e->Prev()) back.insert(back.begin(), static_cast<Item*>(e)->name);
  EXPECT_EQ(fwd, back) << "links disagree";
  if (!list.GetFirst() || !list.GetLast()) {
    EXPECT_EQ(list.GetFirst(), list.GetLast());
  }
  return fwd;
}

}  // namespace

TEST(FenBaseList, EveryInsertIntoAnEmptyListMakesFirstAndLast) {
  using Op = void (*)(CFenBaseList&, Item&);
  const Op ops[] = {
      [](CFenBaseList& l, Item& e) { l.InsertFirst(&e); },
      [](CFenBaseList& l, Item& e) { l.Insert(&e); },
      [](CFenBaseList& l, Item& e) { l.InsertLast(&e); },
      [](CFenBaseList& l, Item& e) { l.InsertAfter(nullptr, &e); },
      [](CFenBaseList& l, Item& e) { l.InsertBefore(nullptr, &e); },
  };
  for (Op op : ops) {
    CFenBaseList list;
    Item a('a');
    op(list, a);
    EXPECT_EQ(list.GetFirst(), &a);
    EXPECT_EQ(list.GetLast(), &a);
    list.Delete(&a);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
  }
}

TEST(FenBaseList, InsertOrder) {
  Item a('a'), b('b'), c('c'), d('d'), e('e'), f('f'), g('g');
  CFenBaseList front;
  front.Insert(&a);
  front.Insert(&b);
  EXPECT_EQ(front.InsertFirst(&c), &c);
  EXPECT_EQ(Walk(front), "cba");  // newest first

  CFenBaseList list;
  list.InsertLast(&a);
  list.InsertLast(&b);
  list.InsertLast(&c);
  EXPECT_EQ(Walk(list), "abc");
  list.InsertAfter(&c, &d);  // after the last: becomes last
  list.InsertBefore(&a, &e);  // before the first: becomes first
  list.InsertAfter(&a, &f);
  list.InsertBefore(&c, &g);
  EXPECT_EQ(Walk(list), "eafbgcd");
  EXPECT_EQ(list.GetFirst(), &e);
  EXPECT_EQ(list.GetLast(), &d);
}

TEST(FenBaseList, DeleteFromEveryPlace) {
  Item a('a'), b('b'), c('c'), d('d');
  CFenBaseList list;
  for (Item* i : {&a, &b, &c, &d}) list.InsertLast(i);
  list.Delete(&b);  // middle
  EXPECT_EQ(Walk(list), "acd");
  list.Delete(&a);  // first
  EXPECT_EQ(Walk(list), "cd");
  list.Delete(&d);  // last
  EXPECT_EQ(Walk(list), "c");
  // An unlinked element keeps its own links: the list never writes them on delete.
  EXPECT_EQ(d.Prev(), &c);
  list.FastDeleteAll();
  EXPECT_EQ(Walk(list), "");
}

TEST(FenBaseListWithCount, CountsEveryInsertAndDelete) {
  Item a('a'), b('b'), c('c'), d('d'), e('e'), f('f');
  CFenBaseListWithCount list;
  EXPECT_EQ(list.GetCount(), 0);
  list.InsertFirst(&a);
  list.InsertLast(&b);
  list.InsertAfter(nullptr, &c);  // null anchor: front, counted once
  list.InsertBefore(nullptr, &d);  // null anchor: end, counted once
  list.InsertAfter(&a, &e);
  list.Insert(&f);
  EXPECT_EQ(Walk(list), "fcaebd");
  EXPECT_EQ(list.GetCount(), 6);
  list.Delete(&e);
  list.Delete(&f);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Walk(list), "cabd");
  list.FastDeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Walk(list), "");
  // The elements were neither visited nor freed: their links still show the old order.
  EXPECT_EQ(c.Next(), &a);
}

TEST(FenStringList, InsertAndFind) {
  CFenStringList list;
  EXPECT_FALSE(list.AllocAndInsert(nullptr));
  std::string text = "Images\\Logo.png";
  ASSERT_TRUE(list.AllocAndInsert(text.c_str()));
  text[0] = 'X';  // the list holds its own copy
  ASSERT_TRUE(list.AllocAndInsert("second"));
  ASSERT_TRUE(list.AllocAndInsert("SECOND"));

  std::vector<std::string> order;
  for (auto* e = list.GetFirst(); e; e = e->Next()) order.emplace_back(e->GetString());
  EXPECT_EQ(order, (std::vector<std::string>{"SECOND", "second", "Images\\Logo.png"}));

  ASSERT_NE(list.Find("second"), nullptr);
  EXPECT_STREQ(list.Find("second")->GetString(), "second");
  EXPECT_EQ(list.Find("images\\logo.png"), nullptr);
  EXPECT_STREQ(list.FindIgnoreCase("images\\logo.png")->GetString(), "Images\\Logo.png");
  EXPECT_STREQ(list.FindIgnoreCase("second")->GetString(), "SECOND");  // first from the front
  EXPECT_EQ(list.Find(nullptr), nullptr);
  EXPECT_EQ(list.FindIgnoreCase("missing"), nullptr);

  list.Delete(list.Find("second"));
  list.Delete(nullptr);
  EXPECT_EQ(list.Find("second"), nullptr);
  EXPECT_STREQ(list.GetFirst()->Next()->GetString(), "Images\\Logo.png");
}

// A list told not to delete its elements hands them, with their strings, to the caller.
TEST(FenStringList, ListWithoutOwnership) {
  CFenStringListElem* kept = nullptr;
  {
    CFenStringList list(false);
    ASSERT_TRUE(list.AllocAndInsert("kept"));
    kept = list.GetFirst();
    list.Delete(kept);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_STREQ(kept->GetString(), "kept");
    ASSERT_TRUE(list.AllocAndInsert("left in the list"));
    CFenStringListElem* left = list.GetFirst();
    list.Delete(left);
    delete[] left->GetString();
    delete left;
  }
  delete[] kept->GetString();
  delete kept;
}
