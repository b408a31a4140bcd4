/*
 * Runs one whole static analysis from a set of options: an angular fit per solution, then Rg and
 * c/R(q=0) against c, then the molecular weight. RunBatchAnalysis checks the options, takes the
 * screening and runs the fits, in that order, so that refused options leave the state untouched.
 * The Run class passes its results from step to step through AppState, where each later fit reads
 * what the earlier one stored. OptionsOf goes the other way and makes options from a state, with
 * the range of each fitted solution fixed.
 */
#include "fit/batch_analysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fit/concentration_fit.h"
#include "fit/formalism_fit.h"
#include "fit/guinier_fit.h"
#include "fit/one_angle.h"
#include "fit/results.h"
#include "state/errors.h"
#include "state/screening.h"
#include "state/screening_history.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

using Step = BatchMessage::Step;

std::string SolutionRange(const DataSet& d) {
  const int last = LastSolution(d);
  if (last < 1) return "the file has no solution, only the solvent";
  if (last == 1) return "the file has one solution, 1";
  return "the file has solutions 1 to " + std::to_string(last);
}

std::string AngleRange(const DataSet& d) {
  return "the file has angles 1 to " + std::to_string(d.numAngles);
}

bool IsSolution(const DataSet& d, int conc) {
  return conc >= 1 && conc <= LastSolution(d);
}

bool IsAngle(const DataSet& d, int angle) {
  return angle >= 1 && angle <= LastAngle(d);
}

// Throws, so the code after a check may rely on what was tested: the ranges it indexes with and
// the values it divides by.
[[noreturn]] void Refuse(const std::string& text) {
  throw BatchOptionError(text);
}

void CheckOrder(int16_t order, const std::string& what) {
  if (order < 1 || order > kMaxBatchOrder) {
    Refuse("The order " + std::to_string(order) + " of the " + what + " is not 1 to " +
           std::to_string(kMaxBatchOrder) + ".");
  }
}

// The order of the angular polynomial of every solution, where the options give one.
int16_t OrderOf(const BatchOptions& o) {
  return o.route.order.value_or(1);
}

// One analysis over a state. It keeps references, so state and options must outlive it, and it
// serves one call only, because operator() moves the outcome away.
class Run {
 public:
  Run(AppState& state, const BatchOptions& options) : s_(state), d_(state.data), o_(options) {}

  // On data screened as the options ask (TakeScreening).
  BatchOutcome operator()() {
    s_.dnDcErr = o_.dnDcErr;
    // The route as it is taken: the angle and order each solution got, the line's range.
    taken_ = o_.route;
    // These two are cleared here and filled in again by OneAngleAll, so on the other routes the
    // state records neither an angle nor an assumed radius.
    taken_.oneAngle.reset();
    taken_.assumedRg = 0;
    if (o_.perConc) taken_.order = CommonOrder(o_.concRange, OrderOf(o_));
    // Zero stands for no result. Clearing these first means that a solution which is skipped, or
    // whose fit throws, cannot carry a value of an earlier run into the fits against c.
    s_.rgApp = {};
    s_.rgAppErr = {};
    s_.rq0 = {};
    s_.rgAppReason = {};
    // The right edge of a plot that shows every angle; the curves are not used here, but the
    // fits draw them over this width.
    const double qLast = d_.q[LastAngle(d_)];
    curveXMax_ = static_cast<float>(1.1 * qLast * qLast / 1e10);
    const AngularMethod method = o_.route.method;
    if (method == AngularMethod::OneAngle) {
      OneAngleAll();
    } else if (method == AngularMethod::Debye) {
      DebyeAll();
    } else if (method == AngularMethod::Guinier && !o_.autoRange) {
      // A Guinier fit over a range chosen from the data goes the way of Zimm and Berry instead,
      // through FormalismAll.
      GuinierAll();
    } else {
      FormalismAll();
    }
    if (method == AngularMethod::OneAngle) {
      // One angle measures no radius: nothing to fit against c, and no Rg to show.
      taken_.rgFrom = RgRoute::PerConc;
      taken_.zeroConc = {};
      s_.rgZero = 0;
      s_.rgvsCOrder = 0;
    } else if (o_.route.rgFrom == RgRoute::ZeroConc) {
      ZeroConc();
    } else {
      taken_.zeroConc = {};
      RgVsC();
    }
    SetRoute(s_, taken_);
    // Each route comes through here. This fit reads the rq0 that the angular step stored, and
    // Results then reads the intercept and slope this fit leaves, so the three cannot change
    // places.
    COverRVsC();
    if (o_.dnDc) Results();
    return std::move(out_);
  }

