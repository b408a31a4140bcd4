// Numbers drawn from a fixed seed, the same on every standard library, for the randomised tables
// of the tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace vorlane::testing {

class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}

  // Uniform in [low, high).
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(rng_()) / 4294967296.0);
  }
  // Uniform in [low, high) on a log scale.
  double LogUniform(double low, double high) {
    return std::exp(Uniform(std::log(low), std::log(high)));
  }
  // A whole number from low to high, both included.
  int Int(int low, int high) {
    return low + static_cast<int>(rng_() % static_cast<uint32_t>(high - low + 1));
  }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  // v rounded to a multiple of step, as an instrument writes it.
  static double Round(double v, double step) { return std::round(v / step) * step; }

  template <class T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng_() % i]);
  }

 private:
  std::mt19937 rng_;
};

}  // namespace vorlane::testing
