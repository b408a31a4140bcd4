/*
 * Gives the analyses a centre and a spread that a few outliers hardly move, and a t quantile read
 * from a table. RobustScale takes Median twice: of the values, then of their distances from it.
 */
#include "dls/robust.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorlane::dls {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const size_t mid = values.size() / 2;
  // nth_element leaves nothing larger before mid, so for an even count the largest of that part is
  // the other middle value: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const double upper = values[mid];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return 0.5 * (lower + upper);
}

double RobustScale(const std::vector<double>& values) {
  if (values.size() < 2) return 0;
  const double centre = Median(values);
  std::vector<double> deviations(values.size());
  for (size_t i = 0; i < values.size(); ++i) deviations[i] = std::fabs(values[i] - centre);
  return kMadToSd * Median(std::move(deviations));
}

double StudentT95(int dof) {
  static constexpr std::array<double, 30> kTable = {
      12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
      2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
      2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
  if (dof < 1) return INFINITY;
  if (dof <= 30) return kTable[static_cast<size_t>(dof - 1)];
  // Straight lines join the table's end to 40, 60 and 120: 35 gives 2.042 - 0.021 * 5 / 10 =
  // 2.0315.
  if (dof <= 40) return 2.042 + (2.021 - 2.042) * (dof - 30) / 10.0;
  if (dof <= 60) return 2.021 + (2.000 - 2.021) * (dof - 40) / 20.0;
  if (dof <= 120) return 2.000 + (1.980 - 2.000) * (dof - 60) / 60.0;
  return 1.96;
}

}  // namespace vorlane::dls
