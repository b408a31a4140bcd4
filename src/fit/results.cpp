#include "fit/results.h"

#include <cmath>

#include "text/number_text.h"

namespace vorlane::fit {

Results ComputeResults(float solventRI, float dnDc, float wavelength, float cOverRZero,
                       float cOverRSlope) {
  constexpr float kPi = 3.14159f;
  Results r;
  const double k = 4.0 * double{kPi} * double{kPi} * std::pow(double{solventRI}, 2) *
                   std::pow(double{dnDc}, 2) / (std::pow(double{wavelength}, 4) * 6.023e23 / 1e32);
  const std::optional<float> opticalK = text::ToFloat(k);
  if (!opticalK || !std::isfinite(k)) {
    r.mwFormed = false;
    r.message =
        "The optical constant cannot be formed: the wavelength is 0 or the numbers "
        "are beyond range.";
    return r;
  }
  r.opticalK = *opticalK;
  const double product = double{r.opticalK} * double{cOverRZero};
  const std::optional<float> mw = product != 0 ? text::ToFloat(1.0 / product) : std::nullopt;
  if (mw) {
    r.mw = *mw;
  } else {
    r.mwFormed = false;
    // Say which of the two made it impossible.
    if (cOverRZero == 0) {
      r.message =
          "The molecular weight cannot be computed: c/R(q=0) extrapolated to c = 0 is 0 "
          "(no c/R(q=0) vs c fit has been made, or the fit was singular).";
    } else if (r.opticalK == 0) {
      r.message =
          "The molecular weight cannot be computed: the optical constant K is too small for the "
          "numbers the program holds (dn/dc " +
          text::DisplayForm(dnDc) + " mL/g).";
    } else {
      r.message = "The molecular weight cannot be computed: 1/(K c/R(q=0)) = " +
                  text::DisplayForm(1.0 / product) +
                  " g/mol lies beyond the range of numbers the program holds.";
    }
  }
  r.a2 = text::ToFloat(double{r.opticalK} * double{cOverRSlope} / 2).value_or(0);
  return r;
}

}  // namespace vorlane::fit
