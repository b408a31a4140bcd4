/*
 * Formats finished light-scattering results as readable text or as JSON: the analysis of one data
 * set, a comparison of formalisms, scaling laws over several samples, an inspected measurement and
 * a dynamic light scattering analysis. The public functions print nothing themselves; they return
 * a string or a JSON value to the caller and keep no state between calls. The global Zimm fit, the
 * zero-concentration cross-check and the standard errors are worked out during formatting, from
 * the same helpers for text and JSON. Concentration index 0 is not a solution, so loops over
 * solutions start at 1, and angles count from 1 too. A value that could not be had is "-" or a
 * sentence in text, and null or an absent key in JSON.
 */
#include "cli/printing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "batch/dls_inputs.h"
#include "dls/words.h"
#include "fit/concentration_fit.h"
#include "fit/formalism_fit.h"
#include "fit/one_angle.h"
#include "fit/results.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "io/standard_text.h"
#include "text/number_text.h"
#include "text/one_line.h"
#include "text/value_with_error.h"

namespace vorlane::cli {

using batch::CommonOrder;
using batch::FitsNothing;
using batch::Results;

namespace {

using text::DisplayForm;

int NumConcs(const DataSet& d) {
  // Keeps the count within 0 and kConcExtent, since it bounds loops that index the
  // per-concentration arrays. A count of -1 becomes 0, and those loops then do not run.
  return std::clamp<int>(d.numConcs, 0, kConcExtent);
}
int NumAngles(const DataSet& d) {
  return LastAngle(d);
}

// Characters on screen, not bytes: "±" and the superscripts are several bytes of UTF-8.
size_t Columns(const std::string& s) {
  // A UTF-8 continuation byte has the top bits 10, so only the first byte of each character is
  // counted. "±" is the bytes C2 B1: C2 masks to C0 and counts, B1 masks to 80 and does not, which
  // makes one column from two bytes.
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string Padded(std::string s, size_t width) {
  const size_t columns = Columns(s);
  // The test comes before the subtraction because both sides are unsigned: text wider than the
  // column would wrap to a huge blank count. Such text is returned whole, never cut.
  if (columns < width) s.append(width - columns, ' ');
  return s;
}

}  // namespace

namespace {

// Rg from the zero-concentration line, as the analysis took it.
bool LineInUse(const AppState& s) {
  return s.route && s.route->rgFrom == RgRoute::ZeroConc;
}

// The radius the Debye plot at one angle assumed; 0 for none.
float AssumedRg(const AppState& s) {
  return s.route ? s.route->assumedRg : 0;
}

std::string GridText(const fit::DebyeGrid& g) {
  return "Debye grid, Rg " + DisplayForm(g.smallRg) + " to " + DisplayForm(g.largeRg) + " step " +
         DisplayForm(g.rgStep) + " Angstrom, R(q=0) band +/-" + DisplayForm(g.intBand) + "%";
}

// Each solution's own range is shown in the table: chosen from the data, or a session's.
bool RangePerConc(const fit::BatchOptions& o) {
  // Debye is ruled out first because its grid takes every live angle, so AnglesUsed would have no
  // range to put in the column. ReadableReport uses this to decide whether its table has an Angles
  // column.
  return o.route.method != fit::AngularMethod::Debye && (o.autoRange || o.perConc);
}

// Declared ahead because MethodLine calls it, while its definition further down needs OneAngle and
// OneAngleOf, which come in between.
std::string AngularLine(const AppState& s, const fit::BatchOptions& o);

std::string MethodLine(const AppState& s, const fit::BatchOptions& o) {
  const std::string angular = AngularLine(s, o);
  // The route is named only when something is extrapolated and the radius comes from the line. The
  // per-concentration route adds nothing, so a reader should take a Method line without the suffix
  // as that route.
  if (FitsNothing(o) || o.route.rgFrom != fit::RgRoute::ZeroConc) return angular;
  return angular + "; Rg from the zero-concentration line";
}

bool OneAngle(const fit::BatchOptions& o) {
  return o.route.method == fit::AngularMethod::OneAngle;
}

// What the Method line adds where no route was given: how it was chosen.
std::string ChoiceWords(fit::RouteChoice choice) {
  // There is no default label, so compilers that warn about unhandled enumerators can point here
  // when one is added. The return below the switch serves a value that matches none of the cases.
  switch (choice) {
    case fit::RouteChoice::Given:
      return {};
    case fit::RouteChoice::Recommended:
      return " \u2014 recommended by the comparison of formalisms (no --method given)";
    case fit::RouteChoice::Fallback:
      return " \u2014 the comparison of formalisms recommends none for this file (no --method "
             "given)";
  }
  return {};
}

// The angle of the Debye plot at one angle: the one the route took, else the one it asked for.
int OneAngleOf(const AppState& s, const fit::BatchOptions& o) {
  // The state is asked before the options, so the report names the angle that was really used and
  // not the one requested. A result of 0 or less means the state holds no such angle; then the
  // requested angle counts, and after it the default for the data.
  if (const int taken = fit::OneAngleInForce(s); taken > 0) return taken;
  return o.route.oneAngle.value_or(fit::DefaultOneAngle(s.data));
}

std::string AngularLine(const AppState& s, const fit::BatchOptions& o) {
  // The order of the cases matters. With nothing extrapolated, the route in the options describes
  // no fit, and the one-angle and Debye methods have neither an order nor a range of angles, so
  // all three must return before the code below reads those.
  if (FitsNothing(o)) return "none: no concentration is extrapolated to zero angle";
  if (OneAngle(o)) {
    return std::string(fit::MethodName(o.route.method)) + ", " +
           fit::OneAngleRouteText(s.data, OneAngleOf(s, o), AssumedRg(s));
  }
  if (o.route.method == fit::AngularMethod::Debye) return GridText(o.grid);
  // CommonOrder gives no value when the concentrations do not share one order. The head then
  // leaves the order out, and the perConc branch says "and order" instead: with a common order 2
  // the line reads ", order 2, each concentration over its own angles", without one ", each
  // concentration over its own angles and order".
  const std::optional<int16_t> order = CommonOrder(o);
  const std::string head = std::string(fit::MethodName(o.route.method)) +
                           (order ? ", order " + std::to_string(*order) : std::string());
  // Tested before autoRange, so if both are set the line speaks of ranges set per concentration
  // and quotes no q Rg limit.
  if (o.perConc) {
    return head + ", each concentration over its own angles" + (order ? "" : " and order");
  }
  if (o.autoRange) {
    // The limit depends on the formalism and the order together. Where the route has no order the
    // limit for order 1 is quoted, though the head may then name no order.
    return head + ", angles chosen from the data: from the first up to q Rg " +
           DisplayForm(fit::QRgLimit(fit::FormalismOf(o.route), o.route.order.value_or(1))) +
           " for each concentration";
  }
  // An end that was not given stands for the end of the data: with neither given and 15 angles the
  // line reads "angles 1 to 15". Each end has its own default, so giving only the last one still
  // starts at 1.
  const int first = o.firstAngle.value_or(1);
  const int last = o.lastAngle.value_or(s.data.numAngles);
  return head + ", angles " + std::to_string(first) + " to " + std::to_string(last);
}

// The angle range a solution's angular fit used; none for the Debye grid, which takes every
// live angle, or where the fit gave no R(q=0).
std::optional<std::pair<int, int>> AnglesUsed(const AppState& s, const fit::BatchOptions& o,
                                              int conc) {
  // The index is checked before it is used to read rq0. A stored R(q=0) of exactly 0 is the mark
  // of a fit that gave nothing, and the stored low and high angles are then not reported.
  if (o.route.method == fit::AngularMethod::Debye || conc < 1 || s.rq0[conc] == 0)
    return std::nullopt;
  return std::pair<int, int>{s.guinierLow[conc], s.guinierHigh[conc]};
}

// Why a solution has no Rg,app: its fit's reason, or a session that leaves it unfitted.
std::string NoRadiusReason(const AppState& s, const fit::BatchOptions& o, int conc) {
  // The session's choice is tested first, because a concentration it leaves without a range was
  // not fitted, and any text in rgAppReason would not explain that. The result may be empty, so a
  // caller that builds a sentence from it has to allow for that.
  if (o.perConc && !o.concRange[conc]) return "the session does not fit it";
  return s.rgAppReason[conc];
}

std::string Where(const fit::BatchMessage& m, const std::string& method) {
  using Step = fit::BatchMessage::Step;
  switch (m.step) {
    case Step::Angular:
      // Concentration 0 marks a message about the angular step as a whole, so no number is added
      // to it.
      if (m.conc == 0) return method + " fit";
      return method + " fit of concentration " + std::to_string(m.conc);
    case Step::RgVsC:
      return "Rg vs c";
    case Step::COverRVsC:
      return "c/R(q=0) vs c";
    case Step::Results:
      return "Mw";
  }
  return {};
}

// A message text may hold CR line breaks, as the windows show it; a summary line has none.
using text::OneLine;

// Both ends are included. Concentration arrays are passed as 0 to numConcs - 1 and angle arrays as
// 1 to numAngles; when the upper end lies below the lower one, as 0 to -1 for no concentrations,
// the result is an empty array and not null.
template <typename Array>
nlohmann::json Row(const Array& values, int from, int to) {
  nlohmann::json row = nlohmann::json::array();
  for (int i = from; i <= to; ++i) row.push_back(values[i]);
  return row;
}

// The rows keep concentration 0, so the position of a row is the concentration's index. Within a
// row the first element is angle 1, so angle a stands at position a - 1.
template <typename Table>
nlohmann::json Rows(const Table& table, int numConcs, int numAngles) {
  nlohmann::json rows = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) rows.push_back(Row(table[c], 1, numAngles));
  return rows;
}

nlohmann::json OrNull(const std::optional<double>& v) {
  // Two returns are needed because a double and nullptr have no common type for a conditional
  // expression. Elsewhere the same choice is written with nlohmann::json on both sides, where a
  // default-built object is null.
  if (v) return *v;
  return nullptr;
}

// The second line of a result: the value and its standard error rounded together, as quoted.
std::string QuotedLine(double value, const std::optional<double>& e, const std::string& unit) {
  // The value and its error go to ValueWithError in one call, so that both are rounded to the same
  // place. Without an error the closing words say so, and the line still appears: "(standard error
  // not available)".
  return "     = " + text::ValueWithError(value, e) + unit + "   (standard error" +
         (e ? ")" : " not available)");
}

// The data set as read and screened, whatever the analysis.
nlohmann::json DataSetJson(const DataSet& d) {
  // The clamped counts bound the arrays written below, while "numAngles" and "numConcs" are
  // written as the data set holds them.
  const int numConcs = NumConcs(d);
  const int numAngles = NumAngles(d);
  nlohmann::json j;
  j["numAngles"] = d.numAngles;
  j["numConcs"] = d.numConcs;
  j["standardName"] = d.standardName;
  j["standardRayleigh"] = d.standardRayleigh;
  j["standard"] = io::StandardJson(d.standard);
  j["solvent"] = io::SolventJson(d.solvent);
  j["conc"] = Row(d.conc, 0, numConcs - 1);
  j["angleDeg"] = Row(d.angleDeg, 1, numAngles);
  j["q"] = Row(d.q, 1, numAngles);
  j["intensity"] = Rows(d.intensity, numConcs, numAngles);
  j["rayleigh"] = Rows(d.rayleigh, numConcs, numAngles);
  j["cOverR"] = Rows(d.cOverR, numConcs, numAngles);
  j["cOverRMin"] = d.cOverRMin;
  j["cOverRMax"] = d.cOverRMax;
  j["idx90"] = d.idx90;
  // Readings the reader set aside (equal to the solvent's): [concentration, angle] as in the file.
  nlohmann::json excluded = nlohmann::json::array();
  // The inner braces make a two-element JSON array because the first item is not a string:
  // concentration 2 at angle 5 becomes [2,5]. The text report words the same readings through
  // ExcludedReadingsText.
  for (const auto& [c, a] : io::ExcludedReadings(d)) excluded.push_back({c, a});
  j["excludedReadings"] = excluded;
  return j;
}

// The global Zimm fit depends on the data and dn/dc alone; opticalK is 0 without dn/dc.
fit::GlobalZimmFit GlobalZimm(const DataSet& d, float opticalK, const fit::BatchOptions& o) {
  // The optical constant is passed on only when the options carry dn/dc, so a K left in the state
  // cannot lead to a molar mass nobody asked for. It is a parameter because the report passes the
  // K of its analysis and the comparison one it forms with OpticalK.
  return fit::FitGlobalZimm(d, o.dnDc ? opticalK : 0, o.dnDc.value_or(0), o.dnDcErr);
}

// K as the results would form it from dn/dc; 0 without dn/dc or where it cannot be formed.
float OpticalK(const DataSet& d, const fit::BatchOptions& o) {
  if (!o.dnDc) return 0;
  // Only opticalK is read from the result, which is why the last two arguments can be 0: the other
  // results formed from them are thrown away.
  return fit::ComputeResults(d.solventRI, *o.dnDc, d.wavelength, 0, 0).opticalK;
}

nlohmann::json GlobalZimmJson(const fit::GlobalZimmFit& g) {
  nlohmann::json global;
  global["nPoints"] = g.nPoints;
  // The three coefficients are plain numbers, so the fitted flag has to decide whether they mean
  // anything. The quantities after them are optionals and carry their own absence, for instance a
  // missing Mw beside a valid Rg when there is no dn/dc.
  global["alpha"] = g.fitted ? nlohmann::json(g.alpha) : nlohmann::json();
  global["beta"] = g.fitted ? nlohmann::json(g.beta) : nlohmann::json();
  global["gamma"] = g.fitted ? nlohmann::json(g.gamma) : nlohmann::json();
  global["mw"] = OrNull(g.mw);
  global["rg"] = OrNull(g.rg);
  global["a2"] = OrNull(g.a2);
  global["mwErr"] = OrNull(g.mwErr);
  global["rgErr"] = OrNull(g.rgErr);
  global["a2Err"] = OrNull(g.a2Err);
  global["message"] = g.message;
  return global;
}

std::string GlobalZimmLines(const fit::GlobalZimmFit& g, bool withDnDc) {
  std::string out =
      "Global Zimm fit over " + std::to_string(g.nPoints) + " live points (cross-check):\n";
  // Joins the unit only to a real value, so a missing one is a bare "-" and not "- g/mol". The
  // error may be missing while the value is there.
  const auto value = [](const std::optional<double>& v, const std::optional<double>& e,
                        const char* unit) {
    return v ? text::ValueWithError(*v, e) + unit : std::string("-");
  };
  out += "  Rg = " + value(g.rg, g.rgErr, " Angstrom") + "\n";
  // Without dn/dc the Mw and A2 lines are left out altogether, since a "-" there would read like a
  // failed fit. Rg needs no dn/dc and is shown either way.
  if (withDnDc) {
    out += "  Mw = " + value(g.mw, g.mwErr, " g/mol") + "\n";
    out += "  A2 = " + value(g.a2, g.a2Err, " mL mol g^-2") + "\n";
  }
  if (!g.message.empty()) out += "  " + g.message + "\n";
  return out;
}

// The zero-concentration line of a run: the one its Rg comes from or, on the per-concentration
// route, the recommended line as a cross-check; none when nothing was extrapolated.
struct RunLine {
  fit::ZeroConcLine line;
  // Decides the wording and the place in the report: true puts the line's description under the Rg
  // result, false prints it as a cross-check after Mw and A2. In JSON it becomes the "use" key.
  bool inUse = false;
};
std::optional<RunLine> LineOfRun(const AppState& s, const fit::BatchOutcome& outcome,
                                 const fit::BatchOptions& o) {
  // One angle gives no line against angle to extrapolate, and a run that fits nothing has none
  // either. The caller then writes null or leaves the section out.
  if (FitsNothing(o) || OneAngle(o)) return std::nullopt;
  if (LineInUse(s)) {
    // The line the batch run kept is preferred, and only without it is the line taken from the
    // state again. If neither gives one the answer is none, not the recommended line: that would
    // pass off a different line as the source of the Rg.
    if (outcome.zeroConcLine) return RunLine{*outcome.zeroConcLine, true};
    if (std::optional<fit::ZeroConcLine> line = fit::ZeroConcLineInUse(s)) {
      return RunLine{std::move(*line), true};
    }
    return std::nullopt;
  }
  // On the per-concentration route the line is worked out here, each time this is called, with the
  // run's concentration order and Debye grid. It is marked as not in use, so nothing from it
  // replaces the Rg that is reported.
  return RunLine{fit::RecommendedZeroConcLine(s.data, o.route.zeroConc.concOrder, o.grid), false};
}

// The line's lines of the readable summary: how the Rg in use was taken from it, or the
// cross-check beside the apparent radii's Rg; then why the routes differ.
std::string LineLines(const RunLine& run, const AppState& s, const std::optional<double>& rgErr) {
  const fit::ZeroConcLine& line = run.line;
  std::string out;
  auto add = [&out](const std::string& text) { out += text + "\n"; };
  // Compares the line's intercept with the c/R(q=0) at c = 0 from the fit against concentration.
  // The text may be empty, and each use below then drops its "; " as well.
  const std::string intercept = fit::InterceptText(fit::InterceptDifference(line, s.cOverRZero));
  if (run.inUse) {
    add("     from the zero-concentration line: " + fit::LineDescription(line) +
        (intercept.empty() ? "" : "; " + intercept));
  } else {
    add("Zero-concentration line (cross-check): " + fit::LineDescription(line));
    // A radius above 0 is the sign that the line gave one. Otherwise the reason depends on how far
    // it got: a fitted line says why it has no Rg, an unfitted one why there was no fit.
    if (line.rg > 0) {
      add("  Rg = " + text::ValueWithError(line.rg, line.rgErr) + " Angstrom" +
          (intercept.empty() ? "" : "; " + intercept));
    } else {
      add("  Rg = -   (" + OneLine(line.fitted ? line.noRgReason : line.message) + ")");
    }
    // Only the cross-check compares the two radii. When the line is in use, rgZero was itself
    // taken from it, and there would be nothing to compare.
    const std::string differ = fit::RgDisagreement(s.rgZero, rgErr, line);
    if (!differ.empty()) add("  " + differ);
  }
  // Runs for both kinds of line, since the apparent radii may bend with concentration whichever
  // route is used. The order is raised to at least 1, so a stored 0 is treated as a straight line;
  // CurvatureJson gets the same inputs in the JSON report.
  const fit::RgAppCurvature curvature = fit::DescribeRgAppCurvature(
      s.data, s.rgApp, s.cOverRZero, s.cOverRSlope, std::max<int>(s.rgvsCOrder, 1));
  if (!curvature.sentence.empty()) add("  " + curvature.sentence);
  return out;
}

nlohmann::json LineJson(const RunLine& run, const AppState& s, const fit::BatchOptions& o) {
  const fit::ZeroConcLine& line = run.line;
  const DataSet& d = s.data;
  nlohmann::json j;
  j["use"] = run.inUse ? "rgZero" : "crossCheck";
  j["formalism"] = fit::FormalismKey(line.settings.formalism);
  // Debye has no polynomial order, so 0 is written whatever the settings hold. The report's own
  // "order" key follows the same rule for Debye.
  j["order"] = line.settings.formalism == fit::Formalism::Debye ? 0 : line.settings.order;
  j["concOrder"] = line.settings.concOrder;
  j["angles"] =
      line.firstAngle > 0 ? nlohmann::json({line.firstAngle, line.lastAngle}) : nlohmann::json();
  j["points"] = line.nPoints;
  // The radius, its error and q Rg go together: each is written only when the radius is above 0,
  // so a reader never meets an error without its value.
  j["rg"] = line.rg > 0 ? nlohmann::json(line.rg) : nlohmann::json();
  j["rgErr"] = line.rg > 0 ? OrNull(line.rgErr) : nlohmann::json();
  j["qRgMax"] = line.rg > 0 ? nlohmann::json(line.qRgMax) : nlohmann::json();
  j["trendT"] = OrNull(line.trendT);
  nlohmann::json values = nlohmann::json::array();
  nlohmann::json errors = nlohmann::json::array();
  nlohmann::json leftOut = nlohmann::json::array();
  // The two value arrays get one entry for each point, null where the point has no value, so they
  // stay in step with each other. The points left out are listed again with their angle and
  // reason.
  for (const fit::ZeroConcPoint& p : line.points) {
    values.push_back(OrNull(p.cOverR));
    errors.push_back(OrNull(p.cOverRErr));
    if (!p.leftOut.empty()) leftOut.push_back({{"angle", p.angle}, {"reason", p.leftOut}});
  }
  j["cOverRZero"] = values;
  j["cOverRZeroErr"] = errors;
  j["leftOut"] = leftOut;
  j["intercept"] = line.fitted ? nlohmann::json(line.intercept) : nlohmann::json();
  j["interceptErr"] = line.fitted ? OrNull(line.interceptErr) : nlohmann::json();
  // At c = 0 and zero angle K c/R is 1/Mw, so the intercept of c/R gives Mw = 1/(K * intercept): K
  // = 2e-7 and an intercept of 50 give 1/1e-5 = 1e5 g/mol. OpticalK returns 0 without dn/dc, and
  // testing for k > 0 keeps that out of the division. The product is taken in double because K is
  // a float.
  const float k = OpticalK(d, o);
  j["interceptMw"] =
      line.fitted && k > 0 ? nlohmann::json(1 / (double{k} * line.intercept)) : nlohmann::json();
  j["interceptDiff"] = OrNull(fit::InterceptDifference(line, s.cOverRZero));
  j["message"] = line.fitted ? line.noRgReason : line.message;
  return j;
}

nlohmann::json CurvatureJson(const fit::RgAppCurvature& c) {
  // Each inner pair starts with a string, which is what makes the library read the whole list as
  // an object and not as an array of arrays.
  return {{"fall", OrNull(c.fall)},
          {"virial", OrNull(c.virial)},
          {"lineBias", OrNull(c.lineBias)},
          {"sentence", c.sentence}};
}

std::string FileLine(const DataSet& d, const std::string& path) {
  // The stored count includes concentration 0, so 6 is shown as 5 solutions, and the lower bound
  // turns an empty data set into 0 instead of -1. The format is named only when it is not "gal".
  return "File:    " + path + "  (" + std::to_string(d.numAngles) + " angles, " +
         std::to_string(std::max(d.numConcs - 1, 0)) + " solutions" +
         (d.format == "gal" ? std::string() : "; " + io::FormatName(d.format)) + ")";
}

// The standard the ratios are calibrated with and the solvent's index check, as the summary's
// head shows them.
std::string StandardLines(const DataSet& d) {
  std::string out;
  const std::string standard = io::StandardLine(d.standard);
  // The details hang on the line above them, indented to start under its text, so without a
  // standard line they are skipped too. The solvent line is independent of both.
  if (!standard.empty()) {
    out += "Standard: " + standard + "\n";
    for (const std::string& detail : io::StandardDetails(d.standard)) {
      out += "          " + OneLine(detail) + "\n";
    }
  }
  const std::string solvent = io::SolventLine(d.solvent);
  if (!solvent.empty()) out += "Solvent:  " + OneLine(solvent) + "\n";
  return out;
}

// Columns padded to their widest cell and two blanks; the last column is not padded.
std::string Table(const std::vector<std::vector<std::string>>& rows, const std::string& indent) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length, so the list of widths grows to the longest one seen; new entries
    // start at 0. This first pass has to see all rows before the second can pad any.
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Columns(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line = indent;
    for (size_t i = 0; i < row.size(); ++i) {
      // The last cell is the last of its own row, so a short row ends without trailing blanks even
      // where other rows go on. In a column whose widest cell is "Method", 6 wide, "Rg" is padded
      // to 8 and gets 6 blanks.
      line += i + 1 < row.size() ? Padded(row[i], widths[i] + 2) : row[i];
    }
    out += line + "\n";
  }
  return out;
}

// A row's value with its standard error, or "-" where the row has none.
std::string ValueCell(bool present, float value, const std::optional<double>& err) {
  // The flag decides, not the number: a row that was not fitted still has some float in its field,
  // and that must not be printed as a result.
  if (!present) return "-";
  return text::ValueWithError(value, err);
}

std::string ReplayVerdict(const ReplayCheck& replay) {
  // An empty list of differences is what counts as a match. JsonReportObject derives
  // "matchesRecorded" from the same test, so text and JSON agree.
  if (replay.differences.empty()) return "the results equal the recorded ones bit for bit.";
  std::string list;
  for (const std::string& name : replay.differences) list += (list.empty() ? "" : ", ") + name;
  return "these differ from the recorded results: " + list;
}

nlohmann::json RowAngles(const fit::ComparisonRow& row, int numConcs) {
  nlohmann::json angles = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // Position 0 is always null, so an element's position stays equal to the concentration's
    // index. A first angle of 0 marks a concentration the row did not fit and gives null as well.
    if (c >= 1 && row.firstAngle[c] > 0) {
      angles.push_back({row.firstAngle[c], row.lastAngle[c]});
    } else {
      angles.push_back(nullptr);
    }
  }
  return angles;
}

