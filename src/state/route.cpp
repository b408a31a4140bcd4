/*
 * Maps angular methods, formalisms and their words onto each other through one constant table, so
 * names, keys and parsing cannot drift apart. Lookups by method scan the whole table, lookups by
 * formalism only its leading rows. CommonOrder stands apart and reduces the solutions' orders to
 * one.
 */
#include "state/route.h"

#include <algorithm>
#include <cctype>

namespace vorlane {

namespace {

// Each method with the formalism it fits with and its words, as people read them and as sessions
// and the batch tool write them.
struct Words {
  AngularMethod method;
  Formalism formalism;
  const char* name;
  const char* key;
};
constexpr Words kWords[] = {
    {AngularMethod::Guinier, Formalism::Guinier, "Guinier", "guinier"},
    {AngularMethod::Zimm, Formalism::Zimm, "Zimm", "zimm"},
    {AngularMethod::Berry, Formalism::Berry, "Berry", "berry"},
    {AngularMethod::Debye, Formalism::Debye, "Debye", "debye"},
    // Its correction, where a radius is assumed, is the Guinier factor.
    {AngularMethod::OneAngle, Formalism::Guinier, "Debye plot (one angle)", "one-angle"},
};
// The one-angle row repeats the Guinier formalism, so it must stay behind these rows; a new
// formalism needs its row among them and this count raised.
constexpr size_t kFormalisms = 4;  // the first entries, one per formalism

const Words& Of(AngularMethod method) {
  for (const Words& w : kWords) {
    if (w.method == method) return w;
  }
  // A value without a row falls back to Guinier, which keeps the returned reference valid.
  return kWords[0];
}

const Words& Of(Formalism formalism) {
  for (size_t i = 0; i < kFormalisms; ++i) {
    if (kWords[i].formalism == formalism) return kWords[i];
  }
  return kWords[0];
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, which a plain char can
           // hold, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

Formalism FormalismOf(AngularMethod method) {
  return Of(method).formalism;
}

AngularMethod MethodOf(Formalism formalism) {
  return Of(formalism).method;
}

bool FitsPolynomial(AngularMethod method) {
  return method == AngularMethod::Guinier || method == AngularMethod::Zimm ||
         method == AngularMethod::Berry;
}

const char* FormalismName(Formalism formalism) {
  return Of(formalism).name;
}

const char* FormalismKey(Formalism formalism) {
  return Of(formalism).key;
}

const char* MethodName(AngularMethod method) {
  return Of(method).name;
}

const char* MethodKey(AngularMethod method) {
  return Of(method).key;
}

std::optional<Formalism> FormalismFromName(std::string_view name) {
  // Stopping at the formalism rows makes "one-angle" return nullopt here, although MethodNamed
  // accepts it.
  for (size_t i = 0; i < kFormalisms; ++i) {
    if (SameText(name, kWords[i].key)) return kWords[i].formalism;
  }
  return std::nullopt;
}

std::optional<AngularMethod> MethodNamed(std::string_view name) {
  for (const Words& w : kWords) {
    // The one-angle display name differs from its key by more than case, so it needs its own
    // comparison; for the other rows the key already matches the name.
    if (SameText(name, w.key) || (w.method == AngularMethod::OneAngle && SameText(name, w.name))) {
      return w.method;
    }
  }
  return std::nullopt;
}

std::optional<int16_t> CommonOrder(std::span<const std::optional<ConcRange>> ranges, int16_t none) {
  std::optional<int16_t> order;
  for (const std::optional<ConcRange>& range : ranges) {
    // Solutions without a range have no say: orders 2, none, 2 give 2, while 1, 2 give nullopt.
    if (!range) continue;
    if (order && *order != range->order) return std::nullopt;
    order = range->order;
  }
  return order.value_or(none);
}

}  // namespace vorlane
