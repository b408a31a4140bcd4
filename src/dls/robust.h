// The small statistics the light scattering analyses share: the median, the robust scale, and the
// Student quantile that decides whether a slope is significant.
#pragma once

#include <vector>

namespace vorlane::dls {

// The median absolute deviation times this estimates a normal distribution's standard deviation.
inline constexpr double kMadToSd = 1.482602218505602;

// The median of the values (taken by copy); 0 for none.
double Median(std::vector<double> values);

// The median absolute deviation from the median, times kMadToSd; 0 for fewer than two values.
double RobustScale(const std::vector<double>& values);

// The two-sided 95 % quantile of Student's t for the degrees of freedom (1.96 beyond 120).
double StudentT95(int degreesOfFreedom);

}  // namespace vorlane::dls