// "2", "2 and 4", "1, 2 and 4".
std::string ListText(const std::vector<int>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator before an item depends on whether another follows it: for 1, 2, 4 the 2 gets
    // ", " and the 4, being last, gets " and ". A single item gets none.
    if (i > 0) out += i + 1 < items.size() ? ", " : " and ";
    out += std::to_string(items[i]);
  }
  return out;
}

// A source's standard uncertainty as drawn: relative ("3 %"), the readings' as the range of
// their solutions' scatter about their fits, dn/dc's in mL/g as well.
std::string MonteCarloLines(const AppState& s, const MonteCarloRun& mc, bool withDnDc) {
  const fit::McResult& r = mc.result;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  line("Monte Carlo (" + std::to_string(r.draws) + " draws, seed " +
       std::to_string(mc.settings.seed) +
       "): median \u00b1 sd of the results drawn, and the intervals that hold 68 % and 95 % "
       "of them");
  // The pointers refer to quantities inside the run's result, which outlives this function. The
  // same list drives both the table of intervals and the shares of variance at the end, so a
  // quantity left out here is missing from both.
  struct Shown {
    const char* name;
    const fit::McQuantity* quantity;
    const char* unit;
  };
  std::vector<Shown> shown;
  // The Debye plot at one angle draws no Rg.
  if (!s.route || s.route->method != AngularMethod::OneAngle) {
    shown.push_back({"Rg", &r.rgZero, " Angstrom"});
  }
  if (withDnDc) {
    shown.push_back({"Mw", &r.mw, " g/mol"});
    shown.push_back({"A2", &r.a2, " mL mol g^-2"});
  }
  std::vector<std::vector<std::string>> rows;
  for (const Shown& q : shown) {
    // This row has two cells where the others have three, which Table allows. It keeps the
    // quantity visible with a reason instead of dropping it without a word.
    if (!q.quantity->summary) {
      rows.push_back({std::string(q.name) + " = -", "(no draw gave it)"});
      continue;
    }
    const fit::McSummary& m = *q.quantity->summary;
    rows.push_back({std::string(q.name) + " = " + text::ValueWithError(m.median, m.sd) + q.unit,
                    // The ends rounded where the median and its sd are, in the same form.
                    "68 %: " + text::IntervalWithError(m.p16, m.p84, m.median, m.sd),
                    "95 %: " + text::IntervalWithError(m.p2_5, m.p97_5, m.median, m.sd)});
  }
  out += Table(rows, "  ");

  if (r.failed == 0) {
    line("  Failed draws: none");
  } else {
    // Reasons that quote a drawn number differ from draw to draw: the first few stand for them.
    constexpr size_t kReasonsShown = 3;
    const std::vector<std::pair<std::string, int>> failures = r.FailuresByCount();
    // Up to three reasons are quoted in full and the rest are summed up. With counts 10, 5, 2, 1
    // and 1 the last two give others = 2 and more = 5 - 3 = 2, so the text ends "; 2 other reasons
    // (2)".
    std::string why;
    int others = 0;
    for (size_t i = 0; i < failures.size(); ++i) {
      const auto& [reason, count] = failures[i];
      if (i >= kReasonsShown) {
        others += count;
        continue;
      }
      std::string text = OneLine(reason);
      // Drops trailing blanks so that none stand before the bracket with the count. For a text of
      // blanks only, find_last_not_of returns npos, and adding 1 wraps it to 0, so everything is
      // erased.
      text.erase(text.find_last_not_of(' ') + 1);
      why += (why.empty() ? "" : "; ") + text + " (" + std::to_string(count) + ")";
    }
    if (others > 0) {
      // The unsigned subtraction cannot wrap: others is above 0 only after the loop has passed
      // kReasonsShown entries. It counts distinct reasons, whereas the number in brackets counts
      // draws.
      const size_t more = failures.size() - kReasonsShown;
      why += "; " + std::to_string(more) + (more == 1 ? " other reason (" : " other reasons (") +
             std::to_string(others) + ")";
    }
    line("  Failed draws: " + std::to_string(r.failed) + " of " + std::to_string(r.draws) + ": " +
         why);
  }

  std::string drawn, notDrawn;
  // The loop number is used both as the enumerator and as the index into included, so the McSource
  // values must run from 0 to kMcSources - 1 without gaps.
  for (int i = 0; i < fit::kMcSources; ++i) {
    const auto source = static_cast<fit::McSource>(i);
    const std::string name = fit::McSourceName(source);
    if (r.included[i]) {
      // A source that was not drawn goes to the second list, except dn/dc when the run has none:
      // it plays no part there, and calling it undrawn would suggest that an uncertainty was
      // forgotten.
      drawn += (drawn.empty() ? "" : ", ") + name + " \u00b1 " +
               fit::McSourceUncertainty(source, s.data, mc.settings, r);
    } else if (source != fit::McSource::DnDc || withDnDc) {
      notDrawn += (notDrawn.empty() ? "" : ", ") + name;
    }
  }
  line("  Drawn: " + (drawn.empty() ? std::string("nothing") : drawn));
  // Where the standard's uncertainty came from when none was given.
  if (!mc.settings.rayleighRelSource.empty()) {
    line(
        "  The standard's Rayleigh ratio: " +
        (mc.settings.rayleighRel > 0
             ? fit::McSourceUncertainty(fit::McSource::RayleighRatio, s.data, mc.settings, r) + ", "
             : std::string()) +
        OneLine(mc.settings.rayleighRelSource));
  }
  if (!notDrawn.empty()) line("  Not drawn (no uncertainty): " + notDrawn);
  if (!r.readingsWithoutResiduals.empty()) {
    const bool one = r.readingsWithoutResiduals.size() == 1;
    line(std::string("  The readings of concentration") + (one ? " " : "s ") +
         ListText(r.readingsWithoutResiduals) + " could not be drawn: " +
         (one ? "its fit has" : "their fits have") + " no spare points to give their scatter.");
  }

  line("  Share of the variance:");
  // The shares are printed for each quantity on its own, because a source may rule one result and
  // hardly touch another. A quantity with an empty budget shows "-".
  for (const Shown& q : shown) {
    std::string budget;
    for (const fit::McShare& share : q.quantity->budget) {
      budget += (budget.empty() ? "" : ", ") + std::string(fit::McSourceName(share.source)) + " " +
                fit::McShareText(share.share);
    }
    line("    " + std::string(q.name) + ": " + (budget.empty() ? "-" : budget));
  }
  return out;
}

