/*
 * Turns a finished analysis into the numbers to report and, where a requested Rg or Mw is missing,
 * a one-line reason. The state, the outcome's messages and the options are only read. An Mw of 0
 * in the state means that none was formed: Results leaves it out, and NotComputedOf flags it if
 * dn/dc was given. The small route functions settle whether an Rg was to be expected at all.
 */
#include "batch/run_description.h"

#include <algorithm>
#include <initializer_list>

#include "fit/results.h"
#include "fit/uncertainty.h"
#include "text/one_line.h"

namespace vorlane::batch {

ResultNumbers Results(const AppState& s, const RunDescription& run) {
  // Standard errors of the unweighted fits; none where a fit has no spare points.
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  ResultNumbers r;
  // Copied even when it is 0, unlike Mw and A2 below; NotComputedOf reports that case.
  r.rgZero = s.rgZero;
  r.rgZeroErr = u.rgZeroErr;
  // An Mw that could not be formed is 0 in the state, and none here.
  if (run.options.dnDc && s.mw != 0) {
    r.mw = s.mw;
    r.mwErr = u.mwErr;
    r.a2 = s.a2;
    r.a2Err = u.a2Err;
  }
  return r;
}

namespace {

// Messages may carry CR line breaks (as the windows show them); a reason is one line, without the
// blanks a window's message ends with and without its full stop (it is quoted after a colon).
std::string Reason(std::string text) {
  // Joined into one line first, since the loop below strips only blanks and full stops and would
  // halt at a line break.
  text = text::OneLine(std::move(text));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// The steps are in order of preference: a message of the first step wins even if one of a later
// step stands earlier in the outcome. Empty when no step left a text.
std::string FirstMessage(const fit::BatchOutcome& outcome,
                         std::initializer_list<fit::BatchMessage::Step> steps) {
  for (fit::BatchMessage::Step step : steps) {
    for (const fit::BatchMessage& m : outcome.messages) {
      if (m.step == step && !m.text.empty()) return Reason(m.text);
    }
  }
  return {};
}

}  // namespace

bool MeasuresNoRg(const fit::BatchOptions& o) {
  return o.route.method == AngularMethod::OneAngle;
}

std::string NotComputed::Status() const {
  if (mw && rg) return "rg-and-mw-not-computed";
  if (mw) return "mw-not-computed";
  if (rg) return "rg-not-computed";
  return "ok";
}

std::string NotComputed::Text() const {
  std::string out;
  if (rg) out = "Rg: not computed: " + rgReason;
  // The std::string makes this a concatenation; two plain literals could not be added.
  if (mw) out += (out.empty() ? "" : "; ") + std::string("Mw: not computed: ") + mwReason;
  return out;
}

NotComputed NotComputedOf(const AppState& s, const fit::BatchOutcome& outcome,
                          const RunDescription& run) {
  using Step = fit::BatchMessage::Step;
  NotComputed n;
  const fit::BatchOptions& o = run.options;
  // A per-concentration route counts as asked for Rg only if Rg was fitted against c, that is,
  // with an order above 0.
  const bool rgAsked = !FitsNothing(o) && !MeasuresNoRg(o) &&
                       (s.rgvsCOrder > 0 || (s.route && s.route->rgFrom == RgRoute::ZeroConc));
  if (rgAsked && !(s.rgZero > 0)) {
    n.rg = true;
    n.rgReason = FirstMessage(outcome, {Step::RgVsC});
    if (n.rgReason.empty()) {
      // Element 0 is skipped, so rgApp must hold at least one element.
      const bool anyRadius =
          std::any_of(s.rgApp.begin() + 1, s.rgApp.end(), [](float rg) { return rg > 0; });
      n.rgReason = anyRadius ? "the extrapolation of Rg to c = 0 gives no radius above 0"
                             : "no concentration has an apparent Rg";
    }
  }
  if (o.dnDc && s.mw == 0) {
    n.mw = true;
    n.mwReason = FirstMessage(outcome, {Step::COverRVsC, Step::Results});
    if (n.mwReason.empty()) {
      // Computed again only for its message, when the run left none; dnDc is known to be set here.
      n.mwReason = Reason(fit::ComputeResults(s.data.solventRI, *o.dnDc, s.data.wavelength,
                                              s.cOverRZero, s.cOverRSlope)
                              .message);
    }
    if (n.mwReason.empty()) n.mwReason = "no c/R(q=0) vs c fit was made";
  }
  return n;
}

bool FitsNothing(const fit::BatchOptions& o) {
  // With perConc set, an empty concRange also counts as fitting nothing.
  return o.perConc && std::none_of(o.concRange.begin(), o.concRange.end(),
                                   [](const auto& range) { return range.has_value(); });
}

std::optional<int16_t> CommonOrder(const fit::BatchOptions& o) {
  if (!o.perConc) return o.route.order;
  // The qualified name is needed because the function being defined hides the outer one. A route
  // without an order is passed on as order 1.
  return vorlane::CommonOrder(o.concRange, o.route.order.value_or(1));
}

std::optional<Route> RouteOf(const fit::BatchOptions& options) {
  if (FitsNothing(options)) return std::nullopt;
  return options.route;
}

}  // namespace vorlane::batch
