/*
 * Lets the user turn groups of correlator files into the text of a measurement set and write it as
 * set.csv. The constructor makes one table row per group, and roles_ and concs_ hold that row's
 * boxes at the same index as its entry in groups_, which the other methods rely on. A role change
 * enables or disables the row's concentration box and renews the note on the solvent's index. The
 * write button only emits WriteRequested; SetText checks the boxes and forms the text, and
 * WriteSetFile is a separate step, so the text can be read before anything reaches the disk.
 */
#include "ui/common/measurement_set_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "io/standard_choice.h"
#include "io/text_file.h"
#include "optics/polarisation.h"
#include "state/errors.h"
#include "text/number_text.h"
#include "ui/widgets/widget_factory.h"

namespace vorlane::ui {

namespace {

constexpr const char* kTitle = "Open Measurement Set";
// The order here is the order in each role box. Rows, Concentrations, RoleChanged and
// ShowSolventIndex compare the box's text with these words, so a word changed here must change
// there too.
const char* const kRoles[] = {"solution", "solvent", "standard", io::kStandardAndSolvent,
                              MeasurementSetDialog::kLeaveOut};

// A group's angles as the list shows them: all of a few, or the first and last of many.
std::string AnglesText(const std::vector<double>& angles) {
  if (angles.empty()) return "-";
  // Up to four angles are listed in full; five from 30 to 150 become "30 to 150 (5)". The ends are
  // the first and last entries, so they are the extremes only when the group's angles are sorted.
  if (angles.size() <= 4) {
    std::string out;
    for (double a : angles) out += (out.empty() ? "" : ", ") + text::DisplayForm(a);
    return out;
  }
  return text::DisplayForm(angles.front()) + " to " + text::DisplayForm(angles.back()) + " (" +
         std::to_string(angles.size()) + ")";
}

QString Indexed(const char* name, size_t i) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// A number typed, with a decimal point or, as many locales write it, a decimal comma.
std::optional<double> Typed(const std::string& typed) {
  std::optional<double> value = text::StrictNumber(typed);
  // Only a text with exactly one comma and no point gets a second try: "2,5" becomes "2.5", while
  // "1,2,3" and "1,234.5" do not. The last test is needed because find and rfind also agree, on
  // npos, when there is no comma.
  if (!value && typed.find('.') == std::string::npos && typed.find(',') == typed.rfind(',') &&
      typed.find(',') != std::string::npos) {
    std::string point = typed;
    point[point.find(',')] = '.';
    value = text::StrictNumber(point);
  }
  return value;
}

std::string Joined(const std::vector<const io::ConcentrationDoubt*>& doubts) {
  std::string out;
  for (const io::ConcentrationDoubt* d : doubts) {
    std::string sentence = d->text;
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
      sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    }
    out += (out.empty() ? "" : "\r") + sentence;
  }
  return out;
}

}  // namespace