nlohmann::json McQuantityJson(const fit::McQuantity& q) {
  // Null for the whole quantity, not an object of nulls, when no draw gave it. A reader has to
  // test for null before asking for the median.
  if (!q.summary) return nullptr;
  const fit::McSummary& m = *q.summary;
  nlohmann::json budget = nlohmann::json::array();
  for (const fit::McShare& share : q.budget) {
    budget.push_back({{"source", fit::McSourceName(share.source)}, {"share", share.share}});
  }
  return {{"median", m.median}, {"p16", m.p16}, {"p84", m.p84},    {"p2_5", m.p2_5},
          {"p97_5", m.p97_5},   {"sd", m.sd},   {"budget", budget}};
}

nlohmann::json MonteCarloJson(const MonteCarloRun& mc) {
  const fit::McResult& r = mc.result;
  const fit::McSettings& settings = mc.settings;
  nlohmann::json failures = nlohmann::json::array();
  // All reasons are listed here with their counts, unlike the text summary, which quotes three and
  // adds up the rest.
  for (const auto& [reason, count] : r.FailuresByCount()) {
    failures.push_back({{"reason", reason}, {"count", count}});
  }
  nlohmann::json j;
  j["draws"] = r.draws;
  j["failed"] = r.failed;
  j["seed"] = settings.seed;
  j["failures"] = failures;
  // dn/dc's uncertainty is the option's float, as "dnDcErr" beside the results shows it.
  j["settings"] = {{"rayleighRel", settings.rayleighRel},
                   {"concRel", settings.concRel},
                   {"concRelEach", settings.concRelEach},
                   {"dnDcErr", static_cast<float>(settings.dnDcErr)}};
  // Only a figure not given says where it came from: a run that gives it is as it was.
  if (!settings.rayleighRelSource.empty()) {
    j["settings"]["rayleighRelSource"] = settings.rayleighRelSource;
  }
  // The three quantities are written whether or not they were drawn, so the keys are present in
  // each Monte Carlo object and hold null where there is no summary.
  j["mw"] = McQuantityJson(r.mw);
  j["rgZero"] = McQuantityJson(r.rgZero);
  j["a2"] = McQuantityJson(r.a2);
  return j;
}

// c/R(q=0) at c = 0 as the tables end: "-" where no fit of c/R(q=0) against c gave one, never a
// 0 that reads as a value.
std::string ExtrapolatedCOverR(const AppState& s, bool fitted) {
  return (fitted ? DisplayForm(s.cOverRZero) : std::string("-")) + "   (extrapolated)";
}

// The Debye plot's table: each solution's c/R at the angle and the c/R(q=0) taken from it, then
// the extrapolation to c = 0; and the solutions left out, with why.
std::string OneAngleTable(const AppState& s, int angle, bool cOverRFitted) {
  const DataSet& d = s.data;
  std::vector<std::vector<std::string>> rows = {{"c (g/mL)", "c/R at the angle", "c/R(q=0)"}};
  std::string leftOut;
  for (int c = 1; c < NumConcs(d); ++c) {
    const std::optional<double> atZero = fit::COverRAtZeroAngle(d, s.rq0, c);
    // The range check must come first, as the angle indexes the cOverR row. The value is also held
    // back when there is no c/R at zero angle, so a solution that was left out shows "-" in both
    // columns.
    const bool live = angle >= 1 && angle <= NumAngles(d) && atZero;
    rows.push_back({DisplayForm(d.conc[c]), live ? DisplayForm(d.cOverR[c][angle]) : "-",
                    atZero ? DisplayForm(static_cast<float>(*atZero)) : "-"});
    // The kRgNotMeasured text only states what the method cannot give, and the report prints it
    // once below the table. Any other reason belongs to this solution and explains its absence
    // from the concentration fit.
    if (!atZero && s.rgAppReason[c] != fit::kRgNotMeasured) {
      leftOut += "  Concentration " + std::to_string(c) +
                 " is left out of c/R(q=0) vs c: " + OneLine(s.rgAppReason[c]) + ".\n";
    }
  }
  // At c = 0 nothing was measured at the angle, so the middle cell is empty and not "-", which
  // elsewhere in the table marks a value that is missing.
  rows.push_back({"0", "", ExtrapolatedCOverR(s, cOverRFitted)});
  return Table(rows, "  ") + leftOut;
}

}  // namespace

