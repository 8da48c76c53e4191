// CString: sharing and copy-on-write, the shared empty string, locking, and the text operations.
#include "base/platform/MFCString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Steps back one CStringData from the text pointer, which works only because a buffer's characters
// directly follow its header. Fetch the header again after an edit, since the edit may have moved
// the string to another buffer.
const CStringData* Header(const CString& s) {
  return reinterpret_cast<const CStringData*>(static_cast<const char*>(s)) - 1;
}
bool SameBuffer(const CString& a, const CString& b) {
  return static_cast<const char*>(a) == static_cast<const char*>(b);
}
// Compares pointers, not lengths: a string of length zero that holds its own buffer is not nil, as
// a locked string after Empty() shows.
bool IsNil(const CString& s) { return static_cast<const char*>(s) == _afxPchNil; }

}  // namespace

TEST(CString, EditingACopyNeverChangesTheOriginal) {
  // An edit belongs here only if it makes the copy leave the shared buffer when applied to "Hello
  // world". TrimRight("od"), for example, removes the final 'd' and stops at 'l'. A row that
  // changed nothing could stay shared and fail the last check.
  struct Edit {
    const char* name;
    std::function<void(CString&)> apply;
  } edits[] = {
      {"+= char", [](CString& s) { s += 'x'; }},
      {"+= text", [](CString& s) { s += "xyz"; }},
      {"+= string", [](CString& s) { s += CString("q"); }},
      {"SetAt", [](CString& s) { s.SetAt(0, 'Z'); }},
      {"MakeUpper", [](CString& s) { s.MakeUpper(); }},
      {"MakeLower", [](CString& s) { s.MakeLower(); }},
      {"MakeReverse", [](CString& s) { s.MakeReverse(); }},
      {"Insert char", [](CString& s) { s.Insert(1, '!'); }},
      {"Insert text", [](CString& s) { s.Insert(1, "!!"); }},
      {"Delete", [](CString& s) { s.Delete(0, 2); }},
      {"Replace char", [](CString& s) { s.Replace('l', 'L'); }},
      {"Replace text", [](CString& s) { s.Replace("lo", "LOW"); }},
      {"Remove", [](CString& s) { s.Remove('l'); }},
      {"TrimLeft", [](CString& s) { s.TrimLeft('H'); }},
      {"TrimRight", [](CString& s) { s.TrimRight("od"); }},
      {"GetBuffer", [](CString& s) { s.GetBuffer(0)[0] = '#'; s.ReleaseBuffer(); }},
      {"GetBufferSetLength", [](CString& s) { s.GetBufferSetLength(2); }},
      {"LockBuffer", [](CString& s) { s.LockBuffer()[1] = '#'; s.UnlockBuffer(); }},
      {"Format", [](CString& s) { s.Format("%d", 42); }},
      {"Empty", [](CString& s) { s.Empty(); }},
      {"= text", [](CString& s) { s = "other"; }},
      {"= char", [](CString& s) { s = 'c'; }},
  };
  for (const Edit& e : edits) {
    // A new pair for each row keeps one edit's result from becoming the next edit's input.
    CString original("Hello world");
    CString copy(original);
    ASSERT_TRUE(SameBuffer(original, copy));
    // Without two references at this point, the checks below would prove nothing about
    // copy-on-write.
    ASSERT_EQ(Header(original)->nRefs, 2);
    e.apply(copy);
    EXPECT_STREQ(original, "Hello world") << e.name;
    EXPECT_EQ(original.GetLength(), 11) << e.name;
    // The copy must give back its reference exactly once. A count still at 2 would mean a leaked
    // buffer.
    EXPECT_EQ(Header(original)->nRefs, 1) << e.name;
    EXPECT_FALSE(SameBuffer(original, copy)) << e.name;
  }
}

TEST(CString, EditingTheOriginalNeverChangesTheCopy) {
  CString a("abc");
  CString b;
  // Sharing is reached through operator= here, while the test above goes through the copy
  // constructor.
  b = a;
  EXPECT_TRUE(SameBuffer(a, b));
  a += 'd';
  EXPECT_STREQ(b, "abc");
  EXPECT_STREQ(a, "abcd");
  EXPECT_EQ(Header(a)->nRefs, 1);
  EXPECT_EQ(Header(b)->nRefs, 1);
}

