// The log file behind CFenLog: every write of every log goes through one process-wide lock, so
// lines from the network threads and the main thread never interleave.
#include "base/fen/FenLog.h"

#include "base/fen/FenStrnCopy.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>

CFenLog g_Log;

namespace {

// One lock for all logs: two logs may name the same file.
std::mutex g_LogLock;

}  // namespace

CFenLog::~CFenLog() {
  if (m_bOpen) Term();
}

bool CFenLog::Init(const char* path, bool reopenAfterEachWrite, bool keepLine) {
  std::lock_guard<std::mutex> lock(g_LogLock);
  if (m_bOpen) return false;
  fen_strncpy(m_szPath, path, sizeof m_szPath);
  m_bReopenAfterEachWrite = reopenAfterEachWrite;
  m_bKeepLine = keepLine;
  if (keepLine) {
    m_pLine.reset(new (std::nothrow) char[kLineCopySize]);
    if (m_pLine) m_pLine[0] = '\0';
    else m_bKeepLine = false;
  }
  m_pStream = path ? std::fopen(m_szPath, "a+") : nullptr;
  m_bOpen = true;
  return true;
}

void CFenLog::Term() {
  std::lock_guard<std::mutex> lock(g_LogLock);
  if (!m_bOpen) return;
  m_bOpen = false;
  if (m_pStream) std::fclose(m_pStream);
  m_pStream = nullptr;
  m_pLine.reset();
  m_bKeepLine = false;
}

bool CFenLog::printf(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_LogLock);
  if (!m_bOpen) return false;
  int result = 0;
  va_list args;
  if (m_pStream) {
    va_start(args, format);
    result = std::vfprintf(m_pStream, format, args);
    va_end(args);
    if (m_bReopenAfterEachWrite) {
      // Closing hands the line to the system now; a crash right after cannot lose it.
      std::fclose(m_pStream);
      m_pStream = std::fopen(m_szPath, "a+");
      if (m_pStream) std::fseek(m_pStream, 0, SEEK_END);
    }
  }
  if (m_bKeepLine) {
    va_start(args, format);
    result = std::vsnprintf(m_pLine.get(), kLineCopySize, format, args);
    va_end(args);
  }
  return result >= 0;
}

bool CFenLog::printString(const char* text) {
  if (!text || !*text) return false;
  const size_t length = std::strlen(text);
  std::lock_guard<std::mutex> lock(g_LogLock);
  if (!m_bOpen || !m_pStream) return false;
  const bool whole = std::fwrite(text, 1, length, m_pStream) == length;
  if (m_bReopenAfterEachWrite && std::fflush(m_pStream) != 0) return false;
  return whole;
}
