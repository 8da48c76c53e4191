// SHA-256 of a byte buffer as lower-case hex, for the golden checksums of decoded test media.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string ImageTest_Sha256(const uint8_t* data, size_t size);