TEST(CString, EmptyStringsShareTheNilBuffer) {
  // The typed variable selects the const char* constructor. A bare nullptr would fit the unsigned
  // char one as well.
  const char* nothing = nullptr;
  CString def, fromNull(nothing), fromEmpty(""), zeroLen("abc", 0), noRepeat('x', 0);
  for (const CString* s : {&def, &fromNull, &fromEmpty, &zeroLen, &noRepeat}) {
    EXPECT_TRUE(IsNil(*s));
    EXPECT_TRUE(s->IsEmpty());
  }
  CString copy(def);
  EXPECT_TRUE(IsNil(copy));
  EXPECT_TRUE(IsNil(AfxGetEmptyString()));
  // Several live strings point at the nil buffer by now, yet its count has not moved. A locked
  // buffer carries the same -1.
  EXPECT_EQ(_afxDataNil->nRefs, -1);  // never counted
  CString s("x");
  s.Empty();
  EXPECT_TRUE(IsNil(s));
}

TEST(CString, SelfAssignmentAndSharedEmpty) {
  CString a("text");
  const char* before = a;
  const CString& same = a;
  // The buffer has a single reference, so an assignment that released the old text before taking
  // the new would free the text it is about to keep.
  a = same;
  EXPECT_EQ(static_cast<const char*>(a), before);
  EXPECT_EQ(Header(a)->nRefs, 1);

  CString b(a), c(a);
  EXPECT_EQ(Header(a)->nRefs, 3);
  b.Empty();  // lets go of its own reference only
  EXPECT_EQ(Header(a)->nRefs, 2);
  EXPECT_STREQ(c, "text");
}

TEST(CString, AssignFromOwnText) {
  CString a("Hello world");
  // The source lies inside the string's own buffer: offset 6 of "Hello world" is "world". The
  // characters must be moved before anything overwrites or frees them.
  a = static_cast<const char*>(a) + 6;
  EXPECT_STREQ(a, "world");
  CString b("abc");
  CString shared(b);
  // The source pointer outlives the release because `shared` still holds a reference to the old
  // buffer.
  b = static_cast<const char*>(b) + 1;  // the shared buffer is let go before the copy
  EXPECT_STREQ(b, "bc");
  EXPECT_STREQ(shared, "abc");
  CString c("ab");
  // Appending a string to itself must grow the buffer while still reading from the old one, so the
  // old one has to last until the copy is done. The text goes from "ab" to "abab" here and to
  // eight characters on the next line.
  c += c;
  c += static_cast<const char*>(c);
  EXPECT_STREQ(c, "abababab");
}

TEST(CString, LockedBufferIsNeverShared) {
  CString a("locked");
  a.LockBuffer();
  // A count of -1 marks the buffer as locked. Copying or assigning from such a string must
  // duplicate the text, because its owner may write through the pointer at any time.
  EXPECT_EQ(Header(a)->nRefs, -1);
  CString copy(a);
  EXPECT_FALSE(SameBuffer(a, copy));
  CString assigned;
  assigned = a;
  EXPECT_FALSE(SameBuffer(a, assigned));
  EXPECT_STREQ(assigned, "locked");

  // Assigning to a locked string copies into its own buffer.
  const char* buffer = a;
  // The pointer can stay the same because four characters fit in the buffer allocated for the six
  // of "locked".
  a = CString("lock");
  EXPECT_EQ(static_cast<const char*>(a), buffer);
  EXPECT_STREQ(a, "lock");

  // The length drops to zero without a switch to the nil buffer, which an unlocked string would
  // make.
  a.Empty();  // keeps the locked buffer
  EXPECT_EQ(static_cast<const char*>(a), buffer);
  EXPECT_STREQ(a, "");

  a = "again";
  // Unlocking makes the buffer countable again, so the next copy shares it.
  a.UnlockBuffer();
  CString shared(a);
  EXPECT_TRUE(SameBuffer(a, shared));
}

