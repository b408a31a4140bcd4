// The route of an analysis as one value: how each solution is taken to q = 0, where Rg(c=0) comes
// from, and the words people and files name the route by.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlane {

// How each solution is taken to q = 0. OneAngle is the Debye plot at a single angle: c/R there
// taken as c/R(q=0), no Rg measured.
enum class AngularMethod { Guinier, Debye, Zimm, Berry, OneAngle };

// The ordinate fitted against q^2: ln R, c/R, sqrt(c/R), or the Debye function of the grid fit.
enum class Formalism { Guinier, Zimm, Berry, Debye };

// Where Rg(c=0) comes from: the apparent radii of the concentrations against c, or the
// zero-concentration line (c/R to c = 0 at each angle first, then against q^2).
enum class RgRoute { PerConc, ZeroConc };

// An angle range (first and last angle index) and the order of the polynomial fitted over it: one
// solution's own, or the zero-concentration line's.
struct ConcRange {
  int first = 1;
  int last = 1;
  int16_t order = 1;

  bool operator==(const ConcRange&) const = default;
};

// The zero-concentration line: c/R against c of concOrder at each angle, then the route's
// formalism against q^2 over the line's own range and of its own order (order 0 for the Debye grid
// fit) where one is fixed (a session's, the line an analysis took), else over the route's angles
// and of the route's order.
struct ZeroConcRoute {
  int16_t concOrder = 1;
  std::optional<ConcRange> range;

  bool operator==(const ZeroConcRoute&) const = default;
};

struct Route {
  AngularMethod method = AngularMethod::Guinier;
  // The order of every solution's angular polynomial (Guinier, Zimm, Berry) where one order holds;
  // none where the solutions were fitted at orders of their own that differ. Read for those three
  // methods only: the Debye grid fit and the Debye plot at one angle fit no polynomial in q^2,
  // and a route taken says 0 for them.
  std::optional<int16_t> order = 1;
  RgRoute rgFrom = RgRoute::PerConc;
  ZeroConcRoute zeroConc;  // with RgRoute::ZeroConc
  // OneAngle: the angle (1 .. numAngles); none asks for the one nearest 90 degrees, and once the
  // route is taken it is the angle it took (none: no solution took one).
  std::optional<int> oneAngle;
  // OneAngle: the radius in Angstrom assumed to correct c/R to q = 0; 0 for no correction.
  float assumedRg = 0;

  bool operator==(const Route&) const = default;
};

// The formalism a method fits with: the Debye grid fit is the Debye formalism, and the Debye plot
// at one angle, where a radius is assumed, corrects with the Guinier factor.
Formalism FormalismOf(AngularMethod method);
inline Formalism FormalismOf(const Route& route) {
  return FormalismOf(route.method);
}

// The method of a formalism (the Debye formalism is the Debye grid fit).
AngularMethod MethodOf(Formalism formalism);

// Whether the method fits a polynomial in q^2 to each solution: Guinier, Zimm and Berry.
bool FitsPolynomial(AngularMethod method);

// "Guinier", "Zimm", "Berry", "Debye": as the windows, the report and the results file name it.
const char* FormalismName(Formalism formalism);
// "guinier", "zimm", "berry", "debye": as sessions, the batch tool's options and its JSON key it.
const char* FormalismKey(Formalism formalism);
// The method's name as the summary and the results file show it ("Berry", "Debye plot (one
// angle)"), and its key as sessions and the batch tool write it ("berry", "one-angle").
const char* MethodName(AngularMethod method);
const char* MethodKey(AngularMethod method);

// The readers of those words, in any case; std::nullopt for any other text. Words come in only on
// the command line and in session files: nothing else parses them (a test holds the source to it).
std::optional<Formalism> FormalismFromName(std::string_view name);
std::optional<AngularMethod> MethodNamed(std::string_view name);

// The order every range given holds; std::nullopt where two differ, none when no range is given.
std::optional<int16_t> CommonOrder(std::span<const std::optional<ConcRange>> ranges,
                                   int16_t none = 1);

}  // namespace vorlane