// Builds the summary from top to bottom in one string: file and method, the table per
// concentration, Rg, Mw and A2 with their errors, the cross-checks, messages, and last the Monte
// Carlo and replay sections if the run has them. Whether a result is shown or explained as not
// computed is decided by NotComputedOf, the same call that JsonReportObject makes.
std::string ReadableReport(const AppState& s, const fit::BatchOutcome& outcome,
                           const RunDescription& run) {
  const DataSet& d = s.data;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line(FileLine(d, run.filePath));
  line("Method:  " + MethodLine(s, run.options) + ChoiceWords(run.routeChoice));
  if (run.routeChoice != fit::RouteChoice::Given) line("         " + OneLine(run.routeReason));
  if (const std::string setAside = io::ExcludedReadingsText(d); !setAside.empty()) {
    line("         " + setAside);
  }
  out += StandardLines(d);
  line("");
  const batch::NotComputed failed = batch::NotComputedOf(s, outcome, run);
  // Remembers where the table begins, because a one-angle run cuts the text back to this point
  // further down. Anything that must survive for such a run has to be added before here or after
  // the cut.
  const size_t tableStart = out.size();
  // Ranges chosen from the data or by a session differ between the concentrations: a column
  // shows each (with its order where the orders differ too).
  const bool ranges = RangePerConc(run.options);
  // Without a common order the Angles cell also names the order of each concentration. It has an
  // effect only when the Angles column is shown.
  const bool orders = !CommonOrder(run.options);
  constexpr size_t kWidth = 16;
  // c/R(q=0) is padded only when the Angles column follows it; as the last column it gets no
  // trailing blanks. The radius column is 4 wider than the others to hold its longer heading, and
  // the rows below use the same widths.
  line("  " + Padded("c (g/mL)", kWidth) + Padded("Rg,app (Angstrom)", kWidth + 4) +
       (ranges ? Padded("c/R(q=0)", kWidth) + "Angles" : "c/R(q=0)"));
  for (int c = 1; c < NumConcs(d); ++c) {
    const std::optional<double> atZero = fit::COverRAtZeroAngle(d, s.rq0, c);
    const std::string cOverR = atZero ? DisplayForm(static_cast<float>(*atZero)) : "-";
    std::string angles;
    if (ranges) {
      const auto used = AnglesUsed(s, run.options, c);
      angles = used ? std::to_string(used->first) + " to " + std::to_string(used->second) : "-";
      // The order is read from the concentration's own range, so it needs that optional to be set
      // as well as a fit that gave something. If either is missing, the cell has the angles alone
      // or "-".
      if (used && orders && run.options.concRange[c]) {
        angles += ", order " + std::to_string(run.options.concRange[c]->order);
      }
    }
    line("  " + Padded(DisplayForm(d.conc[c]), kWidth) +
         Padded(DisplayForm(s.rgApp[c]), kWidth + 4) +
         (ranges ? Padded(cOverR, kWidth) + angles : cOverR));
  }
  line("  " + Padded("0", kWidth) + Padded(failed.rg ? "-" : DisplayForm(s.rgZero), kWidth + 4) +
       ExtrapolatedCOverR(s, outcome.cOverRFitted));
  for (int c = 1; c < NumConcs(d); ++c) {
    // Written as "not above 0" so that a NaN radius is caught too; a test for "0 or less" would
    // let it pass. JsonReportObject uses the same form to fill rgAppReason.
    if (!(s.rgApp[c] > 0)) {
      const std::string why = NoRadiusReason(s, run.options, c);
      line("  Concentration " + std::to_string(c) + " has no Rg,app and is left out of Rg vs c" +
           (why.empty() ? "." : ": " + OneLine(why) + "."));
    }
    // Only the Debye method searches a grid, so only its runs can have a best point on the border.
    // The advice is empty when there is nothing to say, and then no line is printed.
    const std::string edge =
        run.options.route.method == fit::AngularMethod::Debye
            ? fit::GridEdgeAdvice(outcome.gridEdge[c], s.rgApp[c], run.options.grid)
            : std::string();
    if (!edge.empty()) line("  Concentration " + std::to_string(c) + ": " + edge);
  }
  // The Debye plot has no radius to tabulate: its own table takes the place of the one above.
  if (OneAngle(run.options)) {
    // Cuts away the table and also the notes on missing radii below it, which would otherwise be
    // there for solutions the one-angle method gives no radius. The lines above tableStart stay.
    out.resize(tableStart);
    out += OneAngleTable(s, OneAngleOf(s, run.options), outcome.cOverRFitted);
  }
  line("");
  // The errors are worked out with the orders the two concentration fits used. One result serves
  // Rg, Mw and A2 as well as the comparison with the cross-check line, so they all rest on the
  // same fits.
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  if (OneAngle(run.options)) {
    line(fit::kRgNotMeasured);
  } else if (failed.rg) {
    // A failed Rg replaces both the value and its error line. The error is not looked at, because
    // next to a radius that was not obtained it would have no meaning.
    line("Rg: not computed: " + failed.rgReason);
  } else {
    line("Rg = " + DisplayForm(s.rgZero) + " Angstrom");
    line(QuotedLine(s.rgZero, u.rgZeroErr, " Angstrom"));
    // Where the grid's rounding, not the radii's scatter, is the error, the output says so.
    if (u.rgZeroErrIsGridFloor) line("       (" + fit::GridFloorNote(u) + ")");
  }
  // Fetched once and printed at one of two places: here, directly under the Rg that was taken from
  // it, or after Mw and A2 as a cross-check. The inUse flag makes sure that it is not printed at
  // both.
  const std::optional<RunLine> zeroConcLine = LineOfRun(s, outcome, run.options);
  if (zeroConcLine && zeroConcLine->inUse) out += LineLines(*zeroConcLine, s, u.rgZeroErr);
  // Names the dn/dc the results rest on, and that it came from the file when it did. The note is
  // added to the Mw line whether or not Mw could be computed.
  const std::string dnDcNote = run.options.dnDc ? "   (dn/dc " + DisplayForm(s.dnDc) + " mL/g" +
                                                      (run.dnDcFromFile ? ", the file's" : "") + ")"
                                                : std::string();
  // Three outcomes: dn/dc given but Mw failed, dn/dc given and computed, or no dn/dc. In the last
  // case nothing is printed, since Mw and A2 were not asked for; A2 has no reason of its own and
  // follows Mw.
  if (run.options.dnDc && failed.mw) {
    line("Mw: not computed: " + failed.mwReason + dnDcNote);
    line("A2: not computed");
  } else if (run.options.dnDc) {
    line("Mw = " + DisplayForm(s.mw) + " g/mol" + dnDcNote);
    line(QuotedLine(s.mw, u.mwErr, " g/mol") +
         (u.dnDcIncluded ? "   (with the dn/dc error)" : "   (without the dn/dc error)"));
    line("A2 = " + DisplayForm(s.a2) + " mL mol g^-2");
    line(QuotedLine(s.a2, u.a2Err, " mL mol g^-2"));
  }
  line("");
  if (zeroConcLine && !zeroConcLine->inUse) {
    out += LineLines(*zeroConcLine, s, u.rgZeroErr);
    line("");
  }
  // A file of one angle has no global Zimm fit to cross-check with.
  if (!(OneAngle(run.options) && d.numAngles < 2)) {
    out += GlobalZimmLines(GlobalZimm(d, s.opticalK, run.options), run.options.dnDc.has_value());
  }
  if (!outcome.messages.empty()) {
    line("");
    line("Messages:");
    for (const fit::BatchMessage& m : outcome.messages) {
      // The method's name comes from the state, so a message from the angular step names the fit
      // that was run.
      line("  " + Where(m, s.fitMethod) + ": " + OneLine(m.text));
    }
  }
  if (run.monteCarlo) {
    line("");
    out += MonteCarloLines(s, *run.monteCarlo, run.options.dnDc.has_value());
  }
  if (run.replay) {
    line("");
    line("Replayed session " + run.replay->sessionPath + ": " + ReplayVerdict(*run.replay));
  }
  return out;
}

std::string JsonText(const nlohmann::json& object) {
  // Texts from the file need not be UTF-8; a bad byte becomes U+FFFD instead of failing.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonReport(const AppState& s, const fit::BatchOutcome& outcome,
                       const RunDescription& run) {
  return JsonText(JsonReportObject(s, outcome, run));
}

