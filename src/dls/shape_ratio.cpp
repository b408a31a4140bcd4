/*
 * Forms ρ with its error and words one sentence on its place in a table of reference values. The
 * tests run from near one or more references, to above the last, below the first and between two
 * neighbours, and the first that holds writes the sentence.
 */
#include "dls/shape_ratio.h"

#include <cmath>
#include <vector>

#include "dls/words.h"
#include "text/value_with_error.h"

namespace vorlane::dls {
namespace {

struct Reference {
  double value;
  const char* words;
};

// By rising value: a uniform sphere sqrt(3/5); hyperbranched chains, microgels and vesicles about
// 1; a coil in a theta solvent 1/0.675; a linear coil in a good solvent about 1.78; rods and
// aggregates beyond 2.
const std::vector<Reference>& References() {
  // The table must stay in rising order: its front and back serve as the lowest and highest
  // values, and the search for an interval takes neighbouring entries as its ends.
  static const std::vector<Reference> kReferences = {
      {0.775, "the uniform hard sphere's 0.775"},
      {1.0, "the value of about 1.0 of hyperbranched chains, microgels and vesicles"},
      {1.48, "the theta-coil value 1.48"},
      {1.78, "the good-solvent coil value of about 1.78"},
      {2.0, "2, beyond which rods and aggregates lie"}};
  return kReferences;
}

// Near a reference: within twice the error, and never closer than 3 % of it can tell.
bool Near(double rho, double err, double value) {
  // For 1.52 ± 0.05 and the reference 1.48 the window is max(0.1, 0.044) = 0.1, and the distance
  // of 0.04 is inside it.
  return std::fabs(rho - value) <= std::max(2 * err, 0.03 * value);
}

}  // namespace

ShapeRatio RgOverRh(double rg, double rgErr, double rh, double rhErr) {
  ShapeRatio s;
  // Written as negations so that NaN is refused too; both radii are divisors below.
  if (!(rh > 0) || !(rg > 0)) {
    s.placement = "\u03c1 needs a positive Rg and Rh.";
    return s;
  }
  s.rho = rg / rh;
  s.rhoErr = s.rho * std::hypot(rgErr / rg, rhErr / rh);
  const std::string head =
      "\u03c1 = " + (s.rhoErr > 0 ? text::ValueWithError(s.rho, s.rhoErr) : Num(s.rho, 3));
  const auto away = [&](double value) {
    if (!(s.rhoErr > 0)) return std::string();
    return " (" + Num(std::fabs(s.rho - value) / s.rhoErr, 2) + " errors from it)";
  };
  const auto& refs = References();
  // A large error can reach several: 1.60 ± 0.15 is within 0.3 of both 1.48 and 1.78.
  std::vector<const Reference*> near;
  for (const Reference& r : refs) {
    if (Near(s.rho, s.rhoErr, r.value)) near.push_back(&r);
  }
  if (!near.empty()) {
    s.placement = head + " lies near " + near[0]->words + away(near[0]->value);
    for (size_t k = 1; k < near.size(); ++k) {
      s.placement +=
          (k + 1 == near.size() ? " and near " : ", near ") + std::string(near[k]->words);
    }
    s.placement += near.size() > 1 ? ": its error does not tell them apart." : ".";
    return s;
  }
  if (s.rho > refs.back().value) {
    s.placement = head +
                  " lies above 2, where rods and aggregates lie; the good-solvent coil "
                  "value of about 1.78 is the highest a flexible chain gives.";
    return s;
  }
  if (s.rho < refs.front().value) {
    s.placement =
        head + " lies below " + refs.front().words + ", the lowest of the reference values.";
    return s;
  }
  // A ρ equal to a reference was near it, so the strict bounds lose nothing.
  for (size_t k = 0; k + 1 < refs.size(); ++k) {
    if (s.rho > refs[k].value && s.rho < refs[k + 1].value) {
      s.placement = head + " lies between " + refs[k].words + " and " + refs[k + 1].words + ".";
      break;
    }
  }
  return s;
}

}  // namespace vorlane::dls
