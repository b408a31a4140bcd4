/*
 * Derives what a summary needs from a finished state and the options behind it. FitsNothing
 * singles out the session without any fitted concentration, and MethodOf relies on it to report no
 * method.
 */
#include "batch/run_description.h"

#include <algorithm>

#include "fit/uncertainty.h"

namespace vorlane::batch {

ResultNumbers Results(const AppState& s, const RunDescription& run) {
  // Standard errors of the unweighted fits; none where a fit has no spare points.
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  ResultNumbers r;
  r.rgZero = s.rgZero;
  r.rgZeroErr = u.rgZeroErr;
  // Without dn/dc these stay empty, whatever the state holds in mw and a2.
  if (run.options.dnDc) {
    r.mw = s.mw;
    r.mwErr = u.mwErr;
    r.a2 = s.a2;
    r.a2Err = u.a2Err;
  }
  return r;
}

bool FitsNothing(const fit::BatchOptions& o) {
  return o.perConc && std::none_of(o.concRange.begin(), o.concRange.end(),
                                   [](const auto& range) { return range.has_value(); });
}

std::optional<int16_t> CommonOrder(const fit::BatchOptions& o) {
  if (!o.perConc) return o.guinierOrder;
  std::optional<int16_t> order;
  for (const std::optional<fit::ConcRange>& range : o.concRange) {
    if (!range) continue;
    // Solutions without a range are skipped: orders 2, none, 2 give 2, while 1, none, 2 give
    // nullopt. With no range at all, guinierOrder is the answer.
    if (order && *order != range->order) return std::nullopt;
    order = range->order;
  }
  return order.value_or(o.guinierOrder);
}

std::optional<fit::AngularMethod> MethodOf(const fit::BatchOptions& options) {
  if (FitsNothing(options)) return std::nullopt;
  return options.method;
}

}  // namespace vorlane::batch