 private:
  // A conc of 0 marks a message about the whole series and not about one solution.
  void Say(Step step, int16_t conc, std::string text) {
    out_.messages.push_back({step, conc, std::move(text)});
  }

  void GuinierAll() {
    s_.xMin = 0;
    s_.xMax = curveXMax_;
    const auto first = static_cast<int16_t>(o_.firstAngle.value_or(1));
    const auto last = static_cast<int16_t>(o_.lastAngle.value_or(d_.numAngles));
    for (int c = 1; c <= LastSolution(d_); ++c) {
      const auto conc = static_cast<int16_t>(c);
      // Where the options give ranges per solution, a solution without one is skipped and its
      // results stay 0; otherwise one range and one order serve them all.
      if (o_.perConc && !o_.concRange[c]) continue;
      const ConcRange range = o_.perConc ? *o_.concRange[c] : ConcRange{first, last, OrderOf(o_)};
      // Stored before the fit, so the range and order that were tried are on record even when it
      // throws.
      s_.guinierLow[c] = static_cast<int16_t>(range.first);
      s_.guinierHigh[c] = static_cast<int16_t>(range.last);
      s_.angularOrder[c] = range.order;
      try {
        const GuinierOutcome g = GuinierFit(
            d_, conc, static_cast<int16_t>(range.first), static_cast<int16_t>(range.last),
            range.order, s_.xMin, s_.xMax, s_.fitData.guinierPoints, s_.fitCoef, s_.fitMatrix);
        using S = GuinierOutcome::Status;
        switch (g.status) {
          case S::Fitted:
          // CurveFailed still brings values, which are stored as for a full fit; its message is
          // passed on below like that of the other statuses.
          case S::CurveFailed:
            s_.rgApp[c] = g.rgApp;
            s_.rgAppErr[c] = g.rgAppErr;
            s_.rq0[c] = g.rq0;
            break;
          case S::NoPoints:
          case S::Overdetermined:
            s_.rgApp[c] = 0;
            s_.rgAppErr[c] = 0;
            s_.rq0[c] = 0;
            break;
        }
        s_.rgAppReason[c] = g.noRgReason;
        if (g.status != S::Fitted) Say(Step::Angular, conc, g.message);
      } catch (const ArithmeticError& e) {
        // Nothing stored: the concentration keeps the zeros it was created with.
        s_.rgAppReason[c] = e.what();
        Say(Step::Angular, conc, e.what());
      }
    }
  }

  // Each solution's c/R at the one angle, corrected with the assumed radius where there is one,
  // stands for its c/R(q=0); the concentration fit then runs as on every route.
  void OneAngleAll() {
    const int angle = o_.route.oneAngle.value_or(DefaultOneAngle(d_));
    taken_.assumedRg = o_.route.assumedRg;
    taken_.order = 0;
    for (int c = 1; c <= LastSolution(d_); ++c) {
      if (o_.perConc && !o_.concRange[c]) continue;
      // A solution's own angle travels in the first field of its range. taken_.oneAngle keeps the
      // angle of the first solution used, while guinierLow and guinierHigh hold each solution's,
      // from which OptionsOf reads it back.
      const int a = o_.perConc ? o_.concRange[c]->first : angle;
      if (!taken_.oneAngle) taken_.oneAngle = a;
      s_.guinierLow[c] = static_cast<int16_t>(a);
      s_.guinierHigh[c] = static_cast<int16_t>(a);
      s_.angularOrder[c] = 1;
      const OneAngleValue v = OneAngleRq0(d_, c, a, taken_.assumedRg);
      s_.rq0[c] = v.rq0;
      s_.rgAppReason[c] = v.reason.empty() ? std::string(kRgNotMeasured) : v.reason;
      if (!v.reason.empty()) {
        Say(Step::Angular, static_cast<int16_t>(c),
            "Concentration " + std::to_string(c) + " is left out: " + v.reason + ".");
      }
    }
    // This needs the whole loop done: it takes the values and angles of all solutions together.
    CorrectToZeroAngle(d_, s_.rq0, s_.guinierLow, taken_.assumedRg, o_.cOverROrder);
  }