nlohmann::json JsonReportObject(const AppState& s, const fit::BatchOutcome& outcome,
                                const RunDescription& run) {
  const DataSet& d = s.data;
  const int numConcs = NumConcs(d);
  // Starts from the data set's object and adds the analysis to it. All keys share one level, so a
  // new key must not repeat one from DataSetJson: the assignment would overwrite that value
  // without notice.
  nlohmann::json j = DataSetJson(d);
  const std::optional<int16_t> order = CommonOrder(run.options);
  // Without a route in the options, "method" is null, and "order" follows it to null a few lines
  // down.
  const std::optional<Route> asked = batch::RouteOf(run.options);
  const std::optional<std::string> method =
      asked ? std::optional<std::string>(MethodKey(asked->method)) : std::nullopt;
  j["method"] = method ? nlohmann::json(*method) : nlohmann::json();
  // Only a route not given says how it was chosen; a run with a method is as before.
  if (run.routeChoice != fit::RouteChoice::Given) {
    j["routeChosen"] = fit::RouteChoiceKey(run.routeChoice);
    j["routeReason"] = run.routeReason;
  }
  // Three meanings are kept apart: null where no single order applies, 0 for the Debye grid, and
  // otherwise the common order. When the concentrations have different orders, CommonOrder is
  // empty and the key is null again.
  if (!method || OneAngle(run.options)) {
    j["order"] = nullptr;
  } else if (run.options.route.method == fit::AngularMethod::Debye) {
    j["order"] = 0;
  } else {
    j["order"] = order ? nlohmann::json(*order) : nlohmann::json();
  }
  j["rgApp"] = Row(s.rgApp, 0, numConcs - 1);
  if (OneAngle(run.options)) {
    // One angle measures no radius: none per solution, none at c = 0.
    j["rgApp"] = nlohmann::json::array();
    for (int c = 0; c < numConcs; ++c) j["rgApp"].push_back(nullptr);
    const int angle = OneAngleOf(s, run.options);
    // Guards each read from the angle and q arrays below. With an angle out of range, the keys
    // that depend on it are null and q is 0, which in turn makes biasBoundRg null.
    const bool known = angle >= 1 && angle <= NumAngles(d);
    const double q = known ? double{d.q[angle]} : 0;
    j["oneAngle"] = {
        {"angle", known ? nlohmann::json(angle) : nlohmann::json()},
        {"angleDeg", known ? nlohmann::json(d.angleDeg[angle]) : nlohmann::json()},
        {"q", known ? nlohmann::json(d.q[angle]) : nlohmann::json()},
        {"assumedRg", AssumedRg(s) > 0 ? nlohmann::json(AssumedRg(s)) : nlohmann::json()},
        {"guinierFactor", known && AssumedRg(s) > 0
                              ? nlohmann::json(fit::GuinierFactor(d, angle, AssumedRg(s)))
                              : nlohmann::json()},
        {"biasBoundRg", q > 0 ? nlohmann::json(fit::BiasBoundRg(q)) : nlohmann::json()},
        {"rg", fit::kRgNotMeasured}};
  }
  j["rq0"] = Row(s.rq0, 0, numConcs - 1);
  // c/R at zero angle as the c/R(q=0) vs c fit takes it, refractive-index correction included.
  nlohmann::json cOverRq0 = nlohmann::json::array();
  nlohmann::json reasons = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // Position 0 is always null, and the solvent entry is never passed to COverRAtZeroAngle.
    // ToFloat can itself give no value, and such a number becomes null too.
    const std::optional<double> v = c >= 1 ? fit::COverRAtZeroAngle(d, s.rq0, c) : std::nullopt;
    const std::optional<float> shown = v ? text::ToFloat(*v) : std::nullopt;
    cOverRq0.push_back(shown ? nlohmann::json(*shown) : nlohmann::json());
    // A reason is given only where the radius is not above 0. The text can be an empty string when
    // no cause was recorded, which differs from null, the mark of a concentration that does have a
    // radius.
    const bool noRadius = c >= 1 && !(s.rgApp[c] > 0);
    reasons.push_back(noRadius ? nlohmann::json(NoRadiusReason(s, run.options, c))
                               : nlohmann::json());
  }
  j["cOverRq0"] = cOverRq0;
  j["rgAppReason"] = reasons;
  // "gridEdge" and "angles" exclude each other: the Debye branch fills the first and sets the
  // second to null, the other branch the reverse. Both keys are present either way.
  if (run.options.route.method == fit::AngularMethod::Debye) {
    // Per concentration, the borders of the grid its best point lies on (empty when inside).
    nlohmann::json edges = nlohmann::json::array();
    for (int c = 0; c < numConcs; ++c) {
      const fit::DebyeGridEdge& e = outcome.gridEdge[c];
      // One point can lie on up to four borders of the grid at once, so each flag is tested on its
      // own and the names gather in a list.
      nlohmann::json names = nlohmann::json::array();
      if (e.rgLow) names.push_back("rgLow");
      if (e.rgHigh) names.push_back("rgHigh");
      if (e.bandLow) names.push_back("bandLow");
      if (e.bandHigh) names.push_back("bandHigh");
      edges.push_back(names);
    }
    j["gridEdge"] = edges;
    j["angles"] = nullptr;
  } else {
    j["gridEdge"] = nullptr;
    // Per concentration, the first and last angle of its fit (null where nothing was fitted).
    nlohmann::json angles = nlohmann::json::array();
    for (int c = 0; c < numConcs; ++c) {
      // The range is an array such as [1,9], the same figures as the "1 to 9" in the text table,
      // since both come from AnglesUsed.
      const auto used = AnglesUsed(s, run.options, c);
      angles.push_back(used ? nlohmann::json({used->first, used->second}) : nlohmann::json());
    }
    j["angles"] = angles;
  }
  // The quoted numbers come from Results, while the intercept and slope of the c/R(q=0) fit come
  // from the state and their errors from ComputeUncertainties below.
  const ResultNumbers results = Results(s, run);
  const batch::NotComputed failed = batch::NotComputedOf(s, outcome, run);
  // The number is held back for a one-angle run or a failed Rg, so a leftover 0 in the state does
  // not look like a radius. Mw and A2 need no such test here because they arrive as optionals.
  j["rgZero"] =
      OneAngle(run.options) || failed.rg ? nlohmann::json() : nlohmann::json(results.rgZero);
  j["cOverRZero"] = s.cOverRZero;
  j["cOverRSlope"] = s.cOverRSlope;
  j["opticalK"] = run.options.dnDc ? nlohmann::json(s.opticalK) : nlohmann::json();
  j["mw"] = OrNull(results.mw);
  j["a2"] = OrNull(results.a2);
  // Standard errors of the unweighted fits; null where a fit has no spare points.
  const fit::TwoStepUncertainties u = fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
  nlohmann::json rgAppErr = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // A stored error of 0 means that none was estimated, not a perfect fit, so it becomes null.
    rgAppErr.push_back(s.rgAppErr[c] > 0 ? nlohmann::json(s.rgAppErr[c]) : nlohmann::json());
  }
  j["rgAppErr"] = rgAppErr;
  j["rgZeroErr"] = OrNull(results.rgZeroErr);
  // Only the Debye grid's radii carry a floor, and only their runs say so.
  if (const std::string note = fit::GridFloorNote(u); !note.empty()) j["rgZeroErrNote"] = note;
  j["cOverRZeroErr"] = OrNull(u.cOverRZeroErr);
  j["cOverRSlopeErr"] = OrNull(u.cOverRSlopeErr);
  j["mwErr"] = OrNull(results.mwErr);
  j["a2Err"] = OrNull(results.a2Err);
  j["dnDcErr"] = run.options.dnDcErr;
  j["dnDcFrom"] =
      !run.options.dnDc ? nlohmann::json() : nlohmann::json(run.dnDcFromFile ? "file" : "option");
  j["format"] = d.format;
  // The fit is run again here from the data, with the K of this analysis. Unlike the text report,
  // this key is written even for a file of one angle; the object then relies on its nulls and its
  // message.
  j["globalZimm"] = GlobalZimmJson(GlobalZimm(d, s.opticalK, run.options));
  j["rgFrom"] = LineInUse(s) ? "zeroConc" : "perConc";
  const std::optional<RunLine> zeroConcLine = LineOfRun(s, outcome, run.options);
  j["zeroConcLine"] = zeroConcLine ? LineJson(*zeroConcLine, s, run.options) : nlohmann::json();
  // Takes the same inputs as LineLines, so the sentence in the JSON is the one in the summary. It
  // is written even when zeroConcLine is null.
  j["rgAppCurvature"] = CurvatureJson(fit::DescribeRgAppCurvature(
      d, s.rgApp, s.cOverRZero, s.cOverRSlope, std::max<int>(s.rgvsCOrder, 1)));
  j["messages"] = fit::MessageTexts(outcome);
  // Only a run that could not give what it was asked for says so; a run that did is as before.
  if (failed.Any()) {
    j["status"] = failed.Status();
    j["statusText"] = failed.Text();
  }
  if (run.replay) {
    // "matchesRecorded" is derived from the list beside it, so the two cannot contradict each
    // other.
    j["session"] = {{"path", run.replay->sessionPath},
                    {"dataFile", run.filePath},
                    {"matchesRecorded", run.replay->differences.empty()},
                    {"differences", run.replay->differences}};
  }
  if (run.monteCarlo) j["monteCarlo"] = MonteCarloJson(*run.monteCarlo);
  return j;
}

// Prints one table row for each formalism and route tried, then the recommendation with its
// reason, the global Zimm cross-check and the messages. It reads the rows of the comparison and
// not the results in the state, of which it uses only the data set.
std::string ReadableComparison(const AppState& s, const fit::Comparison& comparison,
                               const RunDescription& run) {
  const DataSet& d = s.data;
  const fit::BatchOptions& o = run.options;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line(FileLine(d, run.filePath));
  line(
      "Compare: Guinier, Zimm and Berry of orders 1 and 2, each concentration over angles "
      "chosen from the data;");
  line("         " + GridText(o.grid) + ";");
  line(
      "         Rg from Rg,app vs c (per concentration) or from the zero-concentration line (c/R "
      "straight in c at each angle), c/R(q=0) vs c of first order" +
      (o.dnDc ? ", dn/dc " + DisplayForm(*o.dnDc) + " mL/g" : std::string()));
  if (const std::string setAside = io::ExcludedReadingsText(d); !setAside.empty()) {
    line("         " + setAside);
  }
  out += StandardLines(d);
  line("");
  std::vector<std::vector<std::string>> table = {{"", "Method", "Rg from", "Rg (Angstrom)",
                                                  "Mw (g/mol)", "A2 (mL mol g^-2)", "q Rg max",
                                                  "Points"}};
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const fit::ComparisonRow& row = comparison.rows[i];
    // The recommendation is an index into the rows and is negative when there is none. No row
    // number is negative, so in that case no row gets the star.
    const bool recommended = static_cast<int>(i) == comparison.recommended;
    table.push_back({recommended ? "*" : "", fit::RowName(row),
                     row.route.method == fit::AngularMethod::OneAngle ? "none (one angle)"
                     : row.route.rgFrom == fit::RgRoute::ZeroConc     ? "zero-conc. line"
                                                                      : "Rg,app vs c",
                     ValueCell(row.rgFitted, row.rgZero, row.rgZeroErr),
                     ValueCell(row.resultsComputed, row.mw, row.mwErr),
                     ValueCell(row.resultsComputed, row.a2, row.a2Err),
                     row.qRgMax > 0 ? DisplayForm(static_cast<float>(row.qRgMax)) : "-",
                     std::to_string(row.nPoints)});
  }
  out += Table(table, "  ");
  // The notes on errors set by the grid's rounding come below the table, as they are sentences too
  // long for a cell. Method and route are both named because one formalism can appear once for
  // each route.
  for (const fit::ComparisonRow& row : comparison.rows) {
    if (!row.rgZeroErrIsGridFloor) continue;
    line("  " + fit::RowName(row) + ", " +
         (row.route.rgFrom == fit::RgRoute::ZeroConc ? "zero-conc. line" : "Rg,app vs c") +
         ", the error of Rg: " + row.rgZeroErrNote + ".");
  }
  line("");
  std::string name = "none";
  // The index has to be tested before the cast: -1 turned into size_t would be a huge number and
  // read far outside the rows.
  if (comparison.recommended >= 0) {
    const fit::ComparisonRow& best = comparison.rows[static_cast<size_t>(comparison.recommended)];
    name = fit::RowName(best) + ", " + fit::RouteName(best.route.rgFrom);
  }
  line("Recommended: " + name + ": " + OneLine(comparison.reason));
  if (!comparison.curvature.sentence.empty()) line(comparison.curvature.sentence);
  line("");
  // K is formed here from the options and the data, not read from the state as in ReadableReport.
  // Without dn/dc it is 0, and the Mw and A2 lines are left out.
  out += GlobalZimmLines(GlobalZimm(d, OpticalK(d, o), o), o.dnDc.has_value());
  bool heading = false;
  for (const fit::ComparisonRow& row : comparison.rows) {
    for (const fit::BatchMessage& m : row.messages) {
      // The heading waits for the first message, so a comparison without any ends after the global
      // fit and has no empty section.
      if (!heading) {
        line("");
        line("Messages:");
        heading = true;
      }
      line("  " + fit::RowName(row) + ", " + fit::RouteName(row.route.rgFrom) + ": " +
           Where(m, fit::MethodName(row.route.method)) + ": " + OneLine(m.text));
    }
  }
  return out;
}

std::string JsonComparison(const AppState& s, const fit::Comparison& comparison,
                           const RunDescription& run) {
  const DataSet& d = s.data;
  const fit::BatchOptions& o = run.options;
  nlohmann::json j = DataSetJson(d);
  j["file"] = run.filePath;
  // Worked out once and used for both the "opticalK" key and the global fit, so the two agree.
  // Without dn/dc the key is null, not the 0 that OpticalK returns.
  const float opticalK = OpticalK(d, o);
  j["opticalK"] = o.dnDc ? nlohmann::json(opticalK) : nlohmann::json();
  j["dnDcErr"] = o.dnDcErr;
  j["globalZimm"] = GlobalZimmJson(GlobalZimm(d, opticalK, o));
  const auto floatOrNull = [](bool present, float v) {
    return present ? nlohmann::json(v) : nlohmann::json();
  };
  nlohmann::json rows = nlohmann::json::array();
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const fit::ComparisonRow& row = comparison.rows[i];
    nlohmann::json r;
    r["method"] = fit::MethodKey(row.route.method);
    // A route without an order, such as the Debye grid, is written as 0. The recommendation below
    // does the same, so it can be matched to its row by method, order and route.
    r["order"] = row.route.order.value_or(0);
    r["route"] = row.route.rgFrom == fit::RgRoute::ZeroConc ? "zeroConc" : "perConc";
    r["angles"] = RowAngles(row, NumConcs(d));
    r["qRgMax"] = row.qRgMax > 0 ? nlohmann::json(row.qRgMax) : nlohmann::json();
    r["points"] = row.nPoints;
    // Radius and results have separate flags: a row can have an Rg but no Mw, for example without
    // dn/dc. Each flag governs only its own values.
    r["rgZero"] = floatOrNull(row.rgFitted, row.rgZero);
    r["rgZeroErr"] = OrNull(row.rgZeroErr);
    if (!row.rgZeroErrNote.empty()) r["rgZeroErrNote"] = row.rgZeroErrNote;
    r["mw"] = floatOrNull(row.resultsComputed, row.mw);
    r["mwErr"] = OrNull(row.mwErr);
    r["a2"] = floatOrNull(row.resultsComputed, row.a2);
    r["a2Err"] = OrNull(row.a2Err);
    r["recommended"] = static_cast<int>(i) == comparison.recommended;
    r["interceptDiff"] = OrNull(row.interceptDiff);
    // Stays null for a row without a line and for a line whose first angle is 0, the same mark for
    // "no range" that LineJson uses.
    r["lineAngles"] = row.line && row.line->firstAngle > 0
                          ? nlohmann::json({row.line->firstAngle, row.line->lastAngle})
                          : nlohmann::json();
    std::vector<std::string> messages;
    // The texts go in as they are, line breaks included, since JSON can escape them. Only the
    // readable report folds them with OneLine.
    for (const fit::BatchMessage& m : row.messages) messages.push_back(m.text);
    r["messages"] = messages;
    rows.push_back(r);
  }
  j["compare"] = rows;
  j["curvature"] = CurvatureJson(comparison.curvature);
  if (comparison.recommended >= 0) {
    const fit::ComparisonRow& best = comparison.rows[static_cast<size_t>(comparison.recommended)];
    j["recommendation"] = {
        {"method", fit::MethodKey(best.route.method)},
        {"order", best.route.order.value_or(0)},
        {"route", best.route.rgFrom == fit::RgRoute::ZeroConc ? "zeroConc" : "perConc"},
        {"reason", comparison.reason}};
  } else {
    j["recommendation"] = nullptr;
  }
  return JsonText(j);
}

