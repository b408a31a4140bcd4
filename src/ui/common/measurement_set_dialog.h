// The import dialog for a folder of correlator files: each sample gets a role and a
// concentration, and the set file is written beside the data.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "io/concentration_check.h"
#include "io/measurement_set.h"
#include "ui/common/dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vorlane::ui {

class MeasurementSetDialog : public QDialog {
  Q_OBJECT

 public:
  // The roles offered, as the set file writes them, and the one that leaves a sample out.
  static constexpr const char* kLeaveOut = "(leave out)";

  MeasurementSetDialog(std::string folder, std::vector<io::MeasurementGroup> groups,
                       Dialogs& dialogs, QWidget* parent = nullptr);

  // The set file as the boxes stand (one row per file; samples left out have none), or a
  // sentence saying what is missing.
  std::vector<io::SetRow> Rows(std::string& problem) const;

  // Writes set.csv in the folder (asking before it replaces one) and, once written, accepts the
  // dialog and signals the path. A problem is shown and the dialog stays open. Concentrations
  // that no dilute solution has are refused; ones far out of line with the others or with the
  // samples' names are asked about first, and the user may go back or write them as typed.
  void WriteSet();

 signals:
  void SetWritten(const QString& path);

 private:
  void RoleChanged(int row);
  // The solutions' concentrations as typed (mg/mL), each with what its sample's name says.
  std::vector<io::ConcentrationEntry> Concentrations() const;
  // The standard's ratio typed (cm^-1); std::nullopt when the box is empty. A text that is no
  // positive number sets problem.
  std::optional<double> StandardRayleigh(std::string& problem) const;

  std::string folder_;
  std::vector<io::MeasurementGroup> groups_;
  Dialogs& dialogs_;
  QTableWidget* grdGroups_ = nullptr;
  std::vector<QComboBox*> roles_;
  std::vector<QLineEdit*> concs_;
  QLineEdit* txtStandardRayleigh_ = nullptr;
};

}  // namespace vorlane::ui