  // Zimm, Berry, or any polynomial formalism over ranges chosen from the data.
  void FormalismAll() {
    s_.xMin = 0;
    s_.xMax = curveXMax_;
    const Formalism f = FormalismOf(o_.route);
    const int first = o_.firstAngle.value_or(1);
    const int last = o_.lastAngle.value_or(d_.numAngles);
    for (int c = 1; c <= LastSolution(d_); ++c) {
      if (o_.perConc && !o_.concRange[c]) continue;
      const int16_t order = o_.perConc ? o_.concRange[c]->order : OrderOf(o_);
      // A solution's own range goes before the automatic one, and that before the shared range,
      // which runs from angle 1 to the last where no ends are given.
      const FormalismFit r =
          o_.perConc ? FitFormalism(d_, c, f, order, o_.concRange[c]->first, o_.concRange[c]->last)
          : o_.autoRange ? FitFormalismAuto(d_, c, f, order)
                         : FitFormalism(d_, c, f, order, first, last);
      // The range comes from the fit's outcome and not from the request, so that one chosen from
      // the data is on record and OptionsOf can ask for the same angles again.
      s_.guinierLow[c] = r.firstAngle;
      s_.guinierHigh[c] = r.lastAngle;
      s_.angularOrder[c] = order;
      s_.rgApp[c] = r.fitted ? r.rgApp : 0;
      s_.rgAppErr[c] = r.fitted ? r.rgAppErr : 0;
      s_.rq0[c] = r.fitted ? r.rq0 : 0;
      // The reason depends on Rg and not on the fit: a line can be fitted and give c/R(q=0) and
      // still no Rg. Such a solution raises no message here, but its rq0 still goes into the fit
      // against c.
      s_.rgAppReason[c] = r.rgApp > 0 ? std::string() : r.noRgReason;
      out_.fitPoints[c] = r.fitted ? r.nPoints : 0;
      out_.qRgMax[c] = r.qRgMax;
      out_.trendT[c] = r.fitted ? r.trendT : std::nullopt;
      if (!r.fitted) Say(Step::Angular, static_cast<int16_t>(c), r.message);
    }
  }

  DebyeOutcome DebyeFit(int16_t conc) {
    return DebyeGridFitFrom(d_, conc, o_.grid, o_.gridPart[conc], s_.xMax, s_.fitData.debyePoints);
  }

  void DebyeAll() {
    taken_.order = 0;
    s_.xMin = 0;
    s_.xMax = curveXMax_;
    s_.smallRg = o_.grid.smallRg;
    s_.largeRg = o_.grid.largeRg;
    s_.rgStep = o_.grid.rgStep;
    s_.intBand = o_.grid.intBand;
    s_.gridTotal = DebyeGridTotal(s_.smallRg, s_.largeRg, s_.rgStep);
    for (int c = 1; c <= LastSolution(d_); ++c) {
      const auto conc = static_cast<int16_t>(c);
      if (o_.perConc && !o_.concRange[c]) continue;
      // One reading fixes no shape: any radius of the grid fits it exactly with its own R(q=0),
      // and the scan would give the first it meets as the solution's radius.
      int readings = 0;
      for (int a = 1; a <= LastAngle(d_); ++a) readings += IsFittable(d_, c, a) ? 1 : 0;
      if (readings == 1) {
        s_.rgAppReason[c] = "Concentration #" + std::to_string(c) +
                            " has one live reading: a Debye fit needs two angles or more for Rg.";
        Say(Step::Angular, conc, s_.rgAppReason[c]);
        continue;
      }
      try {
        const DebyeOutcome r = DebyeFit(conc);
        using S = DebyeOutcome::Status;
        switch (r.status) {
          // These three store what the outcome holds; a zero step or a cancelled scan leaves the
          // zeros set at the start.
          case S::Fitted:
          case S::NoPoints:
          case S::Failed:
            s_.rgApp[c] = r.rgApp;
            s_.rq0[c] = r.rq0;
            break;
          case S::ZeroStep:
          case S::Cancelled:
            break;
        }
        if (!(s_.rgApp[c] > 0)) s_.rgAppReason[c] = r.message;
        out_.gridEdge[c] = r.edge;
        if (r.status != S::Fitted && !r.message.empty()) Say(Step::Angular, conc, r.message);
      } catch (const ArithmeticError& e) {
        s_.rgAppReason[c] = e.what();
        Say(Step::Angular, conc, e.what());
      }
    }
  }

