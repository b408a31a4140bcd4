// The main window's Open Measurement Set command: a folder of correlator files made into a set.
#include <QDir>
#include <QFileInfo>

#include "io/measurement_set.h"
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
  dialogs_.SetBusy(true);
  std::vector<io::MeasurementGroup> groups = io::GroupFolder(path);  // throws nothing
  dialogs_.SetBusy(false);
  if (groups.empty()) {
    dialogs_.Message("There are no correlator measurement files in " + path + ".",
                     "Open Measurement Set");
    return;
  }
  auto* dialog = new MeasurementSetDialog(path, std::move(groups), dialogs_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &MeasurementSetDialog::SetWritten, this, [this](const QString& set) {
    OpenChosen([&set]() { return std::optional<std::string>(set.toStdString()); });
  });
  dialog->open();
}

}  // namespace vorlane::ui
