#include "cli/report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fit/concentration_fit.h"
#include "fit/uncertainty.h"
#include "io/raw_data_reader.h"
#include "text/number_text.h"

namespace vorlane::cli {

namespace {

using text::DisplayForm;

int NumConcs(const DataSet& d) {
  return std::clamp<int>(d.numConcs, 0, kConcExtent);
}
int NumAngles(const DataSet& d) {
  return std::clamp<int>(d.numAngles, 0, kAngleExtent - 1);
}

std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string MethodLine(const AppState& s, const fit::BatchOptions& o) {
  if (o.method == fit::AngularMethod::Debye) {
    const fit::DebyeGrid& g = o.grid;
    return "Debye grid, Rg " + DisplayForm(g.smallRg) + " to " + DisplayForm(g.largeRg) + " step " +
           DisplayForm(g.rgStep) + " Angstrom, R(q=0) band +/-" + DisplayForm(g.intBand) + "%";
  }
  const int first = o.firstAngle.value_or(1);
  const int last = o.lastAngle.value_or(s.data.numAngles);
  return "Guinier, order " + std::to_string(o.guinierOrder) + ", angles " + std::to_string(first) +
         " to " + std::to_string(last);
}

std::string Where(const fit::BatchMessage& m, const std::string& method) {
  using Step = fit::BatchMessage::Step;
  switch (m.step) {
    case Step::Angular:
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
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

template <typename Array>
nlohmann::json Row(const Array& values, int from, int to) {
  nlohmann::json row = nlohmann::json::array();
  for (int i = from; i <= to; ++i) row.push_back(values[i]);
  return row;
}

template <typename Table>
nlohmann::json Rows(const Table& table, int numConcs, int numAngles) {
  nlohmann::json rows = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) rows.push_back(Row(table[c], 1, numAngles));
  return rows;
}

}  // namespace

std::string ReadableReport(const AppState& s, const fit::BatchOutcome& outcome,
                           const RunDescription& run) {
  const DataSet& d = s.data;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };

  line("File:    " + run.filePath + "  (" + std::to_string(d.numAngles) + " angles, " +
       std::to_string(std::max(d.numConcs - 1, 0)) + " solutions)");
  line("Method:  " + MethodLine(s, run.options));
  if (const std::string setAside = io::ExcludedReadingsText(d); !setAside.empty()) {
    line("         " + setAside);
  }
  line("");
  constexpr size_t kWidth = 16;
  line("  " + Padded("c (g/mL)", kWidth) + Padded("Rg,app (Angstrom)", kWidth + 4) + "c/R(q=0)");
  for (int c = 1; c < NumConcs(d); ++c) {
    const std::optional<double> atZero = fit::COverRAtZeroAngle(d, s.rq0, c);
    const std::string cOverR = atZero ? DisplayForm(static_cast<float>(*atZero)) : "-";
    line("  " + Padded(DisplayForm(d.conc[c]), kWidth) +
         Padded(DisplayForm(s.rgApp[c]), kWidth + 4) + cOverR);
  }
  line("  " + Padded("0", kWidth) + Padded(DisplayForm(s.rgZero), kWidth + 4) +
       DisplayForm(s.cOverRZero) + "   (extrapolated)");
  for (int c = 1; c < NumConcs(d); ++c) {
    if (!(s.rgApp[c] > 0)) {
      line("  Concentration " + std::to_string(c) + " has no Rg,app and is left out of Rg vs c" +
           (s.rgAppReason[c].empty() ? "." : ": " + OneLine(s.rgAppReason[c]) + "."));
    }
    const std::string edge =
        run.options.method == fit::AngularMethod::Debye
            ? fit::GridEdgeAdvice(outcome.gridEdge[c], s.rgApp[c], run.options.grid)
            : std::string();
    if (!edge.empty()) line("  Concentration " + std::to_string(c) + ": " + edge);
  }
  line("");
  const fit::TwoStepUncertainties u =
      fit::ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder, run.options.dnDcErr);
  const auto err = [](const std::optional<double>& v) {
    return v ? "   +- " + DisplayForm(static_cast<float>(*v)) : std::string("   +- n/a");
  };
  line("Rg = " + DisplayForm(s.rgZero) + " Angstrom");
  line("     standard error" + err(u.rgZeroErr));
  if (run.options.dnDc) {
    line("Mw = " + DisplayForm(s.mw) + " g/mol   (dn/dc " + DisplayForm(s.dnDc) + " mL/g)");
    line("     standard error" + err(u.mwErr) +
         (u.dnDcIncluded ? "   (with the dn/dc error)" : "   (without the dn/dc error)"));
    line("A2 = " + DisplayForm(s.a2) + " mL mol g^-2");
    line("     standard error" + err(u.a2Err));
  }
  const fit::GlobalZimmFit g =
      fit::FitGlobalZimm(d, run.options.dnDc ? s.opticalK : 0, s.dnDc, run.options.dnDcErr);
  line("");
  line("Global Zimm fit over " + std::to_string(g.nPoints) + " live points (cross-check):");
  const auto value = [&err](const std::optional<double>& v, const std::optional<double>& e,
                            const char* unit) {
    return v ? DisplayForm(static_cast<float>(*v)) + unit + err(e) : std::string("-");
  };
  line("  Rg = " + value(g.rg, g.rgErr, " Angstrom"));
  if (run.options.dnDc) {
    line("  Mw = " + value(g.mw, g.mwErr, " g/mol"));
    line("  A2 = " + value(g.a2, g.a2Err, " mL mol g^-2"));
  }
  if (!g.message.empty()) line("  " + g.message);
  if (!outcome.messages.empty()) {
    line("");
    line("Messages:");
    for (const fit::BatchMessage& m : outcome.messages) {
      line("  " + Where(m, s.fitMethod) + ": " + OneLine(m.text));
    }
  }
  return out;
}

