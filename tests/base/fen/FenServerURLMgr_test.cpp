// Host-name rotation: argument checks, the order of primary and secondary names, where each
// group resumes, and the start draws that must leave the game's shared generator alone.
#include "base/fen/FenServerURLMgr.h"

#include "base/fen/FenRand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Name {
  bool primary;
  int host;
};

// Splits "primary7.example.net" into its group and host, checking the domain.
Name Parse(const char* url, const std::string& domain) {
  Name n{false, 0};
  const std::string s = url ? url : "";
  const std::string group = s.rfind("primary", 0) == 0 ? "primary" : "secondary";
  n.primary = group == "primary";
  size_t end = 0;
  n.host = std::stoi(s.substr(group.size()), &end);
  EXPECT_EQ(s.substr(group.size() + end), "." + domain) << s;
  return n;
}

std::vector<std::string> Names(FenServerURLMgr& mgr, int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back(mgr.getNextURL());
  return v;
}

}  // namespace

TEST(FenServerURLMgr, RejectsBadArguments) {
  struct Case {
    const char* domain;
    int primaryTries, secondaryTries, primaryHosts, secondaryHosts;
    bool ok;
  };
  const Case cases[] = {
      {"example.net", 2, 1, 12, 4, true},
      {"example.net", 1, 0, 1, 0, true},  // no secondary group at all
      {"", 1, 0, 1, 0, true},
      {nullptr, 2, 1, 12, 4, false},
      {"example.net", 0, 1, 12, 4, false},
      {"example.net", 2, -1, 12, 4, false},
      {"example.net", 2, 1, 0, 4, false},
      {"example.net", 2, 0, 12, -1, false},
      {"example.net", 2, 1, 12, 0, false},  // secondary tries need secondary hosts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.domain ? c.domain : "null") << " " << c.primaryTries
                                    << "/" << c.secondaryTries << " " << c.primaryHosts << "/"
                                    << c.secondaryHosts);
    FenServerURLMgr mgr;
    EXPECT_EQ(mgr.Init(c.domain, c.primaryTries, c.secondaryTries, c.primaryHosts,
                       c.secondaryHosts),
              c.ok);
    EXPECT_EQ(mgr.IsInitialized(), c.ok);
    EXPECT_EQ(mgr.getNextURL() != nullptr, c.ok);
  }
}

TEST(FenServerURLMgr, NoNameOutsideInitAndTerm) {
  FenServerURLMgr mgr;
  EXPECT_EQ(mgr.getNextURL(), nullptr);
  mgr.Term();  // harmless before Init
  ASSERT_TRUE(mgr.Init("example.net", 2, 1, 12, 4));
  EXPECT_NE(mgr.getNextURL(), nullptr);
  mgr.Term();
  EXPECT_FALSE(mgr.IsInitialized());
  EXPECT_EQ(mgr.getNextURL(), nullptr);
}

// The score client's setting. When the draws land on the last host of each group the names
// run from host 1 up.
TEST(FenServerURLMgr, TwoPrimaryThenOneSecondaryFromTheDrawnStarts) {
  FenServerURLMgr mgr;
  uint64_t seed = 0;
  for (;; ++seed) {
    ASSERT_LT(seed, 10000u) << "no seed draws primary 12 and secondary 4";
    mgr.SetRandomSeed(seed);
    ASSERT_TRUE(mgr.Init("scores.example.net", 2, 1, 12, 4));
    if (Names(mgr, 3) == std::vector<std::string>{"primary1.scores.example.net",
                                                   "primary2.scores.example.net",
                                                   "secondary1.scores.example.net"})
      break;
  }
  mgr.SetRandomSeed(seed);
  ASSERT_TRUE(mgr.Init("scores.example.net", 2, 1, 12, 4));
  const std::vector<std::string> expected = {
      "primary1.scores.example.net",   "primary2.scores.example.net",
      "secondary1.scores.example.net", "primary3.scores.example.net",
      "primary4.scores.example.net",   "secondary2.scores.example.net",
      "primary5.scores.example.net",   "primary6.scores.example.net",
      "secondary3.scores.example.net", "primary7.scores.example.net",
      "primary8.scores.example.net",   "secondary4.scores.example.net",
      "primary9.scores.example.net",   "primary10.scores.example.net",
      "secondary1.scores.example.net", "primary11.scores.example.net",
      "primary12.scores.example.net",  "secondary2.scores.example.net",
      "primary1.scores.example.net",
  };
  EXPECT_EQ(Names(mgr, static_cast<int>(expected.size())), expected);
}