namespace {

bool Usable(const std::optional<double>& v) {
  // The laws are fitted to logarithms, so a value must be above 0 and finite. NaN fails the
  // comparison, and infinity is stopped by isfinite.
  return v && *v > 0 && std::isfinite(*v);
}

// A sample's residuals in log10 under each law; none where the law left it out.
struct SampleResiduals {
  std::string name;
  std::optional<double> rg, a2, rh;
};

// Whether any sample has an Rh: only then do the scaling outputs show the Rh law.
bool AnyRh(const std::vector<fit::SampleResult>& samples) {
  return std::any_of(samples.begin(), samples.end(),
                     [](const fit::SampleResult& s) { return s.rh.has_value(); });
}

// The fits list the samples they kept in the order given, so each list is walked once beside
// the samples.
std::vector<SampleResiduals> ResidualsBySample(const fit::ScalingLaws& laws,
                                               const std::vector<fit::SampleResult>& samples) {
  std::vector<SampleResiduals> rows;
  size_t rg = 0, a2 = 0, rh = 0;
  const auto take = [](const fit::LogLogFit& fit, size_t& next, const std::string& name,
                       bool kept) -> std::optional<double> {
    // The cursor moves only when a residual is taken, so a sample that was left out does not use
    // up the next one's. With samples A, B, C and residuals for A and C, B gets none, the cursor
    // stays at 1 and C finds its own. The kept test also separates samples of the same name: the
    // unusable one must not take the other's residual.
    if (!kept || next >= fit.residuals.size() || fit.residuals[next].first != name) {
      return std::nullopt;
    }
    return fit.residuals[next++].second;
  };
  for (const fit::SampleResult& sample : samples) {
    // Each law is plotted against Mw, so a sample without a usable Mw is missing from all three,
    // whatever else it has.
    const bool withMw = Usable(sample.mw);
    rows.push_back({sample.name, take(laws.rg, rg, sample.name, withMw && Usable(sample.rg)),
                    take(laws.a2, a2, sample.name, withMw && Usable(sample.a2)),
                    take(laws.rh, rh, sample.name, withMw && Usable(sample.rh))});
  }
  return rows;
}

std::string Fitted(const fit::LogLogFit& fit) {
  return "(n = " + std::to_string(fit.n) +
         (fit.weighted ? ", weighted by the samples' standard errors)"
                       : ", unweighted: not every sample has a standard error)");
}

}  // namespace

std::string ReadableScaling(const fit::ScalingLaws& laws,
                            const std::vector<fit::SampleResult>& samples) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  const fit::LogLogFit& rg = laws.rg;
  const fit::LogLogFit& a2 = laws.a2;
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Rg = K Mw^nu:",
                  rg.fitted ? "nu = " + text::ValueWithError(rg.exponent, rg.exponentErr) +
                                  ", K = " + text::ValueWithError(rg.prefactor, rg.prefactorErr) +
                                  " Angstrom   " + Fitted(rg)
                            : "no fit: " + OneLine(rg.reason)});
  // The error shown with gamma is that of the fitted exponent: a change of sign leaves a standard
  // error as it is.
  rows.push_back({"A2 ~ Mw^-gamma:",
                  a2.fitted ? "gamma = " + text::ValueWithError(laws.Gamma(), a2.exponentErr) +
                                  "   " + Fitted(a2)
                            : "no fit: " + OneLine(a2.reason)});
  // The Rh law and the Rh column depend on this one flag. It has to be applied to the header and
  // to each row alike, or the table's cells would shift against their headings.
  const bool withRh = AnyRh(samples);
  const fit::LogLogFit& rh = laws.rh;
  if (withRh) {
    rows.push_back({"Rh = K_h Mw^nu_h:",
                    rh.fitted
                        ? "nu_h = " + text::ValueWithError(rh.exponent, rh.exponentErr) +
                              ", K_h = " + text::ValueWithError(rh.prefactor, rh.prefactorErr) +
                              " Angstrom   " + Fitted(rh)
                        : "no fit: " + OneLine(rh.reason)});
  }
  out += Table(rows, "");
  // Without a fitted law there is nothing to take residuals from, so the text ends with the
  // reasons why. The Rh law counts only if it is shown.
  if (!rg.fitted && !a2.fitted && !(withRh && rh.fitted)) return out;
  line("");
  line("Residuals, log10(value / fitted value):");
  std::vector<std::vector<std::string>> residuals = {{"File", "Rg", "A2"}};
  if (withRh) residuals.front().push_back("Rh");
  const auto cell = [](const std::optional<double>& v) {
    if (!v) return std::string("-");
    char buf[32];
    // Three significant digits are enough for a log10 ratio: 0.301 means a value twice the fitted
    // one, -0.301 half of it. The buffer easily holds the longest such number with sign and
    // exponent.
    std::snprintf(buf, sizeof buf, "%.3g", *v);
    return std::string(buf);
  };
  for (const SampleResiduals& row : ResidualsBySample(laws, samples)) {
    residuals.push_back({row.name, cell(row.rg), cell(row.a2)});
    if (withRh) residuals.back().push_back(cell(row.rh));
  }
  out += Table(residuals, "  ");
  return out;
}

nlohmann::json JsonScaling(const fit::ScalingLaws& laws,
                           const std::vector<fit::SampleResult>& samples) {
  const fit::LogLogFit& rg = laws.rg;
  const fit::LogLogFit& a2 = laws.a2;
  // A law that was not fitted still has numbers in its fields; they are replaced by null here, and
  // "reason" says why. The counts n are written in either case, as they help to explain a missing
  // fit.
  const auto number = [](bool fitted, double v) {
    return fitted ? nlohmann::json(v) : nlohmann::json();
  };
  nlohmann::json j;
  j["nu"] = number(rg.fitted, rg.exponent);
  j["nuErr"] = number(rg.fitted, rg.exponentErr);
  j["k"] = number(rg.fitted, rg.prefactor);
  j["kErr"] = number(rg.fitted, rg.prefactorErr);
  j["gamma"] = number(a2.fitted, laws.Gamma());
  j["gammaErr"] = number(a2.fitted, a2.exponentErr);
  j["n"] = rg.n;
  j["nA2"] = a2.n;
  j["weighted"] = rg.fitted ? nlohmann::json(rg.weighted) : nlohmann::json();
  j["weightedA2"] = a2.fitted ? nlohmann::json(a2.weighted) : nlohmann::json();
  j["reason"] = rg.fitted ? nlohmann::json() : nlohmann::json(rg.reason);
  j["reasonA2"] = a2.fitted ? nlohmann::json() : nlohmann::json(a2.reason);
  const bool withRh = AnyRh(samples);
  // Without an Rh in any sample the keys of this law are absent, not null, and the residuals below
  // have no "rh" either. Null thus keeps its meaning of a law that was tried and not fitted.
  if (withRh) {
    const fit::LogLogFit& rh = laws.rh;
    j["nuH"] = number(rh.fitted, rh.exponent);
    j["nuHErr"] = number(rh.fitted, rh.exponentErr);
    j["kH"] = number(rh.fitted, rh.prefactor);
    j["kHErr"] = number(rh.fitted, rh.prefactorErr);
    j["nRh"] = rh.n;
    j["weightedRh"] = rh.fitted ? nlohmann::json(rh.weighted) : nlohmann::json();
    j["reasonRh"] = rh.fitted ? nlohmann::json() : nlohmann::json(rh.reason);
  }
  nlohmann::json residuals = nlohmann::json::array();
  for (const SampleResiduals& row : ResidualsBySample(laws, samples)) {
    residuals.push_back({{"file", row.name}, {"rg", OrNull(row.rg)}, {"a2", OrNull(row.a2)}});
    if (withRh) residuals.back()["rh"] = OrNull(row.rh);
  }
  j["residuals"] = residuals;
  return j;
}

// Shows what was read from the file, without any analysis: angles from 1, and concentrations from
// 1 because entry 0 is not a solution.
std::string InspectText(const DataSet& d, const std::string& path) {
  std::string out = FileLine(d, path) + "\n";
  out += "Format:    " + d.format + " (" + io::FormatName(d.format) + ")\n";
  out += "Sample:    " + d.headerLine1 + "\n";
  out += "Wavelength " + DisplayForm(d.wavelength) + " Angstrom; solvent n " +
         DisplayForm(d.solventRI) + "; standard " + d.standardName + ", n " +
         DisplayForm(d.standardRI) + ", Rayleigh ratio " + DisplayForm(d.standardRayleigh) +
         " cm^-1, reading " + DisplayForm(d.standardIntensity) + " at " +
         DisplayForm(d.standardAngle) + " deg; dark count " + DisplayForm(d.darkCount) + "\n";
  // A value of 0 means that the file gives no dn/dc. The line is then left out, where InspectJson
  // writes null.
  if (d.fileDnDc > 0) out += "dn/dc      " + DisplayForm(d.fileDnDc) + " mL/g (the file's)\n";
  out += StandardLines(d);
  std::string angles, concs;
  for (int a = 1; a <= d.numAngles; ++a) angles += (a > 1 ? ", " : "") + DisplayForm(d.angleDeg[a]);
  for (int c = 1; c < d.numConcs; ++c) concs += (c > 1 ? ", " : "") + DisplayForm(d.conc[c]);
  out += "Angles (deg): " + angles + "\n";
  out += "Concentrations (g/mL): " + (concs.empty() ? std::string("none") : concs) + "\n";
  return out;
}

nlohmann::json InspectJson(const DataSet& d) {
  nlohmann::json angles = nlohmann::json::array(), concs = nlohmann::json::array();
  for (int a = 1; a <= d.numAngles; ++a) angles.push_back(d.angleDeg[a]);
  for (int c = 1; c < d.numConcs; ++c) concs.push_back(d.conc[c]);
  // The data set holds the wavelength in Angstrom, as InspectText prints it, and this key is in
  // nm: 5320 becomes 532.
  return {{"format", d.format},
          {"sample", d.headerLine1},
          {"wavelengthNm", d.wavelength / 10},
          {"solventRI", d.solventRI},
          {"standardName", d.standardName},
          {"standardRI", d.standardRI},
          {"standardRayleigh", d.standardRayleigh},
          {"standardReading", d.standardIntensity},
          {"standardAngle", d.standardAngle},
          {"darkCount", d.darkCount},
          {"dnDc", d.fileDnDc > 0 ? nlohmann::json(d.fileDnDc) : nlohmann::json()},
          {"standard", io::StandardJson(d.standard)},
          {"solvent", io::SolventJson(d.solvent)},
          {"angles", angles},
          {"concentrations", concs}};
}

namespace {

nlohmann::json OrNullNumber(const std::optional<double>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json();
}

std::string OrDash(const std::optional<double>& v) {
  return v ? DisplayForm(*v) : std::string("-");
}

}  // namespace

std::string CorrelatorText(const io::CorrelatorFile& f, const std::string& path) {
  std::string out = "File:    " + path + "  (correlator measurement, " + f.instrument + ")\n";
  out += "Format:    correlator\n";
  out += "Sample:    " + f.sample + "\n";
  // These four values are optional in a correlator file, so each can be "-" by itself while its
  // unit stays in the line.
  out += "Wavelength " + OrDash(f.wavelengthNm) + " nm; n " + OrDash(f.refractiveIndex) + "; " +
         OrDash(f.temperatureK) + " K; monitor " + OrDash(f.monitor) + "\n";
  for (const io::CorrelatorDetector& d : f.detectors) {
    out += "  detector " + std::to_string(d.number) + ": " + DisplayForm(d.angle) + " deg, " +
           DisplayForm(d.countRate) + " kHz" +
           (d.darkCount ? ", dark " + DisplayForm(*d.darkCount) + " kHz" : std::string()) + "\n";
  }
  return out;
}

