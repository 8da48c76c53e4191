// Fuzzes the readers of the profile's integer-array text and of version numbers: arbitrary
// texts with every count and width must stay inside the text and the array.
#include "base/fen/Utils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr int kSentinel = 0x5A5A5A5A;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int count = data[0] % 64;
  const int width = static_cast<int>(data[1] % 40) - 2;  // widths outside 1..31 included
  // The text in a heap block of exactly its size, so a read past its end is caught.
  const size_t length = size - 2;
  std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data + 2, length);
  text[length] = '\0';
  const size_t textLength = std::strlen(text.get());

  std::unique_ptr<int[]> values(new int[count + 1]);
  for (int i = 0; i <= count; ++i) values[i] = kSentinel;
  const int read = Utils_FillArrayWithIntString(text.get(), values.get(), count, width);
  if (read < 0 || read > count) __builtin_trap();
  if (values[count] != kSentinel) __builtin_trap();
  if (width >= 1 && width <= 31) {
    // Every field that starts inside the text is read, and no other.
    const size_t fields = (textLength + static_cast<size_t>(width) - 1) / static_cast<size_t>(width);
    if (static_cast<size_t>(read) != std::min<size_t>(fields, static_cast<size_t>(count))) __builtin_trap();
  } else if (read != 0) {
    __builtin_trap();
  }

  // Writing what was read and reading it back gives the same values when each fits its field.
  if (read > 0 && width >= 1 && width <= 31) {
    const size_t room = static_cast<size_t>(read) * static_cast<size_t>(std::max(width, 12)) + 1;
    std::unique_ptr<char[]> out(new char[room]);
    if (!Utils_FillStringWithIntArray(out.get(), room, values.get(), read, width)) __builtin_trap();
    bool fits = true;
    for (int i = 0; i < read; ++i) fits = fits && std::to_string(values[i]).size() <= static_cast<size_t>(width);
    if (fits) {
      std::unique_ptr<int[]> back(new int[read]);
      if (Utils_FillArrayWithIntString(out.get(), back.get(), read, width) != read) __builtin_trap();
      if (std::memcmp(back.get(), values.get(), sizeof(int) * static_cast<size_t>(read)) != 0) __builtin_trap();
    }
  }

  std::unique_ptr<bool[]> flags(new bool[count + 1]());
  if (Utils_FillArrayWithBoolString(text.get(), flags.get(), count) > count) __builtin_trap();

  int major = 0, minor = 0;
  const bool ok = Utils_GetVersionNumbersFromString(text.get(), &major, &minor);
  if (ok && textLength <= 2) __builtin_trap();
  return 0;
}