  // One fit against c (of Rg,app or of c/R(q=0)): its limits become the shared ones, and its
  // outcome is stored, or what it would have given is cleared and the reason said. True when it
  // was fitted.
  template <class Fit, class Store, class Clear>
  bool FitAgainstC(Step step, const AxisLimits& lim, const Fit& fit, const Store& store,
                   const Clear& clear) {
    // The limits must be in the state before fit() is called, because the callers' lambdas read
    // s_.xMin and s_.xMax when they run.
    s_.xMin = lim.xMin;
    s_.xMax = lim.xMax;
    try {
      const ConcFitOutcome r = fit();
      if (r.status == ConcFitOutcome::Status::Fitted) {
        store();
        return true;
      }
      clear();
      Say(step, 0, r.message);
    } catch (const ArithmeticError& e) {
      // No fit of these points: nothing of an earlier one may reach the results.
      clear();
      Say(step, 0, e.what());
    }
    return false;
  }

  void RgVsC() {
    s_.rgvsCOrder = o_.rgOrder;
    // The fit gets s_.fitCoef and s_.fitMatrix to work in, and the c/R fit uses the same two, so
    // its outcome has to be stored at once, before the next fit overwrites them.
    out_.rgFitted = FitAgainstC(
        Step::RgVsC, RgVsCLimits(d_, s_.rgApp),
        [&] {
          return RgVsCFit(d_, s_.rgApp, o_.rgOrder, s_.xMin, s_.xMax, s_.fitData.rgPoints,
                          s_.fitCoef, s_.fitMatrix);
        },
        [&] { StoreRgVsCFit(s_); }, [&] { s_.rgZero = 0; });
  }

  // Rg(c=0) from the zero-concentration line in place of the fit of Rg,app against c.
  void ZeroConc() {
    s_.rgvsCOrder = o_.rgOrder;
    ZeroConcLine line = FitZeroConcLine(d_, ZeroConcSettingsOf(o_, d_));
    ConcRange range;
    // Order 0 stands for no polynomial, as taken_.order does on the Debye route.
    range.order = line.settings.formalism == Formalism::Debye ? int16_t{0} : line.settings.order;
    // A line that could not be fitted keeps the range it was asked for, so that a session of it
    // replays the same refusal.
    const bool ranged = line.firstAngle > 0;
    // A first angle of 0 means that the line settled on no range. A request for angle 1 up to an
    // open end, given as 0, is then recorded on a file of nine angles as 1 to 9.
    range.first = ranged ? line.firstAngle : line.settings.firstAngle;
    range.last = ranged ? line.lastAngle
                        : (line.settings.lastAngle > 0 ? line.settings.lastAngle : d_.numAngles);
    taken_.zeroConc = {o_.route.zeroConc.concOrder, range};
    s_.rgZero = line.rg;
    // rgFitted says that the line was fitted, not that it gave a radius; a fitted line without an
    // Rg is told of in the second message below.
    out_.rgFitted = line.fitted;
    if (!line.fitted) {
      Say(Step::RgVsC, 0, line.message);
    } else if (!(line.rg > 0)) {
      Say(Step::RgVsC, 0, "The zero-concentration line gives no Rg: " + line.noRgReason + ".");
    }
    out_.zeroConcLine = std::move(line);
  }

