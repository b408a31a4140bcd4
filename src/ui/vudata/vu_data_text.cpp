#include "ui/vudata/vu_data_text.h"

#include <algorithm>

#include "text/number_text.h"

namespace vorlane::ui {

std::string VuDataText(const AppState& state) {
  using text::SignBlankForm;
  const DataSet& data = state.data;
  // Counts come from the file; never index past the arrays whatever they say.
  const int concs = std::clamp<int>(data.numConcs, 0, kConcExtent);
  const int lastAngle = LastAngle(data);

  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  line(state.dataFilePath);
  line("Number of angles:  " + SignBlankForm(data.numAngles));
  line("Number of concentrations, including solvent:  " + SignBlankForm(data.numConcs));
  line("A negative intensity indicates you 'deleted' that point.");
  line("");
  for (int c = 0; c < concs; ++c) {
    line(SignBlankForm(data.conc[c]) + " g/mL");
    for (int a = 1; a <= lastAngle; ++a) {
      line("Angle: " + SignBlankForm(data.angleDeg[a]) +
           " Intensity:  " + SignBlankForm(data.intensity[c][a]));
    }
  }
  return out;
}

std::string VuDataCaption(const AppState& state) {
  return state.dataFilePath + ":  A negative value indicates 'deleted' point.";
}

}  // namespace vorlane::ui