nlohmann::json CorrelatorJson(const io::CorrelatorFile& f) {
  nlohmann::json measurements = nlohmann::json::array();
  for (const io::CorrelatorDetector& d : f.detectors) {
    measurements.push_back({{"detector", d.number},
                            {"angle", d.angle},
                            {"countRate", d.countRate},
                            {"darkCount", OrNullNumber(d.darkCount)}});
  }
  return {{"format", "correlator"},
          {"instrument", f.instrument},
          {"sample", f.sample},
          {"monitor", OrNullNumber(f.monitor)},
          {"wavelengthNm", OrNullNumber(f.wavelengthNm)},
          {"refractiveIndex", OrNullNumber(f.refractiveIndex)},
          {"temperatureK", OrNullNumber(f.temperatureK)},
          {"measurements", measurements}};
}

nlohmann::json DustJson(const std::vector<fit::DustSuggestion>& dust) {
  nlohmann::json list = nlohmann::json::array();
  for (const fit::DustSuggestion& d : dust) {
    // The distance is written unrounded, where DustText rounds it to one decimal. A reader who
    // compares it with the limit should use this one.
    list.push_back({{"conc", d.conc},
                    {"angle", d.angle},
                    {"view", fit::DustViewKey(d.view)},
                    {"sigmas", d.sigmas}});
  }
  return list;
}

std::string DustText(const std::vector<fit::DustSuggestion>& dust, bool deleted, double sigmas) {
  // The parameter is the limit the search used, not the distance of any one reading. It is stated
  // even when nothing was found, because "no dust" means little without it.
  const std::string rule = "(more than " + text::DisplayForm(sigmas) + " robust SDs)";
  if (dust.empty()) return "Dust:    no reading looks like dust " + rule + "\n";
  std::string out = "Dust:    " + std::to_string(dust.size()) +
                    (dust.size() == 1 ? " reading looks" : " readings look") + " like dust " +
                    rule + (deleted ? ", deleted before the analysis:\n" : ", not deleted:\n");
  for (const fit::DustSuggestion& d : dust) {
    // Rounds to one decimal: 4.26 becomes 42.6, then 43, then 4.3. A reading just over the limit
    // can therefore be shown with the same figure as the limit.
    const double rounded = std::round(d.sigmas * 10) / 10;
    out += "  " + std::to_string(d.conc) + ":" + std::to_string(d.angle) + "  " +
           fit::DustPlace(d) + "  " + text::DisplayForm(rounded) + " robust SDs " +
           (d.tooHigh ? "above" : "below") + " the " + fit::DustViewKey(d.view) + " fit\n";
  }
  return out;
}

namespace {

std::string AnglesOf(const io::CorrelatorFile& f) {
  std::string out;
  for (const io::CorrelatorDetector& d : f.detectors) {
    out += (out.empty() ? "" : ", ") + DisplayForm(d.angle);
  }
  return out;
}

}  // namespace

std::string SetInspectText(const io::MeasurementSet& set) {
  bool dark = false;
  for (const io::SetMember& m : set.members) {
    // One detector with a dark count, in any file of the set, is enough for the sentence to
    // mention it. What counts is that the value is present, so a recorded dark count of 0 is
    // included.
    for (const io::CorrelatorDetector& d : m.measurement.detectors) dark = dark || d.darkCount;
  }
  std::string out = "Readings:  mean count rates" +
                    std::string(dark ? " less the dark counts," : "") +
                    std::string(set.monitorUsed ? " scaled by the monitor diode to the set's mean"
                                                : " (not every file gives a monitor reading)") +
                    ", repeats averaged; " + set.referral + "\n";
  out += "Files (" + std::to_string(set.members.size()) + "):\n";
  // A concentration is shown only for solutions, as the other roles have none to give. A file that
  // repeats another's readings is still listed, with a note that it counted once, so the number of
  // files matches what was handed in.
  for (const io::SetMember& m : set.members) {
    out += "  " + m.file + "  " + io::RoleName(m.role) +
           (m.role == io::Role::Solution ? " " + DisplayForm(m.concentration) + " g/mL"
                                         : std::string()) +
           "  \"" + m.measurement.sample + "\"  " + AnglesOf(m.measurement) + " deg; monitor " +
           OrDash(m.measurement.monitor) +
           (m.sameAs.empty() ? std::string()
                             : "; the same readings as " + m.sameAs + ", counted once") +
           "\n";
  }
  return out;
}

nlohmann::json SetInspectJson(const io::MeasurementSet& set) {
  nlohmann::json files = nlohmann::json::array();
  for (const io::SetMember& m : set.members) {
    nlohmann::json angles = nlohmann::json::array();
    for (const io::CorrelatorDetector& d : m.measurement.detectors) angles.push_back(d.angle);
    files.push_back(
        {{"file", m.file},
         {"role", io::RoleName(m.role)},
         {"concentration",
          m.role == io::Role::Solution ? nlohmann::json(m.concentration) : nlohmann::json()},
         {"sample", m.measurement.sample},
         {"angles", angles},
         {"monitor", OrNullNumber(m.measurement.monitor)},
         {"sameAs", m.sameAs.empty() ? nlohmann::json() : nlohmann::json(m.sameAs)}});
  }
  // These keys are merged into the object of InspectJson by InspectOutput, so they must not share
  // a name with a key there.
  return {{"files", files}, {"monitorUsed", set.monitorUsed}, {"referral", set.referral}};
}

std::string InspectOutput(const io::Measurement& m, const std::string& path, bool json) {
  // The measurement must hold a data set: the pointer is followed without a test.
  const DataSet& d = *m.data;
  // Null when the measurement carries something other than a set; both branches below then leave
  // the set's part out.
  const io::MeasurementSet* set = std::get_if<io::MeasurementSet>(&m.carried);
  const std::vector<dls::DlsInput> correlations = batch::DlsInputsOf(m);
  if (json) {
    nlohmann::json j = InspectJson(d);
    // Puts the set's keys on the same level as the data set's, and not in an object of their own.
    // update overwrites keys that are already there, which is why their names have to differ.
    if (set != nullptr) j.update(SetInspectJson(*set));
    if (!correlations.empty()) j["correlations"] = CorrelationsJson(correlations);
    return j.dump(2) + "\n";
  }
  // CorrelationsText returns an empty string when there are none, so it needs no test here, while
  // the JSON branch tests in order to leave the key out.
  return InspectText(d, path) + (set != nullptr ? SetInspectText(*set) : std::string()) +
         CorrelationsText(correlations);
}

