// The wire side of the tell-a-friend exchange, apart from its dialogs: the two bodies and the
// reading of the two replies. The check reply names the host that receives the player's name and
// addresses, so only a bare host under the tell-a-friend server's own suffix is taken.
#pragma once

#include <string>

namespace tellfriend {

constexpr const char* kFile = "FenTellAFriendServer/FenTellAFriendServer";
constexpr int kCheckHostOffset = 27;
constexpr int kSendCountOffset = 19;
constexpr int kHostRoom = 256;

struct Values {
  const char* sName;     // the player's name, escaped
  const char* sFrom;     // the player's address, escaped
  const char* aryTo[4];  // the friends' addresses, escaped; empty ones are left out
};

std::string CheckBody(const char* sVersion, const char* sInstallGuid, const char* sLanguage, const char* sRegion);
std::string SendBody(const Values& v, const char* sVersion, const char* sInstallGuid, const char* sLanguage,
                     const char* sRegion);

// The send host named by a check reply of nLen bytes, into sHost (kHostRoom bytes). False, with an
// empty host, unless the reply begins "retval=ok&check=ok", is long enough to name a host, and the
// host is a bare name (letters, digits, "-" and ".", with an optional ":port") equal to the suffix
// or ending in "." and the suffix.
bool ReadCheckReply(const char* sReply, int nLen, const char* sSuffix, char* sHost);

// The number of e-mails sent, or -1 when the reply is not "retval=ok" with room for its count.
int ReadSendReply(const char* sReply, int nLen);

// The form's rule: a name, an own address with an at sign, and at least one friend's with one.
bool ValuesAcceptable(const char* sName, const char* sFrom, const char* const aryTo[4]);

}  // namespace tellfriend
