// SHA-256 of a byte string (FIPS 180-4), to tell whether a data file is the one a session used.
#pragma once

#include <string>
#include <string_view>

namespace vorlane::io {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace vorlane::io