  void COverRVsC() {
    s_.ivsCOrder = o_.cOverROrder;
    out_.cOverRFitted = FitAgainstC(
        Step::COverRVsC, COverRVsCLimits(d_, s_.rq0),
        [&] {
          return COverRVsCFit(d_, s_.rq0, o_.cOverROrder, s_.xMin, s_.xMax,
                              s_.fitData.cOverRPoints, s_.fitCoef, s_.fitMatrix);
        },
        [&] { StoreCOverRVsCFit(s_); },
        [&] {
          s_.cOverRZero = 0;
          s_.cOverRSlope = 0;
        });
  }

  // Runs last, on the intercept and slope of c/R against c. When no mass can be formed, mw and a2
  // are set to 0, so that no value of an earlier run stays beside the new fits.
  void Results() {
    s_.dnDc = *o_.dnDc;
    const fit::Results r =
        ComputeResults(d_.solventRI, s_.dnDc, d_.wavelength, s_.cOverRZero, s_.cOverRSlope);
    // Mw and A2 belong to these fits or are 0; K is kept for the global fit either way.
    s_.opticalK = r.opticalK;
    s_.mw = r.mwFormed ? r.mw : 0;
    s_.a2 = r.mwFormed ? r.a2 : 0;
    out_.resultsComputed = r.mwFormed;
    if (!r.mwFormed) Say(Step::Results, 0, r.message);
  }

  AppState& s_;
  DataSet& d_;
  const BatchOptions& o_;
  // The route as carried out, for the state; o_.route stays as it was asked.
  Route taken_;
  float curveXMax_ = 0;
  BatchOutcome out_;
};

}  // namespace

ZeroConcSettings ZeroConcSettingsOf(const BatchOptions& o, const DataSet& d) {
  ZeroConcSettings s = ZeroConcSettingsFor(o.route, o.grid, o.autoRange,
                                           static_cast<int16_t>(o.firstAngle.value_or(1)),
                                           static_cast<int16_t>(o.lastAngle.value_or(d.numAngles)));
  s.gridPart = o.zeroConcGridPart;
  return s;
}

