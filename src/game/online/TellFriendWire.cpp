// The tell-a-friend bodies and replies.
#include "game/online/TellFriendWire.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace tellfriend {

// Builds the two form bodies of a check-then-send exchange and reads the answer to each. A check
// reply yields the host for the send step, and it is accepted only after its prefix, length, port
// and domain suffix have been tested. The functions share no state, so the caller carries the host
// and the form values from one step to the next. Values go into the bodies as given, so they must
// already be escaped.
std::string CheckBody(const char* sVersion, const char* sInstallGuid, const char* sLanguage, const char* sRegion) {
  std::string body = std::string("action=check&version=") + sVersion + "&installguid=" + sInstallGuid +
                     "&language=" + sLanguage + "&region=" + sRegion;
  if (body.size() > 1023) body.resize(1023);
  return body;
}

std::string SendBody(const Values& v, const char* sVersion, const char* sInstallGuid, const char* sLanguage,
                     const char* sRegion) {
  std::string body = std::string("action=tellfriend&game=avn4&name=") + v.sName + "&fromemail=" + v.sFrom;
  // The field number follows the slot, not the count: with slots 0 and 2 filled the body carries
  // toemail1 and toemail3.
  for (int i = 0; i < 4; ++i)
    if (v.aryTo[i] && v.aryTo[i][0]) body += "&toemail" + std::to_string(i + 1) + "=" + v.aryTo[i];
  body += std::string("&version=") + sVersion + "&installguid=" + sInstallGuid + "&language=" + sLanguage +
          "&region=" + sRegion;
  if (body.size() > 4095) body.resize(4095);
  return body;
}

namespace {
bool BareHostUnder(const std::string& host, const char* sSuffix) {
  if (host.empty() || !sSuffix || !*sSuffix) return false;
  std::string name = host;
  const size_t colon = host.find(':');
  if (colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    // Five digits at most keeps atoi within int range before the 1 to 65535 test.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::atoi(port.c_str()) < 1 || std::atoi(port.c_str()) > 65535) return false;
    name = host.substr(0, colon);
  }
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  const size_t n = std::strlen(sSuffix);
  if (strcasecmp(name.c_str(), sSuffix) == 0) return true;
  // The dot before the suffix stops lookalikes: under "example.com", "a.example.com" has its dot
  // at index 1 and passes, while "badexample.com" has "d" at index 2 and fails.
  return name.size() > n + 1 && name[name.size() - n - 1] == '.' &&
         strcasecmp(name.c_str() + name.size() - n, sSuffix) == 0 && name[0] != '.' &&
         name.find("..") == std::string::npos;
}
}  // namespace

bool ReadCheckReply(const char* sReply, int nLen, const char* sSuffix, char* sHost) {
  sHost[0] = 0;
  if (!sReply || nLen <= kCheckHostOffset) return false;
  if (std::strncmp(sReply, "retval=ok&check=ok", 18) != 0) return false;
  const size_t end = strnlen(sReply, static_cast<size_t>(nLen));
  if (end <= static_cast<size_t>(kCheckHostOffset)) return false;
  std::string host(sReply + kCheckHostOffset, std::min<size_t>(end - kCheckHostOffset, kHostRoom - 1));
  // A host over 255 bytes is refused, not shortened, since a cut name could be a different host.
  if (end - kCheckHostOffset > kHostRoom - 1 || !BareHostUnder(host, sSuffix)) return false;
  std::memcpy(sHost, host.c_str(), host.size() + 1);
  return true;
}

int ReadSendReply(const char* sReply, int nLen) {
  if (!sReply || nLen < 9 || std::strncmp(sReply, "retval=ok", 9) != 0) return -1;
  if (nLen <= kSendCountOffset) return -1;
  const size_t end = strnlen(sReply, static_cast<size_t>(nLen));
  if (end <= static_cast<size_t>(kSendCountOffset)) return -1;
  char number[64];
  // The reply need not be terminated, so up to 63 bytes are copied and closed with a zero for
  // strtol. Text without digits counts as 0, not -1.
  const size_t n = std::min<size_t>(end - kSendCountOffset, sizeof number - 1);
  std::memcpy(number, sReply + kSendCountOffset, n);
  number[n] = 0;
  const long v = std::strtol(number, nullptr, 10);
  return v < 0 ? 0 : v > 1000000 ? 1000000 : static_cast<int>(v);
}

bool ValuesAcceptable(const char* sName, const char* sFrom, const char* const aryTo[4]) {
  if (!sName || !*sName || !sFrom || !std::strchr(sFrom, '@')) return false;
  for (int i = 0; i < 4; ++i)
    if (aryTo[i] && std::strchr(aryTo[i], '@')) return true;
  return false;
}

}  // namespace tellfriend