TEST(CString, BuffersAreSizedExactly) {
  CString s("abc");
  // The allocated length counts characters without the terminating zero.
  EXPECT_EQ(s.GetAllocLength(), 3);
  s += "de";
  EXPECT_EQ(s.GetAllocLength(), 5);
  s.Insert(0, 'x');
  EXPECT_EQ(s.GetAllocLength(), 6);
  EXPECT_STREQ(s, "xabcde");

  // Asking for more room than the string has reallocates it but keeps the text.
  char* p = s.GetBuffer(20);
  EXPECT_EQ(s.GetAllocLength(), 20);
  EXPECT_STREQ(p, "xabcde");
  // Eighteen characters and the terminator fit in the 20 requested. Writing past the requested
  // size would overrun the buffer.
  strcpy(p, "a longer text here");
  // With no argument the length is measured up to the terminating zero, so the text written
  // through the pointer must end with one.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 18);
  // An explicit length cuts the text there, and FreeExtra() then shrinks the allocation from 20 to
  // 4.
  s.ReleaseBuffer(4);
  EXPECT_STREQ(s, "a lo");
  s.FreeExtra();
  EXPECT_EQ(s.GetAllocLength(), 4);
  EXPECT_STREQ(s, "a lo");

  s.GetBufferSetLength(2);
  EXPECT_STREQ(s, "a ");
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(CString, Construction) {
  const char bytes[] = {'a', '\0', 'b'};
  // The length is passed in, so the zero in the middle is stored as an ordinary character instead
  // of ending the text.
  CString withZero(bytes, 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  EXPECT_EQ(withZero[2], 'b');
  EXPECT_STREQ(CString('z', 3), "zzz");
  EXPECT_TRUE(CString('z', -2).IsEmpty());
  const unsigned char u[] = {0xC3, 0xA9, 0};
  // Length counts bytes, so the two before the terminator give 2.
  EXPECT_EQ(CString(u).GetLength(), 2);
}

TEST(CString, Substrings) {
  const CString s("Hello");
  // Arguments out of range are clamped, not rejected. Mid(2, 100) is cut to the three characters
  // left. Mid(-3, 2) starts at 0 and still takes two, giving "He".
  struct Case {
    const char* name;
    CString got;
    const char* want;
  } cases[] = {
      {"Mid(2,100)", s.Mid(2, 100), "llo"},
      {"Mid(7)", s.Mid(7), ""},
      {"Mid(-3,2)", s.Mid(-3, 2), "He"},
      {"Mid(1,-1)", s.Mid(1, -1), ""},
      {"Mid(1)", s.Mid(1), "ello"},
      {"Left(-1)", s.Left(-1), ""},
      {"Left(2)", s.Left(2), "He"},
      {"Right(10)", s.Right(10), "Hello"},
      {"Right(2)", s.Right(2), "lo"},
      {"SpanIncluding", s.SpanIncluding("eH"), "He"},
      {"SpanExcluding", s.SpanExcluding("lo"), "He"},
      {"SpanIncluding none", s.SpanIncluding("xyz"), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want) << c.name;
  // The whole string is shared rather than copied.
  EXPECT_TRUE(SameBuffer(s.Mid(0, 5), s));
  EXPECT_TRUE(SameBuffer(s.Left(5), s));
  EXPECT_TRUE(SameBuffer(s.Right(10), s));
  EXPECT_TRUE(SameBuffer(s.Mid(0), s));
}

TEST(CString, Searching) {
  const CString s("abcabc");
  EXPECT_EQ(s.Find('b'), 1);
  // The start index is inclusive, and the result counts from the beginning of the string, not from
  // the start index.
  EXPECT_EQ(s.Find('b', 2), 4);
  // A negative start is treated as 0, while a start at or past the end finds nothing.
  EXPECT_EQ(s.Find('b', -4), 1);
  EXPECT_EQ(s.Find('b', 6), -1);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Find("ca"), 2);
  EXPECT_EQ(s.Find("bc", 2), 4);
  EXPECT_EQ(s.Find("bc", 7), -1);
  EXPECT_EQ(s.Find("bc", -1), 1);
  EXPECT_EQ(s.Find("zz"), -1);
  EXPECT_EQ(s.ReverseFind('a'), 3);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  EXPECT_EQ(s.FindOneOf("xc"), 2);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, Replace) {
  CString s("abXYcdXYefXY");
  CString shared(s);
  EXPECT_EQ(s.Replace("XY", "12345"), 3);
  // Three matches each grow from two characters to five, adding 9 to the original 12.
  EXPECT_EQ(s.GetLength(), 12 + 9);
  EXPECT_STREQ(s, "ab12345cd12345ef12345");
  EXPECT_STREQ(shared, "abXYcdXYefXY");

  CString untouched(shared);
  EXPECT_EQ(untouched.Replace("none", "x"), 0);
  EXPECT_TRUE(SameBuffer(untouched, shared));  // no match: still shared
  EXPECT_EQ(untouched.Replace("", "x"), 0);
  EXPECT_EQ(untouched.Replace('q', 'r'), 0);
  // 'X' does occur in the text, but replacing a character with itself counts as no change and must
  // not break the sharing.
  EXPECT_EQ(untouched.Replace('X', 'X'), 0);
  EXPECT_TRUE(SameBuffer(untouched, shared));

  CString shrink("aaaa");
  EXPECT_EQ(shrink.Replace("aa", "b"), 2);  // non-overlapping, from the left
  EXPECT_STREQ(shrink, "bb");
  CString gone("xyxy");
  // A null replacement acts as empty text, so the matches are deleted.
  EXPECT_EQ(gone.Replace("xy", nullptr), 2);
  EXPECT_TRUE(gone.IsEmpty());

  // A zero byte inside the text separates segments; each is searched.
  const char bytes[] = {'a', 'b', '\0', 'a', 'b'};
  CString segmented(bytes, 5);
  EXPECT_EQ(segmented.Replace("ab", "xyz"), 2);
  EXPECT_EQ(segmented.GetLength(), 7);
  // Compared with an explicit length, since a C string comparison would stop at the zero in the
  // middle.
  EXPECT_EQ(std::string(static_cast<const char*>(segmented), 7), std::string("xyz\0xyz", 7));

  // Replacement text taken from the string itself.
  CString self("one two");
  // Both arguments point into the buffer being edited: the search text is "two" and the
  // replacement is the whole "one two". They must stay readable until the result is built.
  EXPECT_EQ(self.Replace(static_cast<const char*>(self) + 4, static_cast<const char*>(self)), 1);
  EXPECT_STREQ(self, "one one two");

  CString chars("banana");
  EXPECT_EQ(chars.Replace('a', 'o'), 3);
  EXPECT_STREQ(chars, "bonono");
  EXPECT_EQ(chars.Remove('o'), 3);
  EXPECT_STREQ(chars, "bnn");
  EXPECT_EQ(chars.GetLength(), 3);
}

TEST(CString, InsertAndDelete) {
  // `result` is the new length, which Insert and Delete return even when nothing changed. Negative
  // positions become 0 without shortening the count, so Delete(-2, 2) on "Hello" leaves "llo".
  struct Case {
    const char* start;
    std::function<int(CString&)> op;
    const char* want;
    int result;
  } cases[] = {
      {"abc", [](CString& s) { return s.Insert(100, "de"); }, "abcde", 5},
      {"abc", [](CString& s) { return s.Insert(-5, 'x'); }, "xabc", 4},
      {"abc", [](CString& s) { return s.Insert(1, "XY"); }, "aXYbc", 5},
      {"abc", [](CString& s) { return s.Insert(1, ""); }, "abc", 3},
      {"abc", [](CString& s) { return s.Insert(1, nullptr); }, "abc", 3},
      {"", [](CString& s) { return s.Insert(0, 'q'); }, "q", 1},
      {"abc", [](CString& s) { return s.Insert(1, static_cast<const char*>(s)); }, "aabcbc", 6},
      {"Hello", [](CString& s) { return s.Delete(1, 100); }, "H", 1},
      {"Hello", [](CString& s) { return s.Delete(-2, 2); }, "llo", 3},
      {"Hello", [](CString& s) { return s.Delete(5, 1); }, "Hello", 5},
      {"Hello", [](CString& s) { return s.Delete(1, 0); }, "Hello", 5},
      {"Hello", [](CString& s) { return s.Delete(2); }, "Helo", 4},
  };
  for (const Case& c : cases) {
    CString s(c.start);
    EXPECT_EQ(c.op(s), c.result) << c.start << " -> " << c.want;
    EXPECT_STREQ(s, c.want);
    // Checks that the stored length agrees with the terminator, which an edit has to move
    // together.
    EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.want)));
  }
}