// Tests the options against the file and throws on the first that does not fit, without changing
// the data. The method decides which of the settings apply: a shared angle range given to a method
// that takes none is refused, not ignored. Later tests build on earlier ones, such as the
// zero-concentration line's on the order already accepted for the angular fit.
void CheckBatchOptions(const DataSet& d, const BatchOptions& o) {
  for (int c : o.killConcs) {
    if (c == 0) Refuse("Concentration 0 is the solvent; it cannot be deleted.");
    if (!IsSolution(d, c)) {
      Refuse("Concentration " + std::to_string(c) + " cannot be deleted: " + SolutionRange(d) +
             ".");
    }
  }
  for (int a : o.killAngles) {
    if (!IsAngle(d, a)) {
      Refuse("Angle " + std::to_string(a) + " cannot be deleted: " + AngleRange(d) + ".");
    }
  }
  for (const PointIndex& p : o.killPoints) {
    const std::string point = std::to_string(p.conc) + ":" + std::to_string(p.angle);
    if (p.conc == 0) Refuse("The point " + point + " is a solvent reading; it cannot be deleted.");
    if (!IsSolution(d, p.conc)) {
      Refuse("The point " + point + " cannot be deleted: " + SolutionRange(d) + ".");
    }
    if (!IsAngle(d, p.angle)) {
      Refuse("The point " + point + " cannot be deleted: " + AngleRange(d) + ".");
    }
  }

  const Route& route = o.route;
  const AngularMethod method = route.method;
  // A session fits each solution at its own order; the route's is read without one.
  const int16_t order = o.perConc ? int16_t{1} : OrderOf(o);
  if (method != AngularMethod::OneAngle && (route.oneAngle || route.assumedRg != 0)) {
    Refuse("A single angle and an assumed Rg apply to the Debye plot at one angle only.");
  }
  if (method == AngularMethod::OneAngle) {
    if (o.firstAngle || o.lastAngle || o.autoRange) {
      Refuse(
          "An angle range applies to the Guinier, Zimm and Berry fits only; the Debye plot "
          "at one angle takes one angle.");
    }
    if (route.rgFrom == RgRoute::ZeroConc) {
      Refuse("The Debye plot at one angle measures no Rg: there is no zero-concentration line.");
    }
    if (d.numAngles < 1) Refuse("The file has no angle.");
    if (route.oneAngle && !IsAngle(d, *route.oneAngle)) {
      Refuse("The angle " + std::to_string(*route.oneAngle) +
             " of the Debye plot is out of range: " + AngleRange(d) + ".");
    }
    if (!std::isfinite(route.assumedRg) || route.assumedRg < 0) {
      Refuse("An assumed Rg of " + text::DisplayForm(route.assumedRg) +
             " Angstrom is not a radius: give a number of 0 or more.");
    }
    // The loop starts at 0 so that an angle given to the solvent is refused too. Only first is
    // tested, as OneAngleAll reads nothing else of the range.
    for (int c = 0; c < kConcExtent; ++c) {
      if (!o.concRange[c]) continue;
      const std::string which = "Concentration " + std::to_string(c);
      if (!IsSolution(d, c)) Refuse(which + " has an angle, but " + SolutionRange(d) + ".");
      if (!IsAngle(d, o.concRange[c]->first)) {
        Refuse(which + ": the angle " + std::to_string(o.concRange[c]->first) +
               " does not fit the file; " + AngleRange(d) + ".");
      }
    }
  } else if (method != AngularMethod::Debye) {
    const int first = o.firstAngle.value_or(1);
    const int last = o.lastAngle.value_or(d.numAngles);
    for (int a : {first, last}) {
      if (!IsAngle(d, a)) {
        Refuse("The angle " + std::to_string(a) +
               " of the Guinier range is out of range: " + AngleRange(d) + ".");
      }
    }
    if (first > last) {
      Refuse("The Guinier range " + std::to_string(first) + ":" + std::to_string(last) +
             " is empty: the first angle must not come after the last.");
    }
    if (o.autoRange && (o.firstAngle || o.lastAngle)) {
      Refuse("An angle range and an automatic range cannot be asked for together.");
    }
    const std::string fit = std::string(MethodName(method)) + " fit";
    // The same condition as in the run: GuinierFit takes orders up to kMaxBatchOrder, while a
    // Guinier fit over an automatic range goes through FormalismAll and has the limit
    // kMaxFormalismOrder.
    if (method == AngularMethod::Guinier && !o.autoRange) {
      CheckOrder(order, fit);
    } else if (order < 1 || order > kMaxFormalismOrder) {
      Refuse("The order " + std::to_string(order) + " of the " + fit + " is not 1 or " +
             std::to_string(kMaxFormalismOrder) + ".");
    }
  } else {
    if (o.firstAngle || o.lastAngle) {
      Refuse("An angle range applies to the Guinier, Zimm and Berry fits only.");
    }
    if (o.autoRange) Refuse("An automatic range applies to the Guinier, Zimm and Berry fits only.");
    const DebyeGrid& g = o.grid;
    for (float v : {g.smallRg, g.largeRg, g.rgStep, g.intBand}) {
      if (!std::isfinite(v)) Refuse("The Debye grid holds a value that is not a number.");
    }
    if (g.rgStep == 0) Refuse(kZeroRgStep);
    // A step can be nonzero and still lead nowhere: in float, 1000 plus 0.00001 is 1000 again, and
    // a scan with such a step would not move on.
    if (!DebyeRgCount(g)) {
      Refuse("The Rg step " + text::DisplayForm(g.rgStep) +
             " of the Debye grid is too small to advance from " + text::DisplayForm(g.smallRg) +
             ".");
    }
  }
  for (int c = 0; c < kConcExtent && method != AngularMethod::OneAngle; ++c) {
    if (!o.concRange[c]) continue;
    const ConcRange& r = *o.concRange[c];
    const std::string which = "Concentration " + std::to_string(c);
    if (!IsSolution(d, c)) Refuse(which + " has a range, but " + SolutionRange(d) + ".");
    // The Debye grid takes no angle range: DebyeAll only asks whether a solution has an entry, so
    // the entry's angles and order are not tested.
    if (method == AngularMethod::Debye) continue;
    if (!IsAngle(d, r.first) || !IsAngle(d, r.last) || r.first > r.last) {
      Refuse(which + ": the range " + std::to_string(r.first) + ":" + std::to_string(r.last) +
             " does not fit the file; " + AngleRange(d) + ".");
    }
    const int highest = method == AngularMethod::Guinier ? kMaxBatchOrder : kMaxFormalismOrder;
    if (r.order < 1 || r.order > highest) {
      Refuse(which + ": the order " + std::to_string(r.order) + " is not 1 to " +
             std::to_string(highest) + ".");
    }
  }
  if (route.rgFrom == RgRoute::ZeroConc) {
    const int16_t concOrder = route.zeroConc.concOrder;
    if (concOrder < 1 || concOrder > kMaxZeroConcOrder) {
      Refuse("The order " + std::to_string(concOrder) +
             " of c/R against c at each angle is not 1 or " + std::to_string(kMaxZeroConcOrder) +
             ".");
    }
    // The line has its own range and order where they are given. Otherwise it takes the route's
    // order, and a Guinier order that passed above can still be too high for it.
    if (route.zeroConc.range) {
      const ConcRange& r = *route.zeroConc.range;
      if (!IsAngle(d, r.first) || !IsAngle(d, r.last) || r.first > r.last) {
        Refuse("The range " + std::to_string(r.first) + ":" + std::to_string(r.last) +
               " of the zero-concentration line does not fit the file; " + AngleRange(d) + ".");
      }
      if (method != AngularMethod::Debye && (r.order < 1 || r.order > kMaxFormalismOrder)) {
        Refuse("The order " + std::to_string(r.order) +
               " of the zero-concentration line is not 1 or " + std::to_string(kMaxFormalismOrder) +
               ".");
      }
    } else if (method != AngularMethod::Debye && order > kMaxFormalismOrder) {
      Refuse("The zero-concentration line takes a " + std::string(MethodName(method)) +
             " fit of order 1 or " + std::to_string(kMaxFormalismOrder) + ", not " +
             std::to_string(order) + ".");
    }
  }
  CheckOrder(o.rgOrder, "Rg vs c fit");
  CheckOrder(o.cOverROrder, "c/R(q=0) vs c fit");

  // The optical constant goes with the square of dn/dc, so 0 gives no mass. Leaving dn/dc out
  // altogether is allowed: the run then ends with the fits against c.
  if (o.dnDc && (*o.dnDc == 0 || !std::isfinite(*o.dnDc))) {
    Refuse("A dn/dc of " + text::DisplayForm(*o.dnDc) + " gives no molecular weight.");
  }
  // The threshold is tested only where dust is looked for; the comparison refuses NaN as well.
  if (o.dust != DustMode::Off && !(o.dustSigmas > 0 && std::isfinite(o.dustSigmas))) {
    Refuse("The dust threshold " + text::DisplayForm(o.dustSigmas) +
           " is not a number of robust SDs above 0.");
  }
}