// folder and groups are moved from in the initialiser list, so the body must use folder_ and
// groups_. dialogs is kept as a reference and must outlive this object.
MeasurementSetDialog::MeasurementSetDialog(std::string folder,
                                           std::vector<io::MeasurementGroup> groups,
                                           Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), groups_(std::move(groups)), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MeasurementSet"));
  setWindowTitle(QLatin1String(kTitle));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      Q("Correlator files in " + folder_ +
        ", by sample. Give each sample its role and each solution its concentration; the set "
        "file set.csv is written beside the files and opened."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  grdGroups_ = new QTableWidget(static_cast<int>(groups_.size()), 5, this);
  grdGroups_->setObjectName(QStringLiteral("grdGroups"));
  grdGroups_->setHorizontalHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Files"),
                                         QStringLiteral("Angles (deg)"), QStringLiteral("Role"),
                                         QStringLiteral("Concentration (mg/mL)")});
  grdGroups_->verticalHeader()->setVisible(false);
  grdGroups_->setSelectionMode(QAbstractItemView::NoSelection);
  grdGroups_->setFocusPolicy(Qt::NoFocus);
  for (size_t i = 0; i < groups_.size(); ++i) {
    const io::MeasurementGroup& g = groups_[i];
    const int row = static_cast<int>(i);
    const auto fixed = [&](int column, const std::string& text) {
      auto* item = new QTableWidgetItem(Q(text));
      item->setFlags(Qt::ItemIsEnabled);
      grdGroups_->setItem(row, column, item);
    };
    fixed(0, g.sample.empty() ? "(no name)" : g.sample);
    // front() needs a group with at least one file. The tooltip names that first file, and " ..."
    // says that there are more.
    grdGroups_->item(row, 0)->setToolTip(Q(g.files.front() + (g.files.size() > 1 ? " ..." : "")));
    fixed(1, std::to_string(g.files.size()));
    fixed(2, AnglesText(g.angles));
    auto* role = new QComboBox(grdGroups_);
    role->setObjectName(Indexed("cboRole", i));
    for (const char* r : kRoles) role->addItem(QLatin1String(r));
    // This comes before the connect below, so filling the box does not fire RoleChanged while
    // concs_ still lacks this row. A role that is not in kRoles would leave the box, which is not
    // editable, on its first entry, "solution".
    role->setCurrentText(Q(g.role.empty() ? std::string(kLeaveOut) : g.role));
    grdGroups_->setCellWidget(row, 3, role);
    roles_.push_back(role);
    auto* conc = new QLineEdit(grdGroups_);
    conc->setObjectName(Indexed("txtConc", i));
    // Groups hold g/mL and the box shows mg/mL: 0.002 is shown as 2. Rows makes the opposite step.
    if (g.concentration) conc->setText(Q(text::DisplayForm(*g.concentration * 1e3)));
    grdGroups_->setCellWidget(row, 4, conc);
    concs_.push_back(conc);
    connect(role, &QComboBox::currentIndexChanged, this,
            [this, i] { RoleChanged(static_cast<int>(i)); });
    RoleChanged(row);
  }
  grdGroups_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 5; ++c) {
    grdGroups_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  layout->addWidget(grdGroups_, 1);

  // The standard's ratio is the library's toluene for the set's wavelength, its files'
  // temperature and the geometry chosen here; a ratio typed here (the laboratory's own) takes its
  // place, and the set file keeps it.
  auto* ratioRow = new QHBoxLayout;
  auto* ratioLabel =
      new QLabel(QStringLiteral("Standard's Rayleigh ratio (cm\u207b\u00b9):"), this);
  ratioLabel->setObjectName(QStringLiteral("lblStandardRayleigh"));
  txtStandardRayleigh_ = new QLineEdit(this);
  txtStandardRayleigh_->setObjectName(QStringLiteral("txtStandardRayleigh"));
  txtStandardRayleigh_->setPlaceholderText(
      QStringLiteral("the library's toluene for the geometry below"));
  txtStandardRayleigh_->setMinimumWidth(txtStandardRayleigh_->fontMetrics().horizontalAdvance(
                                            txtStandardRayleigh_->placeholderText()) +
                                        24);
  ratioLabel->setBuddy(txtStandardRayleigh_);
  ratioRow->addWidget(ratioLabel);
  ratioRow->addWidget(txtStandardRayleigh_);
  ratioRow->addStretch(1);
  layout->addLayout(ratioRow);

  // How the instrument is polarised: the library's ratio follows it, and unpolarised light's
  // excess ratios are corrected for it. Both go into set.csv.
  auto* polarisationRow = new QHBoxLayout;
  auto* geometryLabel = new QLabel(QStringLiteral("&Geometry:"), this);
  cboGeometry_ = new QComboBox(this);
  cboGeometry_->setObjectName(QStringLiteral("cboGeometry"));
  // The item's data, not its label, is what SetText parses, so a label can be reworded while the
  // data must stay a word that ParseGeometry knows. The incident light box works the same way.
  cboGeometry_->addItem(QStringLiteral("VU: no analyser (the default)"), QStringLiteral("VU"));
  cboGeometry_->addItem(QStringLiteral("VV: a vertical analyser before the detector"),
                        QStringLiteral("VV"));
  geometryLabel->setBuddy(cboGeometry_);
  auto* incidentLabel = new QLabel(QStringLiteral("&Incident light:"), this);
  cboIncident_ = new QComboBox(this);
  cboIncident_->setObjectName(QStringLiteral("cboIncident"));
  cboIncident_->addItem(QStringLiteral("vertical (a laser; the default)"),
                        QStringLiteral("vertical"));
  cboIncident_->addItem(QStringLiteral("unpolarised"), QStringLiteral("unpolarised"));
  incidentLabel->setBuddy(cboIncident_);
  polarisationRow->addWidget(geometryLabel);
  polarisationRow->addWidget(cboGeometry_);
  polarisationRow->addSpacing(16);
  polarisationRow->addWidget(incidentLabel);
  polarisationRow->addWidget(cboIncident_);
  polarisationRow->addStretch(1);
  layout->addLayout(polarisationRow);
  auto* geometryNote = new QLabel(
      QStringLiteral("VU, no analyser, is the built-in table's convention and the default; with "
                     "VV the library's toluene is 1 + \u03c1v (about 1.35) times smaller, and Mw "
                     "with it."),
      this);
  geometryNote->setObjectName(QStringLiteral("lblGeometryNote"));
  geometryNote->setWordWrap(true);
  layout->addWidget(geometryNote);
  lblSolventIndex_ = new QLabel(this);
  lblSolventIndex_->setObjectName(QStringLiteral("lblSolventIndex"));
  lblSolventIndex_->setWordWrap(true);
  lblSolventIndex_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lblSolventIndex_);
  // The calls made while the rows were filled returned early for want of the label, so the note is
  // first filled here.
  ShowSolventIndex();

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* write =
      buttons->addButton(QStringLiteral("&Write set.csv and Open"), QDialogButtonBox::AcceptRole);
  write->setObjectName(QStringLiteral("cmdWriteSet"));
  write->setDefault(true);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  // The click does not close the dialog: accept() is not connected to it, so the entries remain
  // for correction when the set is refused.
  connect(write, &QPushButton::clicked, this, &MeasurementSetDialog::WriteRequested);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Wide enough for long sample names, whatever the screen.
  const QSize screen =
      this->screen() != nullptr ? this->screen()->availableSize() : QSize(1280, 800);
  // Tall enough for the seven rows of a usual set above the standard's boxes.
  resize(std::max(720, screen.width() * 11 / 20), std::max(520, screen.height() / 2));
}