TEST(CString, Trimming) {
  // Trim sets are unordered, so "yx" strips a leading "xy". An empty set strips nothing.
  struct Case {
    const char* start;
    std::function<void(CString&)> op;
    const char* want;
  } cases[] = {
      {"  \t ", [](CString& s) { s.TrimLeft(); }, ""},
      {" \t a b \n", [](CString& s) { s.TrimLeft(); }, "a b \n"},
      {" \t a b \n", [](CString& s) { s.TrimRight(); }, " \t a b"},
      {"xxaxx", [](CString& s) { s.TrimLeft('x'); }, "axx"},
      {"xxaxx", [](CString& s) { s.TrimRight('x'); }, "xxa"},
      {"xyaxy", [](CString& s) { s.TrimLeft("yx"); }, "axy"},
      {"xyaxy", [](CString& s) { s.TrimRight("yx"); }, "xya"},
      {"xyaxy", [](CString& s) { s.TrimLeft(""); }, "xyaxy"},
      {"xyaxy", [](CString& s) { s.TrimRight(""); }, "xyaxy"},
      {"Mixed Case", [](CString& s) { s.MakeUpper(); }, "MIXED CASE"},
      {"Mixed Case", [](CString& s) { s.MakeLower(); }, "mixed case"},
      {"abc", [](CString& s) { s.MakeReverse(); }, "cba"},
  };
  for (const Case& c : cases) {
    CString s(c.start);
    c.op(s);
    EXPECT_STREQ(s, c.want) << c.start;
    EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.want)));
  }
}

