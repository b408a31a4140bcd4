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

  // Where the set file goes: set.csv in the folder.
  std::string SetPath() const;
  // The set file's text as the boxes stand; std::nullopt once what is missing has been shown (the
  // dialog stays open for the user to mend it). Concentrations that no dilute solution has are
  // refused; ones far out of line with the others or with the samples' names are asked about
  // first, and the user may go back or have them written as typed.
  std::optional<std::string> SetText();
  // Writes the text to SetPath(), asking before it replaces a file there; false when nothing was
  // written (the user keeps the file, or the write failed, which is shown).
  bool WriteSetFile(const std::string& text);

 signals:
  // The user asked for the set to be written and opened; whoever opens it reads the text first.
  void WriteRequested();

 private:
  void RoleChanged(int row);
  // The solvent's index against the library's, for the sample given the solvent's role.
  void ShowSolventIndex();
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
  QComboBox* cboGeometry_ = nullptr;
  QComboBox* cboIncident_ = nullptr;
  QLabel* lblSolventIndex_ = nullptr;
};

}  // namespace vorlane::ui