void MeasurementSetDialog::RoleChanged(int row) {
  const bool solution =
      roles_[static_cast<size_t>(row)]->currentText() == QLatin1String("solution");
  // A disabled box keeps its text, so a concentration comes back when the role returns to
  // solution. Rows and Concentrations go by the role and do not read the box of another one.
  concs_[static_cast<size_t>(row)]->setEnabled(solution);
  ShowSolventIndex();
}

void MeasurementSetDialog::ShowSolventIndex() {
  if (lblSolventIndex_ == nullptr) return;
  std::string text;
  // The first row with a solvent role decides, and later ones are not looked at. If that row has
  // no wavelength the check cannot be made, and the search ends with an empty text, which hides
  // the note.
  for (size_t i = 0; i < groups_.size() && i < roles_.size(); ++i) {
    const QString role = roles_[i]->currentText();
    if (role != QLatin1String("solvent") && role != QLatin1String(io::kStandardAndSolvent)) {
      continue;
    }
    const io::MeasurementGroup& g = groups_[i];
    if (!g.wavelengthNm) break;
    // Kelvin to Celsius: 298.15 becomes 25. A missing temperature is passed on as missing.
    const std::optional<double> celsius =
        g.temperatureK ? std::optional<double>(*g.temperatureK - 273.15) : std::nullopt;
    const SolventRecord check = io::CheckSolventIndex(g.sample, g.refractiveIndex, *g.wavelengthNm,
                                                      celsius, "its files' Temperature [K]");
    if (!check.sentence.empty()) text = "The solvent's refractive index: " + check.sentence;
    break;
  }
  lblSolventIndex_->setText(Q(text));
  lblSolventIndex_->setVisible(!text.empty());
}

// Gives the rows in table order, or none with the reason in problem. On success problem is left as
// it was, so a caller that tests it later, as SetText does, must pass it in empty.
std::vector<io::SetRow> MeasurementSetDialog::Rows(std::string& problem) const {
  std::vector<io::SetRow> rows;
  bool standard = false, solvent = false, solution = false;
  for (size_t i = 0; i < groups_.size(); ++i) {
    const std::string role = roles_[i]->currentText().toStdString();
    if (role == kLeaveOut) continue;
    double conc = 0;
    if (role == "solution") {
      const std::string typed = concs_[i]->text().trimmed().toStdString();
      const std::optional<double> mgPerMl = Typed(typed);
      // Written as !(x > 0) so that NaN is refused along with zero and negative values; x <= 0
      // would let it through.
      if (!mgPerMl || !(*mgPerMl > 0)) {
        problem = "The concentration of \"" + groups_[i].sample + "\" is " +
                  (typed.empty() ? std::string("not given") : "\"" + typed + "\"") +
                  "; a solution needs a positive concentration in mg/mL.";
        return {};
      }
      conc = *mgPerMl * 1e-3;  // mg/mL to g/mL
      solution = true;
    }
    const bool both = role == io::kStandardAndSolvent;
    standard = standard || role == "standard" || both;
    solvent = solvent || role == "solvent" || both;
    const std::optional<io::Role> named = io::RoleNamed(role);
    for (const std::string& file : groups_[i].files) {
      // A sample that serves as both has each file entered twice, once per role: three files give
      // six rows. The combined word is handled here because a row holds a single role.
      if (both) {
        rows.push_back({0, file, io::Role::Standard, 0});
        rows.push_back({0, file, io::Role::Solvent, 0});
      } else if (named) {
        rows.push_back({0, file, *named, conc});
      }
    }
  }
  // Only the first missing role is named, in the order standard, solvent, solution. One sample
  // with the combined role meets the first two.
  if (!standard || !solvent || !solution) {
    problem = std::string(
                  "A measurement set needs a standard (toluene), a solvent and at least "
                  "one solution; ") +
              (!standard  ? "no sample is the standard."
               : !solvent ? "no sample is the solvent."
                          : "no sample is a solution.");
    return {};
  }
  return rows;
}

