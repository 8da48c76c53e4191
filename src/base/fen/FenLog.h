// CFenLog: the append-only text log that the main thread and the network threads write to,
// and g_Log, the application's one instance.
#pragma once

#include <cstdio>
#include <memory>

class CFenLog {
 public:
  static constexpr int kPathSize = 256;       // longer paths are cut to 255 characters
  static constexpr int kLineCopySize = 10240;  // the kept copy holds at most 10,239 characters

  // Constant-initialised, so g_Log can be written to from other statics' constructors.
  constexpr CFenLog() = default;
  ~CFenLog();
  CFenLog(const CFenLog&) = delete;
  CFenLog& operator=(const CFenLog&) = delete;

  // Opens the log at path (appending; created when missing). With reopenAfterEachWrite every
  // printf leaves the line on disk before it returns; with keepLine the last printf's text is
  // kept in memory too. False only when already open: a file that cannot be opened still gives
  // an open log whose writes to the file are skipped. Main thread only.
  bool Init(const char* path, bool reopenAfterEachWrite, bool keepLine);
  // Closes the file and frees the kept line; nothing when not open. Main thread only.
  void Term();

  // Appends the formatted text as given (the caller supplies the line end). False when not open
  // or when formatting fails. Safe from any thread.
  bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the text unchanged. True when the whole text reached the file; false when not open,
  // for an empty text, or when there is no file or it took less than the text. Safe from any thread.
  bool printString(const char* text);

  bool IsOpen() const { return m_bOpen; }
  // The last printf's text when the log keeps lines, else null. Read it on the thread that wrote.
  const char* GetLastLine() const { return m_pLine.get(); }

 private:
  bool m_bOpen = false;
  FILE* m_pStream = nullptr;
  bool m_bReopenAfterEachWrite = false;
  char m_szPath[kPathSize] = {};
  bool m_bKeepLine = false;
  std::unique_ptr<char[]> m_pLine;
};

// The application log: opened by the game manager at start-up when logging is enabled.
extern CFenLog g_Log;