// Carries the formalism, the order and the fixed ranges of the coming fits over to the dust
// search.
DustSettings DustSettingsOf(const BatchOptions& o) {
  DustSettings s;
  s.sigmas = o.dustSigmas;
  s.formalism = FormalismOf(o.route);
  // The Debye grid and the Debye plot at one angle have no polynomial: the angular view's own.
  const bool polynomial = FitsPolynomial(o.route.method);
  s.order = polynomial ? std::max<int>(o.route.order.value_or(1), 1) : 1;
  // The ranges the options fix: a session's own, or the one given for every solution (a range
  // chosen from the data is not known yet). The Debye grid and the one-angle plot take every live
  // reading they use.
  std::array<std::optional<ConcRange>, kConcExtent> ranges{};
  if (o.perConc) {
    ranges = o.concRange;
  } else if (!o.autoRange && (o.firstAngle || o.lastAngle)) {
    for (int c = 1; c < kConcExtent; ++c) {
      ranges[c] = ConcRange{o.firstAngle.value_or(0), o.lastAngle.value_or(0), OrderOf(o)};
    }
  }
  for (int c = 0; c < kConcExtent; ++c) {
    if (!ranges[c]) continue;
    // The search has one order for all solutions, so the highest wins: ranges of order 1, 2 and 1
    // give 2.
    s.order = std::max<int>(s.order, ranges[c]->order);
    if (!polynomial || c == 0) continue;
    s.fitFirst[c] = ranges[c]->first;
    s.fitLast[c] = ranges[c]->last;
  }
  return s;
}