// Texts that are no number can be skipped without a message, because SetText calls this only after
// Rows has accepted the boxes. The typed value goes in as mg/mL, matching the unit SetText passes
// along.
std::vector<io::ConcentrationEntry> MeasurementSetDialog::Concentrations() const {
  std::vector<io::ConcentrationEntry> out;
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (roles_[i]->currentText() != QLatin1String("solution")) continue;
    const std::optional<double> mgPerMl = Typed(concs_[i]->text().trimmed().toStdString());
    if (!mgPerMl) continue;
    out.push_back({"\"" + groups_[i].sample + "\"", *mgPerMl, 0, groups_[i].concentration});
  }
  return out;
}

// std::nullopt has two meanings, told apart by problem: untouched for an empty box, set for a
// refused text. A decimal comma is accepted here as it is for the concentrations.
std::optional<double> MeasurementSetDialog::StandardRayleigh(std::string& problem) const {
  const std::string typed = txtStandardRayleigh_->text().trimmed().toStdString();
  if (typed.empty()) return std::nullopt;
  const std::optional<double> value = Typed(typed);
  if (!value || !(*value > 0) || !text::ToFloat(*value)) {
    problem = "The standard's Rayleigh ratio \"" + typed +
              "\" is not a positive number (cm^-1); leave the box empty for the library's "
              "toluene.";
    return std::nullopt;
  }
  return value;
}

std::string MeasurementSetDialog::SetPath() const {
  return (std::filesystem::path(folder_) / "set.csv").string();
}

// The checks run in a fixed order: missing entries, then the ratio, then improbable
// concentrations. The first failure ends the attempt with its message, so a later check can count
// on the earlier ones.
std::optional<std::string> MeasurementSetDialog::SetText() {
  std::string problem;
  io::SetFile set;
  set.unit = io::ConcentrationUnit::MilligramPerMl;  // as the boxes ask for them
  set.rows = Rows(problem);
  if (set.rows.empty()) {
    dialogs_.Message(problem, kTitle);
    return std::nullopt;
  }
  set.standardRayleigh = StandardRayleigh(problem);
  // The test is on problem and not on the value, because an empty box also gives std::nullopt and
  // is allowed.
  if (!problem.empty()) {
    dialogs_.Message(problem, kTitle);
    return std::nullopt;
  }
  set.geometry = optics::ParseGeometry(cboGeometry_->currentData().toString().toStdString());
  set.incidence = optics::ParseIncidence(cboIncident_->currentData().toString().toStdString());
  // The set's reader refuses a concentration no dilute solution has: the user corrects it. The
  // rest may be meant, and is asked about.
  const std::vector<io::ConcentrationDoubt> doubts =
      io::ConcentrationDoubts(Concentrations(), set.unit);
  std::vector<const io::ConcentrationDoubt*> refused, asked;
  for (const io::ConcentrationDoubt& d : doubts) {
    (d.kind == io::ConcentrationDoubt::Kind::NotDilute ? refused : asked).push_back(&d);
  }
  if (!refused.empty()) {
    dialogs_.Message(Joined(refused) + "\rCorrect the concentration (in mg/mL) and write again.",
                     kTitle);
    return std::nullopt;
  }
  if (!asked.empty()) {
    // No is the default, so an Enter pressed by habit sends the user back to the boxes and writes
    // nothing.
    if (dialogs_.Ask(Joined(asked) + "\r\rWrite the set with the concentrations as they are?",
                     kTitle, Buttons::YesNo, Answer::No) != Answer::Yes) {
      return std::nullopt;
    }
    // The flag records a yes to an OutOfLine doubt only; a yes to doubts of another kind lets the
    // set be written but leaves the flag false.
    set.concentrationsConfirmed =
        std::any_of(asked.begin(), asked.end(), [](const io::ConcentrationDoubt* d) {
          return d->kind == io::ConcentrationDoubt::Kind::OutOfLine;
        });
  }
  return io::MeasurementSetText(set);
}

bool MeasurementSetDialog::WriteSetFile(const std::string& text) {
  const std::string path = SetPath();
  std::error_code ec;
  // With the error_code overload a failed look-up counts as no file instead of throwing. The write
  // is then tried, and if it fails too, that failure is what the user sees.
  if (std::filesystem::exists(path, ec) &&
      dialogs_.Ask(path + " already exists.\rReplace it?", kTitle, Buttons::YesNo, Answer::No) !=
          Answer::Yes) {
    return false;
  }
  try {
    io::ReplaceTextFile(path, text);
  } catch (const FileWriteError& e) {
    dialogs_.Message(std::string("The set file was not written.\r") + e.what(), kTitle);
    return false;
  }
  return true;
}

}  // namespace vorlane::ui
