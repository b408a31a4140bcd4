// The main window's Open Measurement Set command: a folder of correlator files made into a set.
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <sstream>
#include <string_view>

#include "io/file_source.h"
#include "io/measurement.h"
#include "io/measurement_set.h"
#include "io/raw_data_reader.h"
#include "ui/common/measurement_set_dialog.h"
#include "ui/main/sls_main.h"

namespace vorlane::ui {

void SLSMain::OpenMeasurementSet() {
  FileDialogSpec request;
  request.title = "Open Measurement Set: Choose the Folder of Correlator Files";
  const QFileInfo data(QString::fromStdString(state_.dataFilePath));
  if (data.isFile()) request.presetName = data.absolutePath().toStdString();
  const std::optional<std::string> folder = dialogs_.ChooseFolder(request);
  if (!folder || folder->empty()) return;
  OpenMeasurementFolder(QString::fromStdString(*folder));
}

void SLSMain::OpenMeasurementFolder(const QString& folder) {
  const std::string path = QDir(folder).absolutePath().toStdString();
  // The correlator files are read once: to be grouped, and again from what was kept when the set
  // is read and hashed.
  auto disk = std::make_shared<io::FolderSource>(path);
  auto kept = std::make_shared<io::CachedSource>(
      *disk, [](std::string_view bytes) { return io::LooksLikeCorrelatorFile(bytes); });
  dialogs_.SetBusy(true);
  std::vector<io::MeasurementGroup> groups = io::GroupFolder(*kept);  // throws nothing
  dialogs_.SetBusy(false);
  if (groups.empty()) {
    dialogs_.Message("There are no correlator measurement files in " + path + ".",
                     "Open Measurement Set");
    return;
  }
  auto* dialog = new MeasurementSetDialog(path, std::move(groups), dialogs_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The set is read from its text, as the set file would be, and the question about unsaved
  // results put, before set.csv is written: "No" leaves the folder as it was.
  connect(dialog, &MeasurementSetDialog::WriteRequested, this, [this, dialog, disk, kept] {
    const std::optional<std::string> text = dialog->SetText();
    if (!text) return;
    const std::string set = dialog->SetPath();
    bool refused = false;
    const io::StandardSettings standards = StandardSettingsToRead();
    std::optional<io::Measurement> read = ReadToOpen(
        set,
        [&](const io::InputCallback& ask) {
          std::istringstream in(*text);
          return io::ReadMeasurement(in, set, ask, std::nullopt, kept.get(), &standards);
        },
        &refused);
    if (refused) return;  // the reason is shown; the roles can be mended
    if (!read) {
      dialog->reject();
      return;
    }
    if (!dialog->WriteSetFile(*text)) return;
    dialog->accept();
    ShowOpened(set, std::move(*read));
  });
  dialog->open();
}

}  // namespace vorlane::ui