TEST(CString, ComparisonsForEveryPairing) {
  const CString a("apple"), b("banana");
  const char* pa = "apple";
  const char* pb = "banana";
  // Each line tries one relation as string with string, string with text, and text with string.
  EXPECT_TRUE(a == CString("apple") && a == pa && pa == a);
  EXPECT_TRUE(a != b && a != pb && pb != a);
  EXPECT_TRUE(a < b && a < pb && pa < b);
  EXPECT_TRUE(b > a && b > pa && pb > a);
  EXPECT_TRUE(a <= a && a <= pb && pa <= b);
  EXPECT_TRUE(b >= b && b >= pa && pb >= a);
  EXPECT_FALSE(b < a || b < pa || pb < a);
  EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
  EXPECT_NE(a.Compare("APPLE"), 0);
  EXPECT_EQ(a.Collate("apple"), 0);
}

TEST(CString, Concatenation) {
  const CString a("ab"), b("cd");
  EXPECT_STREQ(a + b, "abcd");
  EXPECT_STREQ(a + "x", "abx");
  EXPECT_STREQ("x" + a, "xab");
  EXPECT_STREQ(a + 'y', "aby");
  EXPECT_STREQ('y' + a, "yab");
  // The result is allocated once at the summed length, 2 + 2.
  EXPECT_EQ((a + b).GetAllocLength(), 4);
  EXPECT_TRUE(IsNil(CString() + ""));
}

TEST(CString, Format) {
  CString s;
  s.Format("%s-%04d-%c-%.2f", "id", 7, 'z', 1.5);
  EXPECT_STREQ(s, "id-0007-z-1.50");

  // Longer than any guess taken from the format alone.
  const std::string big(5000, 'w');
  s.Format("[%s]", big.c_str());
  // The 5000 characters plus two brackets must arrive uncut.
  EXPECT_EQ(s.GetLength(), 5002);

  CString self("abc");
  // The arguments point at the text being replaced, so the output must be complete before the old
  // buffer is released.
  self.Format("%s%s", static_cast<const char*>(self), static_cast<const char*>(self));
  EXPECT_STREQ(self, "abcabc");

  // The unsigned argument selects the overload that takes a resource number instead of a format
  // text.
  s.Format(12u);  // no string resources: empty
  EXPECT_TRUE(s.IsEmpty());

  CString kept("kept");
  kept.FormatMessage("%1");
  EXPECT_STREQ(kept, "kept");
}
