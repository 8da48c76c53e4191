// The tell-a-friend wire: which check replies name an acceptable send host, how the send reply's
// count is read (short replies included), the two bodies, and the form's value rule.
#include "game/online/TellFriendWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace tellfriend;

TEST(TellFriendWire, CheckReplyHost) {
  const std::string ok = "retval=ok&check=ok&host=xx=";  // 27 characters before the host
  ASSERT_EQ(ok.size(), 27u);
  const struct {
    std::string reply;
    bool accepted;
    const char* host;
  } cases[] = {
      {ok + "send.friend.test", true, "send.friend.test"},
      {ok + "friend.test", true, "friend.test"},
      {ok + "Send-2.FRIEND.test:8080", true, "Send-2.FRIEND.test:8080"},
      {ok, false, ""},                                     // nothing after the nine skipped characters
      {ok.substr(0, 20), false, ""},                       // shorter than the host's offset
      {"retval=ok&check=no&host=xx=send.friend.test", false, ""},
      {ok + "evil.test", false, ""},                        // another host
      {ok + "evilfriend.test", false, ""},                  // the suffix not as whole labels
      {ok + "send.friend.test.evil.test", false, ""},
      {ok + "http://send.friend.test", false, ""},         // a full address
      {ok + "send.friend.test/path", false, ""},
      {ok + "user@send.friend.test", false, ""},
      {ok + "send.friend.test:", false, ""},
      {ok + "send.friend.test:99999", false, ""},
      {ok + "send.friend.test:80x", false, ""},
      {ok + ".friend.test", false, ""},
      {ok + "a..friend.test", false, ""},
      {ok + "send.friend.test\r\n", false, ""},
      {ok + std::string(250, 'a') + ".friend.test", false, ""},  // longer than the host room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    char host[kHostRoom];
    std::memset(host, 'x', sizeof host);
    EXPECT_EQ(ReadCheckReply(c.reply.data(), static_cast<int>(c.reply.size()), "friend.test", host), c.accepted);
    EXPECT_STREQ(host, c.host);
  }
  // The given length bounds the read even without a terminator.
  char host[kHostRoom];
  const std::string r = ok + "send.friend.test";
  EXPECT_FALSE(ReadCheckReply(r.data(), 20, "friend.test", host));
}

TEST(TellFriendWire, SendReplyCount) {
  const struct {
    std::string reply;
    int count;
  } cases[] = {
      {"retval=ok&sentnum=x3", 3},
      {"retval=ok&sentnum=x 12abc", 12},
      {"retval=ok&sentnum=x0", 0},
      {"retval=ok&sentnum=xzz", 0},
      {"retval=ok&sentnum=x-2", 0},
      {"retval=ok&sentnum=x99999999999999999999", 1000000},
      {"retval=ok", -1},  // shorter than the count's offset
      {"retval=ok&sentnum=x", -1},
      {"retval=no&sentnum=x3", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(ReadSendReply(c.reply.data(), static_cast<int>(c.reply.size())), c.count);
  }
}

TEST(TellFriendWire, BodiesAndValues) {
  EXPECT_EQ(CheckBody("1.0", "g", "en", "us"), "action=check&version=1.0&installguid=g&language=en&region=us");
  const Values v{"A\\046B", "me@x.test", {"", "", "", "f4@x.test"}};
  EXPECT_EQ(SendBody(v, "1.0", "g", "en", "us"),
            "action=tellfriend&game=avn4&name=A\\046B&fromemail=me@x.test&toemail4=f4@x.test"
            "&version=1.0&installguid=g&language=en&region=us");
  const Values two{"n", "me@x", {"f@x", "ab", "", ""}};
  EXPECT_NE(SendBody(two, "1", "g", "en", "us").find("&toemail1=f@x&toemail2=ab&version="), std::string::npos);

  const struct {
    const char* name;
    const char* from;
    const char* to[4];
    bool ok;
  } cases[] = {
      {"A", "me@x", {"f@x", "", "", ""}, true},
      {"A", "me@x", {"f@x", "ab", "", ""}, true},
      {"A", "me@x", {"", "", "", "f@x"}, true},
      {"", "me@x", {"f@x", "", "", ""}, false},
      {"A", "mex", {"f@x", "", "", ""}, false},
      {"A", "me@x", {"ab", "cd", "", ""}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValuesAcceptable(c.name, c.from, c.to), c.ok) << c.name << c.from << c.to[0];
}

}  // namespace