namespace {

// Metres to Angstrom, the unit of the program's radii.
constexpr double kAngstrom = 1e10;

nlohmann::json DlsNumber(double v) {
  // The library would turn NaN and infinity into null only when the text is written. Doing it here
  // means that code working on the object sees null too.
  return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json();
}
nlohmann::json DlsNumberIf(bool has, double v) {
  // The number is an argument and so is read before the flag is looked at. It must therefore be a
  // readable field even when the flag is false, which is why optionals are unpacked by the caller
  // behind their own test.
  return has ? DlsNumber(v) : nlohmann::json();
}

std::string DlsFixed(double v, const char* format) {
  // Catches NaN and infinity before they reach the format, which would print them as words. The
  // format must take exactly one double, and snprintf cuts anything longer than the buffer.
  if (!std::isfinite(v)) return "-";
  char buf[48];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Columns padded to their widest cell, separated by two blanks.
std::string DlsTable(const std::vector<std::vector<std::string>>& rows, const std::string& indent) {
  std::vector<size_t> widths;
  // UTF-8 characters count once each.
  const auto width = [](const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line = indent;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The subtraction cannot wrap, because widths[i] is the largest width in the column and this
      // cell was part of it. The last cell gets no padding, and blanks left by empty cells at the
      // end are removed below.
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string DlsConcLabel(const std::optional<double>& conc, const std::string& sample) {
  // The concentration is held in g/mL and shown in mg/mL: 0.002 becomes 2. Without one the
  // sample's name serves as the label, and without that a fixed phrase, so the label is never
  // empty.
  if (conc) return dls::Num(*conc * 1e3, 3) + " mg/mL";
  return sample.empty() ? std::string("(no concentration)") : sample;
}

std::string DlsChoicesText(const DlsChoices& c) {
  std::string s = "Cumulants of order " + std::to_string(c.order) +
                  " of ln(g2 - 1), weighted by (g2 - 1)^2, from the first sound lag while g2 - 1 "
                  "stays above " +
                  dls::Num(c.fraction, 3) + " of the intercept";
  if (c.distribution) s += "; the distribution of decay rates fitted";
  s += ".";
  if (!c.setAside.empty()) {
    s += " Set aside:";
    for (size_t i = 0; i < c.setAside.size(); ++i) {
      s += (i > 0 ? ", " : " ") + DlsSetAsideText(c.setAside[i]);
    }
    s += ".";
  }
  return s;
}

nlohmann::json DlsChoicesJson(const DlsChoices& c) {
  nlohmann::json aside = nlohmann::json::array();
  for (const DlsSetAside& e : c.setAside) aside.push_back(DlsSetAsideText(e));
  return {{"order", c.order},
          {"fraction", c.fraction},
          {"distribution", c.distribution},
          {"setAside", aside}};
}

std::string DlsPeaksText(const dls::RateDistribution& d) {
  // A distribution that was not fitted gives its reason, and a fitted one without peaks ends as
  // "no peak", so the two cases can be told apart.
  if (!d.fitted) return "no distribution: " + d.reason;
  std::string s;
  for (const dls::RatePeak& p : d.peaks) {
    if (!s.empty()) s += "; ";
    s += "\u0393 " + dls::Num(p.gamma, 3) + " s\u207b\u00b9 (" + dls::Percent(p.fraction) + ")";
    // The radius is held in metres and shown in nm, so 5e-9 reads as 5 nm. It is optional for each
    // peak, as a decay rate is known even where no radius could be formed from it.
    if (p.rh) s += " Rh " + dls::Num(*p.rh * 1e9, 3) + " nm";
    if (p.atEdge) s += " at the grid's edge";
  }
  return s.empty() ? std::string("no peak") : s;
}

}  // namespace

std::string DlsText(const dls::DlsAnalysis& a, const DlsSource& source) {
  std::string out = "Dynamic light scattering: " + source.path + " (" + source.kind;
  if (source.files > 1) out += ", " + std::to_string(source.files) + " files";
  out += ", " + std::to_string(a.measurements.size()) +
         (a.measurements.size() == 1 ? " measurement)\n" : " measurements)\n");
  out += DlsChoicesText(a.choices) + "\n" + a.pdiConvention + "\n\n";

  std::vector<std::vector<std::string>> rows = {
      {"File", "Det", "Angle", "beta", "Gamma (1/s)", "mu2 (1/s^2)", "PDI", "Rh_app (nm)", "Used"}};
  for (const dls::DlsMeasurement& m : a.measurements) {
    // The cumulant fields mean something only after a fit, so one flag turns all four into "-".
    // The apparent radius has a test of its own, since it needs more than the fit and is 0 when it
    // was not formed.
    const bool fitted = m.cumulants.fitted;
    rows.push_back({m.file, std::to_string(m.detector), DlsFixed(m.angleDeg, "%.4g"),
                    fitted ? DlsFixed(m.cumulants.beta, "%.3f") : "-",
                    fitted ? DlsFixed(m.cumulants.gamma, "%.5g") : "-",
                    fitted ? DlsFixed(m.cumulants.mu2, "%.3g") : "-",
                    fitted ? DlsFixed(m.cumulants.pdi, "%.3f") : "-",
                    m.rhApp > 0 ? DlsFixed(m.rhApp * 1e9, "%.2f") : "-",
                    a.single     ? "-"
                    : m.counted  ? "yes"
                    : m.setAside ? "set aside"
                                 : "no"});
  }
  out += DlsTable(rows, "");
  bool anyNote = false;
  for (const dls::DlsMeasurement& m : a.measurements) {
    const std::string flag = m.Flag();
    // Singles out measurements that were passed over without being set aside by choice, and that
    // have a reason to quote. Those set aside are already named in the text of the choices at the
    // top.
    const bool passed = !a.single && !m.counted && !m.setAside && !m.notCounted.empty();
    if (flag.empty() && !passed) continue;
    // The blank line before the notes is added with the first note only. Flag and reason are
    // independent, so one measurement can have both lines.
    if (!anyNote) out += "\n";
    anyNote = true;
    if (!flag.empty()) out += "  Flag " + m.Name() + ": " + flag + "\n";
    if (passed) out += "  Not used " + m.Name() + ": " + m.notCounted + "\n";
  }
  if (a.choices.distribution) {
    out += "\nDistributions of decay rates:\n";
    for (const dls::DlsMeasurement& m : a.measurements) {
      if (m.distribution) out += "  " + m.Name() + ": " + DlsPeaksText(*m.distribution) + "\n";
    }
  }
  if (a.single) {
    // The single flag must go with at least one measurement, as front() on an empty list is
    // undefined. This branch returns early: with one measurement there is no line against q^2 and
    // none against c to report.
    const dls::DlsMeasurement& m = a.measurements.front();
    if (m.cumulants.fitted) {
      out += "\nOne measurement: \u0393 = " +
             text::ValueWithError(m.cumulants.gamma, m.cumulants.gammaErr) +
             " s\u207b\u00b9, PDI = " + dls::Num(m.cumulants.pdi, 3);
      if (m.rhApp > 0) {
        out += ", apparent Rh at " + DlsFixed(m.angleDeg, "%g") +
               "\u00b0 = " + dls::Num(m.rhApp * 1e9, 4) + " nm";
      }
      out += ". " + m.cumulants.window + "\n";
    }
    return out;
  }
  if (!a.repeats.empty()) out += "\n" + a.repeats + "\n";

  // From here on each step builds on the one before: the rate against q^2 gives D for each
  // concentration, D against c gives its limit, and the radius comes from that. A step that failed
  // prints its reason in place of its summary.
  out += "\nGamma against q^2:\n";
  for (const dls::DlsConcentration& c : a.concentrations) {
    out += "  " + DlsConcLabel(c.concGmL, c.sample) + ": " +
           (c.line.fitted ? c.line.summary : "no fit: " + c.line.reason) + "\n";
  }
  out += "\n" + (a.concFit.fitted ? a.concFit.summary : "D against c: " + a.concFit.reason) + "\n";
  if (a.viscosity) out += a.viscosity->text + "\n";
  if (a.indexCheck) out += a.indexCheck->sentence + "\n";
  // The radius depends on this flag and not on the fit alone, because it also needs temperature
  // and viscosity.
  if (a.hasRh) {
    out += dls::RadiusText(a.rh) + " at " + dls::Num(a.temperatureK, 5) + " K.\n";
  }
  if (!source.rgText.empty()) out += source.rgText + "\n";
  if (a.rho) out += a.rho->placement + "\n";
  for (const std::string& note : a.notes) out += note + "\n";
  return out;
}

nlohmann::json DlsJson(const dls::DlsAnalysis& a) {
  nlohmann::json measurements = nlohmann::json::array();
  for (const dls::DlsMeasurement& m : a.measurements) {
    const dls::CumulantFit& f = m.cumulants;
    // Each value is written only under the condition that gives it meaning: the errors need a fit
    // that could estimate them, and mu3 one of order 3. The apparent radius is turned from metres
    // into Angstrom, though the text report shows nm.
    nlohmann::json j = {
        {"file", m.file},
        {"detector", m.detector},
        {"angle", m.angleDeg},
        {"sample", m.sample},
        {"concentration", m.concGmL ? DlsNumber(*m.concGmL) : nlohmann::json()},
        {"repeat", m.repeat},
        {"sumOfRepeats", m.sumOfRepeats},
        {"beta", DlsNumberIf(f.fitted, f.beta)},
        {"gamma", DlsNumberIf(f.fitted, f.gamma)},
        {"gammaErr", DlsNumberIf(f.fitted && f.errorsEstimated, f.gammaErr)},
        {"mu2", DlsNumberIf(f.fitted, f.mu2)},
        {"mu3", DlsNumberIf(f.fitted && f.order == 3, f.mu3)},
        {"pdi", DlsNumberIf(f.fitted, f.pdi)},
        {"pdiErr", DlsNumberIf(f.fitted && f.errorsEstimated, f.pdiErr)},
        {"rhApp", DlsNumberIf(m.rhApp > 0, m.rhApp * kAngstrom)},
        {"flag", m.Flag().empty() ? nlohmann::json() : nlohmann::json(m.Flag())},
        {"meaningful", f.meaningful},
        {"window", f.window},
        {"setAside", m.setAside},
        {"counted", m.counted},
        {"notCounted", m.notCounted.empty() ? nlohmann::json() : nlohmann::json(m.notCounted)}};
    // Both keys are absent when no distribution was tried. When one was tried and failed they are
    // present, with "fitted" false and meanGamma null.
    if (m.distribution) {
      nlohmann::json peaks = nlohmann::json::array();
      for (const dls::RatePeak& p : m.distribution->peaks) {
        peaks.push_back({{"gamma", p.gamma},
                         {"gammaSd", p.gammaSd},
                         {"fraction", p.fraction},
                         {"rh", p.rh ? DlsNumber(*p.rh * kAngstrom) : nlohmann::json()},
                         {"atEdge", p.atEdge}});
      }
      j["peaks"] = peaks;
      j["distribution"] = {
          {"fitted", m.distribution->fitted},
          {"meanGamma", DlsNumberIf(m.distribution->fitted, m.distribution->meanGamma)},
          {"rule", m.distribution->rule}};
    }
    measurements.push_back(std::move(j));
  }
  nlohmann::json concentrations = nlohmann::json::array();
  for (const dls::DlsConcentration& c : a.concentrations) {
    const dls::RateLineFit& l = c.line;
    // One point cannot fix both a slope and an intercept, so the intercept keys are null unless
    // the line had at least two. The diffusion coefficient is still given for a single point.
    const bool free = l.fitted && l.points > 1;
    nlohmann::json angles = nlohmann::json::array();
    // rates and runsAtAngle run in parallel: the same index means the same angle in both, so the
    // second must be at least as long as the first.
    for (size_t i = 0; i < c.rates.size(); ++i) {
      angles.push_back({{"angle", c.rates[i].angleDeg},
                        {"q", c.rates[i].q},
                        {"gamma", c.rates[i].gamma},
                        {"gammaErr", c.rates[i].gammaErr},
                        {"runs", c.runsAtAngle[i]}});
    }
    // The trend needs more than two points, because a line through two passes exactly through both
    // and leaves nothing to estimate its error from. "summary" holds the reason when there was no
    // fit, so it can be shown as it is.
    concentrations.push_back(
        {{"concentration", c.concGmL ? DlsNumber(*c.concGmL) : nlohmann::json()},
         {"sample", c.sample},
         {"dApp0", DlsNumberIf(l.fitted, l.diffusion)},
         {"dApp0Err", DlsNumberIf(l.fitted, l.diffusionErr)},
         {"intercept", DlsNumberIf(free, l.intercept)},
         {"interceptErr", DlsNumberIf(free, l.interceptErr)},
         {"interceptShare", DlsNumberIf(free, l.interceptRatio)},
         {"meanGamma", DlsNumberIf(l.fitted, l.meanGamma)},
         {"trendSlope", DlsNumberIf(l.points > 2, l.trendSlope)},
         {"trendSlopeErr", DlsNumberIf(l.points > 2, l.trendSlopeErr)},
         {"trendSignificant", l.trendSignificant},
         {"angles", angles},
         {"summary", l.fitted ? l.summary : l.reason}});
  }
  nlohmann::json j;
  j["choices"] = DlsChoicesJson(a.choices);
  j["single"] = a.single;
  j["pdiConvention"] = a.pdiConvention;
  j["measurements"] = measurements;
  j["concentrations"] = concentrations;
  const dls::ConcentrationFit& cf = a.concFit;
  j["d0"] = DlsNumberIf(cf.fitted, cf.d0);
  j["d0Err"] = DlsNumberIf(cf.fitted, cf.d0Err);
  // kD has a flag of its own, since a D at zero concentration can be given where no slope against
  // c was obtained.
  j["kD"] = DlsNumberIf(cf.hasKd, cf.kD);
  j["kDErr"] = DlsNumberIf(cf.hasKd, cf.kDErr);
  // Metres become Angstrom here, the unit named under "units" below: 5e-9 m is written as 50. The
  // error is scaled by the same factor, and both are null without a radius.
  j["rh"] = DlsNumberIf(a.hasRh, a.rh.metres * kAngstrom);
  j["rhErr"] = DlsNumberIf(a.hasRh, a.rh.error * kAngstrom);
  j["rho"] = a.rho ? DlsNumber(a.rho->rho) : nlohmann::json();
  j["rhoErr"] = a.rho ? DlsNumber(a.rho->rhoErr) : nlohmann::json();
  j["rhoText"] = a.rho ? nlohmann::json(a.rho->placement) : nlohmann::json();
  // A temperature of 0 means that none is known, so it is written as null.
  j["temperatureK"] = DlsNumberIf(a.temperatureK > 0, a.temperatureK);
  j["viscosity"] = a.viscosity ? nlohmann::json({{"value", a.viscosity->mPaS},
                                                 {"unit", "mPa s"},
                                                 {"source", a.viscosity->source},
                                                 {"text", a.viscosity->text}})
                               : nlohmann::json();
  j["indexCheck"] = a.indexCheck ? nlohmann::json(a.indexCheck->sentence) : nlohmann::json();
  j["repeats"] = a.repeats;
  j["notes"] = a.notes;
  // States the units the numbers above are already in. It has to be changed together with any
  // conversion in this function.
  j["units"] = {{"radius", "Angstrom"}, {"rate", "1/s"}, {"mu2", "1/s^2"},
                {"diffusion", "m^2/s"}, {"kD", "mL/g"},  {"concentration", "g/mL"}};
  return j;
}

std::string CorrelationsText(const std::vector<dls::DlsInput>& inputs) {
  if (inputs.empty()) return "";
  // The summaries are matched to the inputs by position, one for each, in the same order; the loop
  // relies on that when it reads both with one index.
  const std::vector<batch::CorrelationSummary> summaries = batch::SummariseCorrelations(inputs);
  std::string out = "Correlation functions (" + std::to_string(inputs.size()) + "):\n";
  for (size_t i = 0; i < inputs.size(); ++i) {
    const dls::DlsInput& in = inputs[i];
    const batch::CorrelationSummary& c = summaries[i];
    out += "  " + in.file + (in.detector > 0 ? " detector " + std::to_string(in.detector) : "") +
           " at " + DlsFixed(in.angleDeg, "%g") + " deg: ";
    // Zero channels means that the input has no correlation function, and the lags and the
    // intercept are then not looked at. The intercept can be missing even where there are
    // channels.
    out += c.channels == 0
               ? std::string("no correlation function")
               : "lags " + dls::LagText(c.lagFirstS) + " to " + dls::LagText(c.lagLastS) + ", " +
                     std::to_string(c.channels) + " channels, intercept " +
                     (c.intercept ? dls::Num(*c.intercept, 3) : std::string("-"));
    out += "\n";
  }
  return out;
}

nlohmann::json CorrelationsJson(const std::vector<dls::DlsInput>& inputs) {
  const std::vector<batch::CorrelationSummary> summaries = batch::SummariseCorrelations(inputs);
  nlohmann::json all = nlohmann::json::array();
  for (size_t i = 0; i < inputs.size(); ++i) {
    const dls::DlsInput& in = inputs[i];
    const batch::CorrelationSummary& c = summaries[i];
    nlohmann::json j = {{"file", in.file}, {"detector", in.detector}, {"angle", in.angleDeg}};
    // Without channels these keys are absent, not null; the file, detector and angle stay, so an
    // entry's position still matches that of its input.
    if (c.channels > 0) {
      j["lagFirstS"] = c.lagFirstS;
      j["lagLastS"] = c.lagLastS;
      j["channels"] = c.channels;
      j["intercept"] = c.intercept ? nlohmann::json(*c.intercept) : nlohmann::json();
    }
    all.push_back(std::move(j));
  }
  return all;
}

}  // namespace vorlane::cli