// The deletions named in the options come first, so FindDust sees the data without those readings.
// Its suggestions are returned whether or not they were deleted as well.
std::vector<DustSuggestion> TakeScreening(AppState& state, const BatchOptions& o) {
  for (int c : o.killConcs) TakeStep(state, {ScreeningStep::Kind::Conc, c, 0});
  for (int a : o.killAngles) TakeStep(state, {ScreeningStep::Kind::Angle, 0, a});
  for (const PointIndex& p : o.killPoints) {
    TakeStep(state, {ScreeningStep::Kind::Point, p.conc, p.angle});
  }
  if (o.dust == DustMode::Off) return {};
  std::vector<DustSuggestion> dust = FindDust(state.data, DustSettingsOf(o));
  if (o.dust == DustMode::Delete) {
    std::vector<ScreeningStep> steps;
    for (const DustSuggestion& d : dust)
      steps.push_back({ScreeningStep::Kind::Point, d.conc, d.angle});
    TakeSteps(state, steps);
  }
  return dust;
}

// Turns a finished analysis back into options that ask for the same fits, each solution with its
// own range: one fitted over angles 2 to 9 at order 1 becomes {2, 9, 1}.
BatchOptions OptionsOf(const AppState& s, const Route& route) {
  BatchOptions o;
  o.route = route;
  o.perConc = true;
  for (int c = 1; c <= LastSolution(s.data); ++c) {
    // Neither an Rg nor a c/R(q=0) means that the solution has no result. It gets no range, and a
    // run with perConc then passes over it.
    if (s.rgApp[c] == 0 && s.rq0[c] == 0) continue;
    ConcRange r;
    r.first = s.guinierLow[c];
    r.last = s.guinierHigh[c];
    // A stored order of 0 means that no polynomial was recorded; 1 keeps the range within what
    // CheckBatchOptions accepts.
    r.order = s.angularOrder[c] != 0 ? s.angularOrder[c] : int16_t{1};
    o.concRange[c] = r;
  }
  // The ranges carry each solution's order and, at one angle, its angle.
  o.route.order = FitsPolynomial(route.method) ? CommonOrder(o.concRange) : int16_t{0};
  o.route.oneAngle.reset();
  if (route.method != AngularMethod::OneAngle) o.route.assumedRg = 0;
  if (route.rgFrom != RgRoute::ZeroConc) o.route.zeroConc = {};
  if (route.method == AngularMethod::Debye) o.grid = {s.smallRg, s.largeRg, s.rgStep, s.intBand};
  o.rgOrder = s.rgvsCOrder > 0 ? s.rgvsCOrder : int16_t{1};
  o.cOverROrder = s.ivsCOrder > 0 ? s.ivsCOrder : int16_t{1};
  // dn/dc goes along only where a mass was formed with it: Results leaves mw at 0 otherwise.
  if (s.dnDc != 0 && s.mw != 0) o.dnDc = s.dnDc;
  return o;
}

// The options are tested against the data as they stand before any deletion. The dust suggestions
// are added to the outcome at the end, because Run does not handle them.
BatchOutcome RunBatchAnalysis(AppState& state, const BatchOptions& options) {
  CheckBatchOptions(state.data, options);
  std::vector<DustSuggestion> dust = TakeScreening(state, options);
  BatchOutcome outcome = Run(state, options)();
  outcome.dust = std::move(dust);
  return outcome;
}

// For data whose screening has been done already: the deletions and the dust mode in the options
// are checked here but not carried out.
BatchOutcome RunScreenedAnalysis(AppState& state, const BatchOptions& options) {
  CheckBatchOptions(state.data, options);
  return Run(state, options)();
}

std::vector<std::string> MessageTexts(const BatchOutcome& outcome) {
  std::vector<std::string> texts;
  texts.reserve(outcome.messages.size());
  for (const BatchMessage& m : outcome.messages) texts.push_back(m.text);
  return texts;
}

}  // namespace vorlane::fit
