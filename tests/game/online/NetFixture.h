// The server replies the content tool writes into the build folder's fixtures/net, read as the
// loopback server's bodies.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string NetFixture(const std::string& file) {
  const std::filesystem::path path = std::filesystem::path(ARDV_BINARY_DIR) / "fixtures" / "net" / file;
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "no fixture " << path << " (the net_fixtures target writes it)";
  return std::string(std::istreambuf_iterator<char>(in), {});
}
