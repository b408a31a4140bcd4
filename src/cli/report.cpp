/*
 * Turns a finished analysis, or a comparison of methods, into either a text summary or one line of
 * JSON. The state, the outcome and the run description come in as const and must already be
 * filled: the angular fits and extrapolations are only read here, while the standard errors and
 * the global Zimm cross-check are computed as the report is built. Small helpers decide what was
 * fitted, over which angles and at which order, and the text and JSON writers share them so that
 * both forms agree. Index 0 of the concentration arrays is not a solution and angles count from 1,
 * which sets the bounds of the loops.
 */
#include "cli/report.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "fit/concentration_fit.h"
#include "fit/formalism_fit.h"
#include "fit/results.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "text/number_text.h"
#include "text/value_with_error.h"

namespace vorlane::cli {

namespace {

using text::DisplayForm;

// The counts come from the data set, so they are clamped before they bound a loop over the
// fixed-size arrays. A negative count gives 0 and thus empty rows.
int NumConcs(const DataSet& d) {
  return std::clamp<int>(d.numConcs, 0, kConcExtent);
}
// The limit is one less than the extent because angles are indexed from 1: the last valid index is
// kAngleExtent - 1, and loops here run up to and including this value.
int NumAngles(const DataSet& d) {
  return std::clamp<int>(d.numAngles, 0, kAngleExtent - 1);
}

// Characters on screen, not bytes: "±" and the superscripts are several bytes of UTF-8.
size_t Columns(const std::string& s) {
  // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so counting the
  // bytes that do not match counts characters. "±" is C2 B1: C2 counts, B1 does not, giving 1.
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// Text already as wide as the column is returned whole, never cut, and then no blank separates it
// from the next cell; the widths passed in must leave room.
std::string Padded(std::string s, size_t width) {
  const size_t columns = Columns(s);
  if (columns < width) s.append(width - columns, ' ');
  return s;
}

// "guinier", "zimm", "berry", "debye", as --method takes them.
std::string MethodKey(fit::AngularMethod method) {
  std::string key = fit::MethodName(method);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return key;
}

std::string GridText(const fit::DebyeGrid& g) {
  return "Debye grid, Rg " + DisplayForm(g.smallRg) + " to " + DisplayForm(g.largeRg) + " step " +
         DisplayForm(g.rgStep) + " Angstrom, R(q=0) band +/-" + DisplayForm(g.intBand) + "%";
}

// The order of every solution's angular polynomial; std::nullopt when a session fitted its
// solutions at different orders.
std::optional<int16_t> CommonOrder(const fit::BatchOptions& o) {
  // Without per-concentration ranges one order applies to all solutions. With them, solutions
  // lacking a range are skipped: orders 2, none, 2 give 2; orders 1 and 2 give nullopt.
  if (!o.perConc) return o.guinierOrder;
  std::optional<int16_t> order;
  for (const std::optional<fit::ConcRange>& range : o.concRange) {
    if (!range) continue;
    if (order && *order != range->order) return std::nullopt;
    order = range->order;
  }
  // No range at all ends here too and yields guinierOrder, so nullopt always means mixed orders.
  // Callers that must tell "nothing fitted" apart ask FitsNothing first.
  return order.value_or(o.guinierOrder);
}

// A session saved before any concentration was extrapolated.
bool FitsNothing(const fit::BatchOptions& o) {
  return o.perConc && std::none_of(o.concRange.begin(), o.concRange.end(),
                                   [](const auto& range) { return range.has_value(); });
}

// Each solution's own range is shown in the table: chosen from the data, or a session's.
bool RangePerConc(const fit::BatchOptions& o) {
  // The Debye grid has no angle range of its own to show, so it is excluded even when the ranges
  // would otherwise differ between solutions.
  return o.method != fit::AngularMethod::Debye && (o.autoRange || o.perConc);
}

std::string MethodLine(const AppState& s, const fit::BatchOptions& o) {
  // The order of the tests matters: a session without any range would otherwise be described by a
  // method and an order that were never applied, and the Debye grid has neither order nor angle
  // range to report.
  if (FitsNothing(o)) return "none: no concentration is extrapolated to zero angle";
  if (o.method == fit::AngularMethod::Debye) return GridText(o.grid);
  const std::optional<int16_t> order = CommonOrder(o);
  const std::string head = std::string(fit::MethodName(o.method)) +
                           (order ? ", order " + std::to_string(*order) : std::string());
  // Tested before autoRange, so ranges set per concentration win when both are set. With mixed
  // orders the head carries no order and the ending "and order" says so instead.
  if (o.perConc) {
    return head + ", each concentration over its own angles" + (order ? "" : " and order");
  }
  if (o.autoRange) {
    // The q Rg limit depends on both the formalism and the order, so it is asked for here rather
    // than written as a constant.
    return head + ", angles chosen from the data: from the first up to q Rg " +
           DisplayForm(fit::QRgLimit(fit::FormalismOf(o.method), o.guinierOrder)) +
           " for each concentration";
  }
  // A bound that was not given stands for the end of the data: with 18 angles and only a first
  // angle of 3, the line reads "angles 3 to 18".
  const int first = o.firstAngle.value_or(1);
  const int last = o.lastAngle.value_or(s.data.numAngles);
  return head + ", angles " + std::to_string(first) + " to " + std::to_string(last);
}

// The angle range a solution's angular fit used; none for the Debye grid, which takes every
// live angle, or where the fit gave no R(q=0).
std::optional<std::pair<int, int>> AnglesUsed(const AppState& s, const fit::BatchOptions& o,
                                              int conc) {
  // An rq0 of exactly 0 is the mark for a fit that gave no value; the stored angle bounds are then
  // not reported. The test on conc comes before the array is read, so an index below 1 never
  // reaches it.
  if (o.method == fit::AngularMethod::Debye || conc < 1 || s.rq0[conc] == 0) return std::nullopt;
  return std::pair<int, int>{s.guinierLow[conc], s.guinierHigh[conc]};
}

// Why a solution has no Rg,app: its fit's reason, or a session that leaves it unfitted.
std::string NoRadiusReason(const AppState& s, const fit::BatchOptions& o, int conc) {
  // The session's choice is checked first, since a solution it leaves out had no fit whose reason
  // could be quoted.
  if (o.perConc && !o.concRange[conc]) return "the session does not fit it";
  return s.rgAppReason[conc];
}

// Names the stage a message belongs to. The caller passes the method name because the comparison
// has a different one for each row.
std::string Where(const fit::BatchMessage& m, const std::string& method) {
  using Step = fit::BatchMessage::Step;
  switch (m.step) {
    case Step::Angular:
      // Concentration 0 marks a message about the angular step as a whole, so no number is
      // printed.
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
std::string OneLine(std::string text) {
  // Each character is replaced by one blank, so a CR LF pair becomes two blanks and the length
  // stays the same.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

template <typename Array>
nlohmann::json Row(const Array& values, int from, int to) {
  // Starts as an explicit array so that an empty range prints as [] and not null. Both bounds are
  // included; with no concentrations the callers pass 0 to -1 and the loop does not run.
  nlohmann::json row = nlohmann::json::array();
  for (int i = from; i <= to; ++i) row.push_back(values[i]);
  return row;
}

template <typename Table>
nlohmann::json Rows(const Table& table, int numConcs, int numAngles) {
  nlohmann::json rows = nlohmann::json::array();
  // The outer index keeps concentration 0, while angles start at 1, so element [2][0] of the
  // output is concentration 2 at angle 1.
  for (int c = 0; c < numConcs; ++c) rows.push_back(Row(table[c], 1, numAngles));
  return rows;
}

nlohmann::json OrNull(const std::optional<double>& v) {
  if (v) return *v;
  return nullptr;
}

// The second line of a result: the value and its standard error rounded together, as quoted.
std::string QuotedLine(double value, const std::optional<double>& e, const std::string& unit) {
  // The value is rounded to suit its error, so this line can show fewer digits than the one above
  // it. Without an error the note in brackets says so, which keeps a bare value from being read as
  // exact.
  return "     = " + text::ValueWithError(value, e) + unit + "   (standard error" +
         (e ? ")" : " not available)");
}

// The data set as read and screened, whatever the analysis.
nlohmann::json DataSetJson(const DataSet& d) {
  const int numConcs = NumConcs(d);
  const int numAngles = NumAngles(d);
  nlohmann::json j;
  // The counts are written as stored, while the arrays below are cut to the clamped counts.
  j["numAngles"] = d.numAngles;
  j["numConcs"] = d.numConcs;
  j["standardName"] = d.standardName;
  j["standardRayleigh"] = d.standardRayleigh;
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
  // The braces make a two-number array of each pair, so the list reads [[2, 5], [3, 1]].
  for (const auto& [c, a] : io::ExcludedReadings(d)) excluded.push_back({c, a});
  j["excludedReadings"] = excluded;
  return j;
}

// The global Zimm fit depends on the data and dn/dc alone; opticalK is 0 without dn/dc.
fit::GlobalZimmFit GlobalZimm(const DataSet& d, float opticalK, const fit::BatchOptions& o) {
  // K is withheld when dn/dc is absent, whatever the caller passes, so a K left in the state from
  // elsewhere cannot enter the fit.
  return fit::FitGlobalZimm(d, o.dnDc ? opticalK : 0, o.dnDc.value_or(0), o.dnDcErr);
}

// K as the results would form it from dn/dc; 0 without dn/dc or where it cannot be formed.
float OpticalK(const DataSet& d, const fit::BatchOptions& o) {
  if (!o.dnDc) return 0;
  // Only opticalK is taken from the result; the last two arguments are passed as 0 and the other
  // fields are ignored. The comparison uses this, whereas the single-method reports take K from
  // the state.
  return fit::ComputeResults(d.solventRI, *o.dnDc, d.wavelength, 0, 0).opticalK;
}

nlohmann::json GlobalZimmJson(const fit::GlobalZimmFit& g) {
  nlohmann::json global;
  global["nPoints"] = g.nPoints;
  // The three coefficients are plain numbers, so the fitted flag decides whether they mean
  // anything; without it they are written as null. The quantities below carry their own absence
  // and may be null even after a successful fit.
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
  // A missing value prints as "-" without its unit; a value without an error is still printed.
  const auto value = [](const std::optional<double>& v, const std::optional<double>& e,
                        const char* unit) {
    return v ? text::ValueWithError(*v, e) + unit : std::string("-");
  };
  out += "  Rg = " + value(g.rg, g.rgErr, " Angstrom") + "\n";
  // Mw and A2 need K, so without dn/dc their lines are left out rather than shown as "-".
  if (withDnDc) {
    out += "  Mw = " + value(g.mw, g.mwErr, " g/mol") + "\n";
    out += "  A2 = " + value(g.a2, g.a2Err, " mL mol g^-2") + "\n";
  }
  if (!g.message.empty()) out += "  " + g.message + "\n";
  return out;
}

std::string FileLine(const DataSet& d, const std::string& path) {
  // Concentration 0 is not counted as a solution: 5 concentrations read as "4 solutions". The max
  // keeps an empty data set from showing -1.
  return "File:    " + path + "  (" + std::to_string(d.numAngles) + " angles, " +
         std::to_string(std::max(d.numConcs - 1, 0)) + " solutions)";
}

// Columns padded to their widest cell and two blanks; the last column is not padded.
std::string Table(const std::vector<std::vector<std::string>>& rows, const std::string& indent) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; the list of widths only grows, and new entries start at 0. All
    // widths must be known before the first line is written, hence the two passes.
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Columns(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line = indent;
    for (size_t i = 0; i < row.size(); ++i) {
      // "Last" means the last cell of this row, which keeps blanks off the line's end. If the
      // widest cell of a column has 6 characters, a cell of 4 gets 4 blanks.
      line += i + 1 < row.size() ? Padded(row[i], widths[i] + 2) : row[i];
    }
    out += line + "\n";
  }
  return out;
}

// A row's value with its standard error, or "-" where the row has none.
std::string ValueCell(bool present, float value, const std::optional<double>& err) {
  // The flag is needed because value is a plain float and cannot itself say that nothing was
  // computed.
  if (!present) return "-";
  return text::ValueWithError(value, err);
}

std::string ReplayVerdict(const ReplayCheck& replay) {
  // The verdict rests on the list of differing names alone: an empty list is what counts as
  // agreement, here and in the JSON field matchesRecorded.
  if (replay.differences.empty()) return "the results equal the recorded ones bit for bit.";
  std::string list;
  for (const std::string& name : replay.differences) list += (list.empty() ? "" : ", ") + name;
  return "these differ from the recorded results: " + list;
}

nlohmann::json RowAngles(const fit::ComparisonRow& row, int numConcs) {
  nlohmann::json angles = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // A first angle of 0 means the solution was not fitted. Null is pushed rather than skipped so
    // that position c in the list stays concentration c.
    if (c >= 1 && row.firstAngle[c] > 0) {
      angles.push_back({row.firstAngle[c], row.lastAngle[c]});
    } else {
      angles.push_back(nullptr);
    }
  }
  return angles;
}

}  // namespace

std::string ReadableReport(const AppState& s, const fit::BatchOutcome& outcome,
                           const RunDescription& run) {
  const DataSet& d = s.data;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line(FileLine(d, run.filePath));
  line("Method:  " + MethodLine(s, run.options));
  if (const std::string setAside = io::ExcludedReadingsText(d); !setAside.empty()) {
    line("         " + setAside);
  }
  line("");
  // Ranges chosen from the data or by a session differ between the concentrations: a column
  // shows each (with its order where the orders differ too).
  const bool ranges = RangePerConc(run.options);
  // An empty common order means the orders differ, and only then is the order repeated in each
  // row.
  const bool orders = !CommonOrder(run.options);
  constexpr size_t kWidth = 16;
  // The widths here must match those of the rows below and of the extrapolated line. The Rg column
  // is 4 wider because its heading has 17 characters, more than kWidth. The last column is left
  // unpadded.
  line("  " + Padded("c (g/mL)", kWidth) + Padded("Rg,app (Angstrom)", kWidth + 4) +
       (ranges ? Padded("c/R(q=0)", kWidth) + "Angles" : "c/R(q=0)"));
  for (int c = 1; c < NumConcs(d); ++c) {
    // The optional covers solutions without a usable R(q=0), which print "-" instead of a number.
    const std::optional<double> atZero = fit::COverRAtZeroAngle(d, s.rq0, c);
    const std::string cOverR = atZero ? DisplayForm(static_cast<float>(*atZero)) : "-";
    std::string angles;
    if (ranges) {
      const auto used = AnglesUsed(s, run.options, c);
      angles = used ? std::to_string(used->first) + " to " + std::to_string(used->second) : "-";
      // The range is tested before its order is read, since a solution without one has nothing to
      // dereference.
      if (used && orders && run.options.concRange[c]) {
        angles += ", order " + std::to_string(run.options.concRange[c]->order);
      }
    }
    line("  " + Padded(DisplayForm(d.conc[c]), kWidth) +
         Padded(DisplayForm(s.rgApp[c]), kWidth + 4) +
         (ranges ? Padded(cOverR, kWidth) + angles : cOverR));
  }
  line("  " + Padded("0", kWidth) + Padded(DisplayForm(s.rgZero), kWidth + 4) +
       DisplayForm(s.cOverRZero) + "   (extrapolated)");
  for (int c = 1; c < NumConcs(d); ++c) {
    // Written as a negated comparison so that NaN is caught along with 0 and negative values;
    // "rgApp <= 0" would let NaN through.
    if (!(s.rgApp[c] > 0)) {
      const std::string why = NoRadiusReason(s, run.options, c);
      line("  Concentration " + std::to_string(c) + " has no Rg,app and is left out of Rg vs c" +
           (why.empty() ? "." : ": " + OneLine(why) + "."));
    }
    // Only the Debye method searches a grid, so for the others the advice stays empty and no line
    // is printed.
    const std::string edge =
        run.options.method == fit::AngularMethod::Debye
            ? fit::GridEdgeAdvice(outcome.gridEdge[c], s.rgApp[c], run.options.grid)
            : std::string();
    if (!edge.empty()) line("  Concentration " + std::to_string(c) + ": " + edge);
  }
  line("");
  // The orders passed are those stored in the state for the two extrapolations, so the errors
  // belong to the fits whose values are printed beside them.
  const fit::TwoStepUncertainties u =
      fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder, run.options.dnDcErr);
  line("Rg = " + DisplayForm(s.rgZero) + " Angstrom");
  line(QuotedLine(s.rgZero, u.rgZeroErr, " Angstrom"));
  if (run.options.dnDc) {
    line("Mw = " + DisplayForm(s.mw) + " g/mol   (dn/dc " + DisplayForm(s.dnDc) + " mL/g)");
    // The closing note tells whether the error of dn/dc went into the Mw error, as the two cases
    // give figures that cannot be compared directly.
    line(QuotedLine(s.mw, u.mwErr, " g/mol") +
         (u.dnDcIncluded ? "   (with the dn/dc error)" : "   (without the dn/dc error)"));
    line("A2 = " + DisplayForm(s.a2) + " mL mol g^-2");
    line(QuotedLine(s.a2, u.a2Err, " mL mol g^-2"));
  }
  line("");
  out += GlobalZimmLines(GlobalZimm(d, s.opticalK, run.options), run.options.dnDc.has_value());
  if (!outcome.messages.empty()) {
    line("");
    line("Messages:");
    for (const fit::BatchMessage& m : outcome.messages) {
      line("  " + Where(m, s.fitMethod) + ": " + OneLine(m.text));
    }
  }
  if (run.replay) {
    line("");
    line("Replayed session " + run.replay->sessionPath + ": " + ReplayVerdict(*run.replay));
  }
  return out;
}

std::string JsonReport(const AppState& s, const fit::BatchOutcome& outcome,
                       const RunDescription& run) {
  const DataSet& d = s.data;
  const int numConcs = NumConcs(d);
  // Fields are added to the data set's object by key. The default nlohmann object sorts its keys,
  // so the order of these assignments does not show in the output, but a repeated key would
  // overwrite the earlier value.
  nlohmann::json j = DataSetJson(d);
  const std::optional<int16_t> order = CommonOrder(run.options);
  // Checked first because CommonOrder falls back to guinierOrder when no range exists and would
  // report an order nobody fitted.
  if (FitsNothing(run.options)) {
    j["method"] = nullptr;
    j["order"] = nullptr;
  } else if (run.options.method == fit::AngularMethod::Debye) {
    j["method"] = MethodKey(run.options.method);
    // The grid has no polynomial order, so 0 stands for it; null is kept for a session with mixed
    // orders or without any fit.
    j["order"] = 0;
  } else {
    j["method"] = MethodKey(run.options.method);
    j["order"] = order ? nlohmann::json(*order) : nlohmann::json();
  }
  j["rgApp"] = Row(s.rgApp, 0, numConcs - 1);
  j["rq0"] = Row(s.rq0, 0, numConcs - 1);
  // c/R at zero angle as the c/R(q=0) vs c fit takes it, refractive-index correction included.
  nlohmann::json cOverRq0 = nlohmann::json::array();
  nlohmann::json reasons = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // Index 0 gets null without calling the function, which keeps this list aligned with conc,
    // rgApp and rq0.
    const std::optional<double> v = c >= 1 ? fit::COverRAtZeroAngle(d, s.rq0, c) : std::nullopt;
    // The value is narrowed to float like the other numbers of the report; where ToFloat gives
    // nothing, null is written.
    const std::optional<float> shown = v ? text::ToFloat(*v) : std::nullopt;
    cOverRq0.push_back(shown ? nlohmann::json(*shown) : nlohmann::json());
    // The same test as in the text report, so both forms name the same solutions as left out.
    const bool noRadius = c >= 1 && !(s.rgApp[c] > 0);
    reasons.push_back(noRadius ? nlohmann::json(NoRadiusReason(s, run.options, c))
                               : nlohmann::json());
  }
  j["cOverRq0"] = cOverRq0;
  j["rgAppReason"] = reasons;
  if (run.options.method == fit::AngularMethod::Debye) {
    // Per concentration, the borders of the grid its best point lies on (empty when inside).
    nlohmann::json edges = nlohmann::json::array();
    // A best point in a corner of the grid gives two names, such as ["rgLow", "bandHigh"]. Index 0
    // has an entry too, to keep the positions.
    for (int c = 0; c < numConcs; ++c) {
      const fit::DebyeGridEdge& e = outcome.gridEdge[c];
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
      const auto used = AnglesUsed(s, run.options, c);
      angles.push_back(used ? nlohmann::json({used->first, used->second}) : nlohmann::json());
    }
    j["angles"] = angles;
  }
  j["rgZero"] = s.rgZero;
  j["cOverRZero"] = s.cOverRZero;
  j["cOverRSlope"] = s.cOverRSlope;
  // Without dn/dc the keys stay and hold null, so a reader finds the same fields in every report
  // and cannot take a stored number for a result.
  if (run.options.dnDc) {
    j["opticalK"] = s.opticalK;
    j["mw"] = s.mw;
    j["a2"] = s.a2;
  } else {
    j["opticalK"] = nullptr;
    j["mw"] = nullptr;
    j["a2"] = nullptr;
  }
  // Standard errors of the unweighted fits; null where a fit has no spare points.
  const fit::TwoStepUncertainties u =
      fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder, run.options.dnDcErr);
  nlohmann::json rgAppErr = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    // The state keeps these errors as plain numbers; one that is not above 0 means there is none,
    // and null keeps it from being read as a perfect fit.
    rgAppErr.push_back(s.rgAppErr[c] > 0 ? nlohmann::json(s.rgAppErr[c]) : nlohmann::json());
  }
  j["rgAppErr"] = rgAppErr;
  j["rgZeroErr"] = OrNull(u.rgZeroErr);
  j["cOverRZeroErr"] = OrNull(u.cOverRZeroErr);
  j["cOverRSlopeErr"] = OrNull(u.cOverRSlopeErr);
  j["mwErr"] = run.options.dnDc ? OrNull(u.mwErr) : nlohmann::json();
  j["a2Err"] = run.options.dnDc ? OrNull(u.a2Err) : nlohmann::json();
  j["dnDcErr"] = run.options.dnDcErr;
  j["globalZimm"] = GlobalZimmJson(GlobalZimm(d, s.opticalK, run.options));
  j["messages"] = fit::MessageTexts(outcome);
  if (run.replay) {
    // The key is present only for a replay, unlike the fields above, which turn to null when they
    // do not apply.
    j["session"] = {{"path", run.replay->sessionPath},
                    {"dataFile", run.filePath},
                    {"matchesRecorded", run.replay->differences.empty()},
                    {"differences", run.replay->differences}};
  }
  // Texts from the file need not be UTF-8; a bad byte becomes U+FFFD instead of failing.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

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
  line("         Rg and c/R(q=0) vs c of first order" +
       (o.dnDc ? ", dn/dc " + DisplayForm(*o.dnDc) + " mL/g" : std::string()));
  if (const std::string setAside = io::ExcludedReadingsText(d); !setAside.empty()) {
    line("         " + setAside);
  }
  line("");
  // The first row holds the headings, so they take part in the column widths. The unnamed first
  // column holds the mark of the recommended method.
  std::vector<std::vector<std::string>> table = {
      {"", "Method", "Rg (Angstrom)", "Mw (g/mol)", "A2 (mL mol g^-2)", "q Rg max", "Points"}};
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const fit::ComparisonRow& row = comparison.rows[i];
    // A negative recommended index means none; it equals no row number, so no row is marked. The
    // cast to int keeps the comparison signed.
    const bool recommended = static_cast<int>(i) == comparison.recommended;
    table.push_back({recommended ? "*" : "", fit::RowName(row),
                     ValueCell(row.rgFitted, row.rgZero, row.rgZeroErr),
                     ValueCell(row.resultsComputed, row.mw, row.mwErr),
                     ValueCell(row.resultsComputed, row.a2, row.a2Err),
                     row.qRgMax > 0 ? DisplayForm(static_cast<float>(row.qRgMax)) : "-",
                     std::to_string(row.nPoints)});
  }
  out += Table(table, "  ");
  line("");
  const std::string name =
      comparison.recommended >= 0
          ? fit::RowName(comparison.rows[static_cast<size_t>(comparison.recommended)])
          : std::string("none");
  line("Recommended: " + name + ": " + OneLine(comparison.reason));
  line("");
  // K is formed from the data and dn/dc here, because the comparison's rows each have their own
  // results and the state's K is not used.
  out += GlobalZimmLines(GlobalZimm(d, OpticalK(d, o), o), o.dnDc.has_value());
  bool heading = false;
  for (const fit::ComparisonRow& row : comparison.rows) {
    for (const fit::BatchMessage& m : row.messages) {
      // The heading waits for the first message, so a comparison without messages ends after the
      // Zimm lines.
      if (!heading) {
        line("");
        line("Messages:");
        heading = true;
      }
      line("  " + fit::RowName(row) + ": " + Where(m, fit::MethodName(row.method)) + ": " +
           OneLine(m.text));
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
  // Computed once and used for both the field below and the global fit. Without dn/dc it is 0,
  // which the field reports as null.
  const float opticalK = OpticalK(d, o);
  j["opticalK"] = o.dnDc ? nlohmann::json(opticalK) : nlohmann::json();
  j["dnDcErr"] = o.dnDcErr;
  j["globalZimm"] = GlobalZimmJson(GlobalZimm(d, opticalK, o));
  // Turns a flag and a plain float into a number or null, the JSON counterpart of ValueCell.
  const auto floatOrNull = [](bool present, float v) {
    return present ? nlohmann::json(v) : nlohmann::json();
  };
  nlohmann::json rows = nlohmann::json::array();
  for (size_t i = 0; i < comparison.rows.size(); ++i) {
    const fit::ComparisonRow& row = comparison.rows[i];
    nlohmann::json r;
    r["method"] = MethodKey(row.method);
    r["order"] = row.order;
    r["angles"] = RowAngles(row, NumConcs(d));
    r["qRgMax"] = row.qRgMax > 0 ? nlohmann::json(row.qRgMax) : nlohmann::json();
    r["points"] = row.nPoints;
    // Rg has its own flag because it needs no dn/dc: a row can have an Rg while its Mw and A2 are
    // null.
    r["rgZero"] = floatOrNull(row.rgFitted, row.rgZero);
    r["rgZeroErr"] = OrNull(row.rgZeroErr);
    r["mw"] = floatOrNull(row.resultsComputed, row.mw);
    r["mwErr"] = OrNull(row.mwErr);
    r["a2"] = floatOrNull(row.resultsComputed, row.a2);
    r["a2Err"] = OrNull(row.a2Err);
    r["recommended"] = static_cast<int>(i) == comparison.recommended;
    std::vector<std::string> messages;
    // The texts go in unchanged; line breaks need no replacing here because JSON escapes them.
    for (const fit::BatchMessage& m : row.messages) messages.push_back(m.text);
    r["messages"] = messages;
    rows.push_back(r);
  }
  j["compare"] = rows;
  if (comparison.recommended >= 0) {
    const fit::ComparisonRow& best = comparison.rows[static_cast<size_t>(comparison.recommended)];
    // Each inner pair starts with a string, which is what makes nlohmann build an object from the
    // braces instead of an array.
    j["recommendation"] = {
        {"method", MethodKey(best.method)}, {"order", best.order}, {"reason", comparison.reason}};
  } else {
    j["recommendation"] = nullptr;
  }
  // An indent of -1 puts everything on one line. The replace handler matters because the default
  // one throws on invalid UTF-8, which a path or a name from the data file may contain.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vorlane::cli