// Whatever the start hosts, every group hands out its tries in a row and resumes with the host
// after the one it last gave, wrapping from its count to 1; every start host gets drawn.
TEST(FenServerURLMgr, EachGroupResumesWhereItLeftOff) {
  struct Case {
    int primaryTries, secondaryTries, primaryHosts, secondaryHosts;
  };
  const Case cases[] = {{2, 1, 12, 4}, {3, 2, 12, 4}, {1, 3, 2, 3}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.primaryTries << "/" << c.secondaryTries << " "
                                    << c.primaryHosts << "/" << c.secondaryHosts);
    std::set<int> primaryStarts, secondaryStarts;
    for (uint64_t seed = 0; seed < 200; ++seed) {
      FenServerURLMgr mgr;
      mgr.SetRandomSeed(seed);
      ASSERT_TRUE(mgr.Init("example.net", c.primaryTries, c.secondaryTries, c.primaryHosts,
                           c.secondaryHosts));
      const int round = c.primaryTries + c.secondaryTries;
      int lastPrimary = 0, lastSecondary = 0;
      for (int i = 0; i < round * 20; ++i) {
        const Name n = Parse(mgr.getNextURL(), "example.net");
        ASSERT_EQ(n.primary, i % round < c.primaryTries) << "name " << i;
        const int hosts = n.primary ? c.primaryHosts : c.secondaryHosts;
        int& last = n.primary ? lastPrimary : lastSecondary;
        ASSERT_TRUE(n.host >= 1 && n.host <= hosts) << n.host;
        if (last == 0) {
          (n.primary ? primaryStarts : secondaryStarts).insert(n.host);
        } else {
          ASSERT_EQ(n.host, last % hosts + 1) << "name " << i;
        }
        last = n.host;
      }
    }
    EXPECT_EQ(static_cast<int>(primaryStarts.size()), c.primaryHosts);
    EXPECT_EQ(static_cast<int>(secondaryStarts.size()), c.secondaryHosts);
  }
}

TEST(FenServerURLMgr, WithoutSecondaryTriesOnlyPrimariesCome) {
  for (int secondaryHosts : {0, 4}) {
    SCOPED_TRACE(secondaryHosts);
    FenServerURLMgr mgr;
    ASSERT_TRUE(mgr.Init("example.net", 2, 0, 3, secondaryHosts));
    const Name first = Parse(mgr.getNextURL(), "example.net");
    int last = first.host;
    for (int i = 0; i < 12; ++i) {
      const Name n = Parse(mgr.getNextURL(), "example.net");
      EXPECT_TRUE(n.primary);
      EXPECT_EQ(n.host, last % 3 + 1);
      last = n.host;
    }
  }
}

TEST(FenServerURLMgr, NameHoldsALongDomainAndTheWidestHostNumber) {
  const std::string domain(1000, 'd');
  FenServerURLMgr mgr;
  mgr.SetRandomSeed(1);
  ASSERT_TRUE(mgr.Init(domain.c_str(), 1, 1, INT_MAX, INT_MAX));
  for (int i = 0; i < 4; ++i) {
    const Name n = Parse(mgr.getNextURL(), domain);
    EXPECT_GE(n.host, 1);
  }
  // Init again with the name it just handed out as the new domain.
  const std::string previous = mgr.getNextURL();
  ASSERT_TRUE(mgr.Init(previous.c_str(), 1, 0, 1, 0));
  EXPECT_EQ(std::string(mgr.getNextURL()), "primary1." + previous);
}

// Starting a request must not reseed or advance the generator the game's rules draw from,
// or a seeded level would play differently whenever the network is used.
TEST(FenServerURLMgr, LeavesTheSharedGeneratorAlone) {
  Fen_Randomize(4242);
  std::vector<int> untouched;
  for (int i = 0; i < 8; ++i) untouched.push_back(Fen_GetRandom(0, 1000000));

  Fen_Randomize(4242);
  FenServerURLMgr mgr;
  ASSERT_TRUE(mgr.Init("example.net", 3, 2, 12, 4));
  mgr.getNextURL();
  std::vector<int> after;
  for (int i = 0; i < 8; ++i) after.push_back(Fen_GetRandom(0, 1000000));
  EXPECT_EQ(after, untouched);
}

// Managers made together (one per redundant post, often in the same second) must not all try
// the same host first.
TEST(FenServerURLMgr, ManagersMadeTogetherStartApart) {
  std::set<std::string> firsts;
  for (int i = 0; i < 64; ++i) {
    FenServerURLMgr mgr;
    ASSERT_TRUE(mgr.Init("example.net", 3, 2, 12, 4));
    firsts.insert(mgr.getNextURL());
  }
  EXPECT_GT(firsts.size(), 4u);
}
