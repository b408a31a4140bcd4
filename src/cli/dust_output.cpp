/*
 * Renders one list of dust suggestions in two independent ways, as JSON values for programs and as
 * indented text for people, keeping the order of the list in both.
 */
#include "cli/dust_output.h"

#include <cmath>

#include "text/number_text.h"

namespace vorlane::cli {

nlohmann::json DustJson(const std::vector<fit::DustSuggestion>& dust) {
  // Starting from an explicit array makes an empty list print as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const fit::DustSuggestion& d : dust) {
    list.push_back({{"conc", d.conc},
                    {"angle", d.angle},
                    {"view", fit::DustViewKey(d.view)},
                    {"sigmas", d.sigmas}});
  }
  return list;
}

std::string DustText(const std::vector<fit::DustSuggestion>& dust, bool deleted, double sigmas) {
  const std::string rule = "(more than " + text::DisplayForm(sigmas) + " robust SDs)";
  // With nothing found, deleted has no bearing on the text.
  if (dust.empty()) return "Dust:    no reading looks like dust " + rule + "\n";
  std::string out = "Dust:    " + std::to_string(dust.size()) +
                    (dust.size() == 1 ? " reading looks" : " readings look") + " like dust " +
                    rule + (deleted ? ", deleted before the analysis:\n" : ", not deleted:\n");
  for (const fit::DustSuggestion& d : dust) {
    // One decimal is kept, so 12.34 becomes 123.4, then 123, then 12.3; the JSON list carries the
    // unrounded value.
    const double rounded = std::round(d.sigmas * 10) / 10;
    out += "  " + std::to_string(d.conc) + ":" + std::to_string(d.angle) + "  " + fit::DustPlace(d) +
           "  " + text::DisplayForm(rounded) + " robust SDs " + (d.tooHigh ? "above" : "below") +
           " the " + fit::DustViewKey(d.view) + " fit\n";
  }
  return out;
}

}  // namespace vorlane::cli