std::string JsonReport(const AppState& s, const fit::BatchOutcome& outcome,
                       const RunDescription& run) {
  const DataSet& d = s.data;
  const int numConcs = NumConcs(d);
  const int numAngles = NumAngles(d);
  nlohmann::json j;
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
  j["rgApp"] = Row(s.rgApp, 0, numConcs - 1);
  j["rq0"] = Row(s.rq0, 0, numConcs - 1);
  // c/R at zero angle as the c/R(q=0) vs c fit takes it, refractive-index correction included.
  nlohmann::json cOverRq0 = nlohmann::json::array();
  nlohmann::json reasons = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    const std::optional<double> v = c >= 1 ? fit::COverRAtZeroAngle(d, s.rq0, c) : std::nullopt;
    const std::optional<float> shown = v ? text::ToFloat(*v) : std::nullopt;
    cOverRq0.push_back(shown ? nlohmann::json(*shown) : nlohmann::json());
    const bool noRadius = c >= 1 && !(s.rgApp[c] > 0);
    reasons.push_back(noRadius ? nlohmann::json(s.rgAppReason[c]) : nlohmann::json());
  }
  j["cOverRq0"] = cOverRq0;
  // Readings the reader set aside (equal to the solvent's): [concentration, angle] as in the file.
  nlohmann::json excluded = nlohmann::json::array();
  for (const auto& [c, a] : io::ExcludedReadings(d)) excluded.push_back({c, a});
  j["excludedReadings"] = excluded;
  j["rgAppReason"] = reasons;
  if (run.options.method == fit::AngularMethod::Debye) {
    // Per concentration, the borders of the grid its best point lies on (empty when inside).
    nlohmann::json edges = nlohmann::json::array();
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
  } else {
    j["gridEdge"] = nullptr;
  }
  j["rgZero"] = s.rgZero;
  j["cOverRZero"] = s.cOverRZero;
  j["cOverRSlope"] = s.cOverRSlope;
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
  const auto orNull = [](const std::optional<double>& v) -> nlohmann::json {
    if (v) return *v;
    return nullptr;
  };
  nlohmann::json rgAppErr = nlohmann::json::array();
  for (int c = 0; c < numConcs; ++c) {
    rgAppErr.push_back(s.rgAppErr[c] > 0 ? nlohmann::json(s.rgAppErr[c]) : nlohmann::json());
  }
  j["rgAppErr"] = rgAppErr;
  j["rgZeroErr"] = orNull(u.rgZeroErr);
  j["cOverRZeroErr"] = orNull(u.cOverRZeroErr);
  j["cOverRSlopeErr"] = orNull(u.cOverRSlopeErr);
  j["mwErr"] = run.options.dnDc ? orNull(u.mwErr) : nlohmann::json();
  j["a2Err"] = run.options.dnDc ? orNull(u.a2Err) : nlohmann::json();
  j["dnDcErr"] = run.options.dnDcErr;

  const fit::GlobalZimmFit g =
      fit::FitGlobalZimm(d, run.options.dnDc ? s.opticalK : 0, s.dnDc, run.options.dnDcErr);
  nlohmann::json global;
  global["nPoints"] = g.nPoints;
  global["alpha"] = g.fitted ? nlohmann::json(g.alpha) : nlohmann::json();
  global["beta"] = g.fitted ? nlohmann::json(g.beta) : nlohmann::json();
  global["gamma"] = g.fitted ? nlohmann::json(g.gamma) : nlohmann::json();
  global["mw"] = orNull(g.mw);
  global["rg"] = orNull(g.rg);
  global["a2"] = orNull(g.a2);
  global["mwErr"] = orNull(g.mwErr);
  global["rgErr"] = orNull(g.rgErr);
  global["a2Err"] = orNull(g.a2Err);
  global["message"] = g.message;
  j["globalZimm"] = global;

  j["messages"] = fit::MessageTexts(outcome);
  // Texts from the file need not be UTF-8; a bad byte becomes U+FFFD instead of failing.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vorlane::cli
