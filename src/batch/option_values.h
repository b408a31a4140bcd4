// Turns the texts of the analysis options (vorlane-analyze's, and the series window's boxes) into
// values, with a message naming a bad one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "state/dls_choices.h"

namespace vorlane::batch {

// A bad option value; what() is the one-line message for the user.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number read as a double, then rounded to a float (a value beyond the float range is an
// error rather than an infinity).
float FloatValue(std::string_view text, std::string_view option);

// dn/dc in mL/g: a number other than 0, which would give no molecular weight.
float DnDcValue(std::string_view text, std::string_view option);

// A standard uncertainty: a number not below 0.
float UncertaintyValue(std::string_view text, std::string_view option);

// The standard's Rayleigh ratio in cm^-1: a number above 0.
float RayleighValue(std::string_view text, std::string_view option);

// A whole number: an optional sign and digits, nothing else.
int IntValue(std::string_view text, std::string_view option);

// An order, checked against 1..fit::kMaxBatchOrder.
int16_t OrderValue(std::string_view text, std::string_view option);

// The angular extrapolation by name: guinier, zimm, berry, debye or one-angle (capitalised too).
fit::AngularMethod MethodValue(std::string_view text, std::string_view option);

// Where Rg comes from: zero-conc or per-conc.
fit::RgRoute RgRouteValue(std::string_view text, std::string_view option);
// "zero-conc", "per-conc", as --rg-from takes them.
const char* RgRouteOption(fit::RgRoute route);

struct AngleRange {
  int first = 0;
  int last = 0;
};
// FIRST:LAST.
AngleRange AngleRangeValue(std::string_view text, std::string_view option);

// SMALL:LARGE:STEP:BAND; a step of 0 is refused.
fit::DebyeGrid GridValue(std::string_view text, std::string_view option);

// N[,N...]; each text may hold a list, and the lists are joined.
std::vector<int> IndexListValue(const std::vector<std::string>& texts, std::string_view option);

// C:A[,C:A...].
std::vector<fit::PointIndex> PointListValue(const std::vector<std::string>& texts,
                                            std::string_view option);

// The cumulant order of the correlation functions' fit: 2 or 3.
int DlsOrderValue(std::string_view text, std::string_view option);

// The share of the intercept where the cumulant window ends: a number between 0 and 1 (both
// excluded), kept as the double it reads as.
double DlsFractionValue(std::string_view text, std::string_view option);

// A measurement to set aside: FILE or FILE:DET.
DlsSetAside DlsSetAsideValue(std::string_view text, std::string_view option);

}  // namespace vorlane::batch
