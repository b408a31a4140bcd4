// A measured correlation function as the analyses take it: lag times in seconds and g2 - 1, the
// channels before the first sound lag set aside, and the scatter of each channel.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlane::dls {

// Below about a microsecond a detector's afterpulsing and dead time shape g2 - 1 more than the
// sample does.
inline constexpr double kSoundLagS = 1e-6;

struct CorrelogramSettings {
  double minLagS = kSoundLagS;  // channels at shorter lags are left out (0 keeps them all)
};

struct Correlogram {
  std::vector<double> lag;   // s, rising, every channel kept
  std::vector<double> g2m1;  // g2 - 1: the mean of the columns in use
  size_t first = 0;          // the first sound channel; the fits use this one and those after it
  int columnsUsed = 0;       // columns averaged
  int columnsIgnored = 0;    // columns that hold only zeros (the unused pair of a cross mode)
  size_t belowMinLag = 0;    // channels left out for their lag
  size_t rising = 0;         // channels left out after those because g2 - 1 still rose there
  // What was left out and why, in a sentence; "" when every channel is sound.
  std::string note;

  size_t size() const { return lag.size(); }
  // The channels the fits use.
  size_t SoundChannels() const { return lag.size() > first ? lag.size() - first : 0; }
};

// Builds the correlogram from the lag times (s) and one or more columns of g2 - 1, one value per
// lag each: a cross-correlation's two columns are averaged, a column of zeros is ignored. A
// channel with a value that is not finite, or a lag that is not positive or does not rise, is
// dropped (and said so in the note). Columns of another length than the lags throw
// std::invalid_argument.
Correlogram MakeCorrelogram(const std::vector<double>& lagS,
                            const std::vector<std::vector<double>>& columns,
                            const CorrelogramSettings& settings = {});

// The level of g2 - 1 where the decay starts: the median of the five channels from first on (of
// those there are).
double HeadLevel(const std::vector<double>& g2m1, size_t first);

// The first channel from `from` on where the median of the five channels starting there lies
// below threshold, judged so that one low channel does not decide it; g2m1.size() where it never
// does.
size_t FallsBelow(const std::vector<double>& g2m1, size_t from, double threshold);

// The scatter (one standard deviation) of g2 - 1 in each channel from first on, in two parts
// added in quadrature: how far each channel lies from a smooth local curve through its neighbours
// (a quadratic in ln lag over seven channels, the residuals' robust scale over seventeen), and
// the slow wander that curve cannot see, read off the baseline once the decay has ended (below
// 1 % of the intercept; the robust scale of seventeen channels) and taken back to the decay at
// the level it has where the baseline starts. Entries before first are 0.
std::vector<double> ChannelNoise(const std::vector<double>& lagS, const std::vector<double>& g2m1,
                                 size_t first = 0);
std::vector<double> ChannelNoise(const Correlogram& correlogram);

}  // namespace vorlane::dls
