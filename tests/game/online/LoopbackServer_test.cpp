// The test server's raw TCP side, which the party client's tests talk to.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "LoopbackServer.h"

namespace {

// Plays a bare TCP client against the scripted server: it connects over loopback, reads the seven
// scripted bytes, sends four of its own and then checks that the server recorded them, zero bytes
// included.
TEST(LoopbackServer, RawConnectionsSendTheScriptAndRecordWhatArrives) {
  loopback::Server server;
  ASSERT_TRUE(server.Ok());
  server.SetReply(loopback::WithFault(loopback::Fault::Raw, std::string("HELLO\0\x01", 7)));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  char buf[16] = {};
  size_t got = 0;
  // TCP may hand the seven bytes over in pieces, so the reads are added up; a close or an error
  // fails the test instead of looping.
  while (got < 7) {
    const ssize_t n = ::recv(fd, buf + got, sizeof buf - got, 0);
    ASSERT_GT(n, 0);
    got += static_cast<size_t>(n);
  }
  EXPECT_EQ(std::string("HELLO\0\x01", 7), std::string(buf, got));
  ASSERT_EQ(4, ::send(fd, "ab\0c", 4, 0));
  ::close(fd);
  ASSERT_TRUE(server.WaitFor(1, 5000));
  EXPECT_EQ(std::string("ab\0c", 4), server.Requests()[0].raw);
}

}  // namespace
