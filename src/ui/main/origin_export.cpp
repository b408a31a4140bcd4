// The main window's Origin worksheet command: picks the file and the layout, then writes it.
#include <cctype>
#include <optional>

#include "io/origin_worksheet.h"
#include "state/errors.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {

namespace {

std::string UpperCase(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

std::string WorksheetNameFor(const std::string& lastChosen, const std::string& dataFilePath) {
  const bool chosenBefore =
      !lastChosen.empty() && lastChosen.find_first_of("*?") == std::string::npos;
  if (chosenBefore || dataFilePath.empty() ||
      dataFilePath.find_first_of("*?") != std::string::npos) {
    return lastChosen;
  }
  // The data file's name and folder with the worksheet's extension: /data/PS900K.GAL -> PS900K.DAT.
  const std::string::size_type slash = dataFilePath.find_last_of('/');
  const std::string::size_type dot = dataFilePath.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? dataFilePath.substr(0, dot) : dataFilePath) + ".DAT";
}

void SLSMain::MakeOriginWorksheet() {
  SetInfo(
      "Make up names for Origin worksheet files, like 'OrgAng.DAT' and 'OrgConc.DAT' for angle "
      "or conc. dependence, respectively");

  FileDialogSpec request;
  request.title = "Make Origin Worksheet";
  // A worksheet is no raw data file: offering *.GAL here would invite replacing the measurement.
  request.filters = {"Origin data file (*.DAT)"};
  request.presetName = WorksheetNameFor(state_.originPattern, state_.dataFilePath);
  request.defaultExtension = "DAT";
  request.purpose = FilePurpose::Replace;
  const std::optional<std::string> chosen = dialogs_.ChooseFile(request);
  if (!chosen) return;
  state_.originPattern = *chosen;

  // Asked again until the answer is A or C; cancelling the box gives up the export.
  io::WorksheetLayout layout = io::WorksheetLayout::ByAngle;
  for (;;) {
    const std::optional<std::string> answer =
        dialogs_.Input("File=" + state_.originPattern +
                           ".  Enter A if you want Rayleigh vs. Angle or C for Rayleigh vs. Conc  ",
                       "Select Origin File Independent Variable--A or C", "A");
    if (!answer) return;
    const std::string choice = UpperCase(*answer);
    if (choice == "A") break;
    if (choice == "C") {
      layout = io::WorksheetLayout::ByConc;
      break;
    }
  }

  try {
    io::WriteOriginWorksheet(state_.originPattern, state_.data, layout);
  } catch (const FileWriteError& e) {
    dialogs_.Message(std::string("The worksheet was not written.\r") + e.what());
    return;
  }
  state_.data.standardName = UpperCase(state_.data.standardName);
}

}  // namespace vorlane::ui
