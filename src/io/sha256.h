// SHA-256 of a byte string (FIPS 180-4), to tell whether a data file is the one a session used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane::io {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The digest without the processor's SHA instructions, whatever the processor (for tests).
std::string PortableSha256Hex(std::string_view bytes);

// The same digest of bytes given piece by piece, as if they were one string.
class Sha256 {
 public:
  void Add(std::string_view bytes);
  // The digest of everything added; the object is spent.
  std::string Hex();

 private:
  std::array<uint32_t, 8> h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> block_{};
  size_t filled_ = 0;
  uint64_t length_ = 0;
  bool portable_ = false;
  friend std::string PortableSha256Hex(std::string_view bytes);
};

}  // namespace vorlane::io
