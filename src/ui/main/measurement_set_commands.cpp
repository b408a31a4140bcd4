// The main window's Open Measurement Set command: a folder of correlator files made into a set.
#include <QDir>
#include <QFileInfo>
#include <sstream>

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
  // The set is read from its text, as the set file would be, and the question about unsaved
  // results put, before set.csv is written: "No" leaves the folder as it was.
  connect(dialog, &MeasurementSetDialog::WriteRequested, this, [this, dialog] {
    const std::optional<std::string> text = dialog->SetText();
    if (!text) return;
    const std::string set = dialog->SetPath();
    bool refused = false;
    std::optional<DataSet> data = ReadToOpen(
        set,
        [&](const io::InputCallback& ask) {
          std::istringstream in(*text);
          return io::ReadRawData(in, set, ask);
        },
        &refused);
    if (refused) return;  // the reason is shown; the roles can be mended
    if (!data) {
      dialog->reject();
      return;
    }
    if (!dialog->WriteSetFile(*text)) return;
    dialog->accept();
    ShowOpened(set, std::move(*data));
  });
  dialog->open();
}

}  // namespace vorlane::ui
