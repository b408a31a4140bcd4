#include "state/route.h"

#include <algorithm>
#include <cctype>

namespace vorlane {

namespace {

constexpr const char* kOneAngleName = "Debye plot (one angle)";
constexpr const char* kOneAngleKey = "one-angle";

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

Formalism FormalismOf(AngularMethod method) {
  switch (method) {
    case AngularMethod::Guinier:
      return Formalism::Guinier;
    case AngularMethod::Zimm:
      return Formalism::Zimm;
    case AngularMethod::Berry:
      return Formalism::Berry;
    case AngularMethod::OneAngle:
      // Its correction, where a radius is assumed, is the Guinier factor.
      return Formalism::Guinier;
    case AngularMethod::Debye:
      break;
  }
  return Formalism::Debye;
}

AngularMethod MethodOf(Formalism formalism) {
  switch (formalism) {
    case Formalism::Guinier:
      return AngularMethod::Guinier;
    case Formalism::Zimm:
      return AngularMethod::Zimm;
    case Formalism::Berry:
      return AngularMethod::Berry;
    case Formalism::Debye:
      break;
  }
  return AngularMethod::Debye;
}

bool FitsPolynomial(AngularMethod method) {
  return method == AngularMethod::Guinier || method == AngularMethod::Zimm ||
         method == AngularMethod::Berry;
}

const char* FormalismName(Formalism formalism) {
  switch (formalism) {
    case Formalism::Guinier:
      return "Guinier";
    case Formalism::Zimm:
      return "Zimm";
    case Formalism::Berry:
      return "Berry";
    case Formalism::Debye:
      return "Debye";
  }
  return "";
}

const char* FormalismKey(Formalism formalism) {
  switch (formalism) {
    case Formalism::Guinier:
      return "guinier";
    case Formalism::Zimm:
      return "zimm";
    case Formalism::Berry:
      return "berry";
    case Formalism::Debye:
      return "debye";
  }
  return "";
}

const char* MethodName(AngularMethod method) {
  if (method == AngularMethod::OneAngle) return kOneAngleName;
  return FormalismName(FormalismOf(method));
}

const char* MethodKey(AngularMethod method) {
  if (method == AngularMethod::OneAngle) return kOneAngleKey;
  return FormalismKey(FormalismOf(method));
}

std::optional<Formalism> FormalismFromName(std::string_view name) {
  for (Formalism f : {Formalism::Guinier, Formalism::Zimm, Formalism::Berry, Formalism::Debye}) {
    if (SameText(name, FormalismKey(f))) return f;
  }
  return std::nullopt;
}

std::optional<AngularMethod> MethodNamed(std::string_view name) {
  if (SameText(name, kOneAngleName) || SameText(name, kOneAngleKey)) {
    return AngularMethod::OneAngle;
  }
  const std::optional<Formalism> f = FormalismFromName(name);
  if (!f) return std::nullopt;
  return MethodOf(*f);
}

std::optional<int16_t> CommonOrder(std::span<const std::optional<ConcRange>> ranges, int16_t none) {
  std::optional<int16_t> order;
  for (const std::optional<ConcRange>& range : ranges) {
    if (!range) continue;
    if (order && *order != range->order) return std::nullopt;
    order = range->order;
  }
  return order.value_or(none);
}

}  // namespace vorlane
