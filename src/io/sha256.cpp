/*
 * Computes SHA-256 digests piece by piece: Add compresses whole 64-byte blocks and holds back the
 * remainder, and Hex pads that remainder and prints the state. Both go through CompressBlocks,
 * which takes either the processor's SHA instructions or the plain C++ rounds, and the two must
 * agree bit for bit. The state words, the held-back bytes and the total length carry over between
 * calls, so pieces must be added in order and Hex called last.
 */
#include "io/sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace vorlane::io {

namespace {

// The order matters to both paths: Compress reads one constant a round, CompressBlocksSha loads
// four neighbours at a time.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31, because a shift by 32 is undefined; the callers use fixed amounts from 2
// to 25.
uint32_t Rotr(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

void Compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
  std::array<uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i) {
    // Words are read big-endian whatever the host's order: bytes 61 62 63 80 give 0x61626380.
    // Widening before the shift keeps a byte of 0x80 or more from overflowing a signed int.
    w[i] = (uint32_t{block[4 * i]} << 24) | (uint32_t{block[4 * i + 1]} << 16) |
           (uint32_t{block[4 * i + 2]} << 8) | uint32_t{block[4 * i + 3]};
  }
  // Must run upwards, since each word needs the one two places before it, which from i = 18 on was
  // itself made by this loop.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The eighth working variable is k because h already names the state.
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
    const uint32_t choose = (e & f) ^ (~e & g);
    const uint32_t t1 = k + s1 + choose + kRound[i] + w[i];
    const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    // The variables move down one place from the last to the first; in another order a value would
    // be overwritten before it was passed on.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}

#if defined(__x86_64__)

// The same compression with the processor's SHA instructions, for whole blocks: a set's files
// are hashed each time it is read, and this is several times faster.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressBlocksSha(std::array<uint32_t, 8>& h,
                                                                   const unsigned char* data,
                                                                   size_t blocks) {
  // Reverses the bytes within each 32-bit lane, which turns the big-endian message words into
  // native ones.
  const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
  // The instructions keep the state as ABEF and CDGH.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (size_t b = 0; b < blocks; ++b, data += 64) {
    const __m128i abefBefore = abef;
    const __m128i cdghBefore = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i) {
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                              bigEndian);
    }
    // Each pass does four rounds. w is a ring of the last 16 schedule words, so w[r % 4] holds the
    // oldest four until it is replaced: at r = 4, words 0 to 3 become 16 to 19, with back7 holding
    // words 9 to 12.
    for (int r = 0; r < 16; ++r) {
      if (r >= 4) {
        const __m128i sigma0 = _mm_sha256msg1_epu32(w[r % 4], w[(r + 1) % 4]);
        const __m128i back7 = _mm_alignr_epi8(w[(r + 3) % 4], w[(r + 2) % 4], 4);
        w[r % 4] = _mm_sha256msg2_epu32(_mm_add_epi32(sigma0, back7), w[(r + 3) % 4]);
      }
      __m128i words = _mm_add_epi32(
          w[r % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * r])));
      // One instruction does two rounds with the two low words. The old ABEF then serves as the
      // new CDGH, which is why the two registers take turns as destination and no swap is needed.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
      words = _mm_shuffle_epi32(words, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the reordering at the top, so that h is again in the order a to h that Compress and Hex
  // expect.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), hgfe);
}

// Asked of the processor once and remembered. Leaf 1 tells of SSSE3 and SSE4.1, leaf 7 of SHA; the
// first two bits are kept before the second query overwrites c.
bool HasShaInstructions() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
  }();
  return has;
}

#endif

void CompressBlocks(std::array<uint32_t, 8>& h, const unsigned char* data, size_t blocks,
                    bool portable) {
#if defined(__x86_64__)
  if (!portable && HasShaInstructions()) {
    CompressBlocksSha(h, data, blocks);
    return;
  }
#endif
  for (size_t b = 0; b < blocks; ++b) Compress(h, data + 64 * b);
}

}  // namespace

void Sha256::Add(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  length_ += size;
  // Fills up a block begun earlier. With 60 bytes held and 100 added, 4 complete the block, 64 of
  // the other 96 are compressed directly and 32 are held.
  if (filled_ > 0) {
    const size_t take = std::min(size, block_.size() - filled_);
    std::memcpy(block_.data() + filled_, data, take);
    filled_ += take;
    data += take;
    size -= take;
    // Without this return the code below would reset filled_ and lose the bytes held.
    if (filled_ < block_.size()) return;
    CompressBlocks(h_, block_.data(), 1, portable_);
    filled_ = 0;
  }
  CompressBlocks(h_, data, size / 64, portable_);
  const size_t rest = size % 64;
  if (rest > 0) std::memcpy(block_.data(), data + size - rest, rest);
  filled_ = rest;
}

std::string Sha256::Hex() {
  // The tail, a one bit, zeros and the length in bits, in one or two blocks.
  std::array<unsigned char, 128> tail{};
  std::memcpy(tail.data(), block_.data(), filled_);
  tail[filled_] = 0x80;
  // The padding needs 9 bytes, the 0x80 and the 8 of the length: 55 held bytes still fit in one
  // block, 56 need a second.
  const size_t blocks = filled_ + 9 <= 64 ? 1 : 2;
  const uint64_t bits = length_ * 8;
  for (int i = 0; i < 8; ++i) {
    tail[blocks * 64 - 1 - static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
  }
  // This advances h_ itself, so a second call would pad an already finished state and give another
  // digest.
  CompressBlocks(h_, tail.data(), blocks, portable_);
  std::string hex;
  char buffer[9];
  for (uint32_t word : h_) {
    // Eight digits with leading zeros keep the digest at 64 characters; the buffer has room for
    // them and the terminator.
    std::snprintf(buffer, sizeof buffer, "%08x", word);
    hex += buffer;
  }
  return hex;
}

std::string PortableSha256Hex(std::string_view bytes) {
  Sha256 digest;
  // Has to be set before Add, which may already compress blocks.
  digest.portable_ = true;
  digest.Add(bytes);
  return digest.Hex();
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.Add(bytes);
  return digest.Hex();
}

}  // namespace vorlane::io
