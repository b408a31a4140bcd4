// The one shared record of program state: the data set, the analysis results and the fit workspace.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dls/set_analysis.h"
#include "state/dls_choices.h"
#include "state/dls_history.h"
#include "state/route.h"
#include "state/standard_record.h"

namespace vorlane {

// Extents of the per-concentration (0..20) and per-angle (0..50) arrays.
inline constexpr int kConcExtent = 21;
inline constexpr int kAngleExtent = 51;
// What a raw data file may hold.
inline constexpr int kMaxAngles = 30;
inline constexpr int kMaxConcs = 20;
// A fit uses point indices 1..50 and coefficients 1..10.
inline constexpr int kMaxFitPoints = 50;
inline constexpr int kMaxFitTerms = 10;

using ConcFloats = std::array<float, kConcExtent>;
using ConcInts = std::array<int16_t, kConcExtent>;
using AngleFloats = std::array<float, kAngleExtent>;
using PointFloats = std::array<std::array<float, kAngleExtent>, kConcExtent>;
using PointFlags = std::array<std::array<bool, kAngleExtent>, kConcExtent>;

// One point set of a fit: indices 1..n are used, index 0 never.
struct FitPoints {
  std::array<double, kMaxFitPoints + 1> x{};
  std::array<double, kMaxFitPoints + 1> y{};
  std::array<double, kMaxFitPoints + 1> sigma{};
};

// The point sets of the four kinds of fit, in this order.
struct FitData {
  FitPoints debyePoints;
  FitPoints guinierPoints;
  FitPoints cOverRPoints;
  FitPoints rgPoints;
};

using FitCoefficients = std::array<double, kMaxFitTerms + 1>;
using FitMatrix = std::array<std::array<double, kMaxFitTerms + 1>, kMaxFitTerms + 1>;

// Everything read from a raw data file and derived from it while reading. A freshly
// constructed DataSet is the "created afresh" state: every number 0, every text empty.
struct DataSet {
  // Header texts and numbers, in file order.
  std::string dataFileName;
  std::string startTime;
  std::string startDate;
  std::string endTime;
  std::string endDate;
  std::string headerLine1;
  std::string headerLine2;
  std::string operatorName;
  float wavelength = 0;  // Angstrom
  std::string standardName;
  float standardRI = 0;
  float solventRI = 0;
  int16_t volumeExponent = 0;
  float lowTemp = 0;
  float highTemp = 0;
  float darkCount = 0;
  float standardIntensity = 0;
  float standardIntensityErr = 0;
  float standardAngle = 0;  // degrees

  // Calibration derived while reading.
  float standardRayleigh = 0;  // cm^-1
  float riRatio = 0;
  float volumeCorrection = 0;
  float calibration = 0;

  // Counts, axes and readings.
  int16_t numAngles = 0;
  int16_t numConcs = 0;  // including the solvent
  ConcFloats conc{};     // g/mL; conc[0] is the solvent's entry
  float maxConc = 0;
  AngleFloats angleDeg{};
  AngleFloats angleRad{};
  AngleFloats sinSqHalf{};
  AngleFloats q{};  // cm^-1
  int16_t idx90 = 0;
  PointFloats intensity{};  // negative = deleted point
  AngleFloats solventIntensity{};
  PointFloats intensityAux{};
  PointFloats rayleigh{};  // excess Rayleigh ratio, cm^-1, c >= 1
  PointFloats cOverR{};    // 0 for a reading set aside
  // Readings set aside by the reader: equal to the solvent's, so R = 0 and c/R has no value.
  // They stay deleted (a negative reading) whatever the screening restores.
  PointFlags excluded{};
  float cOverRMin = 0;
  float cOverRMax = 0;

  // Where the numbers came from: "gal" for a raw data file, "goniometer-export" for an
  // instrument's intensity export, "open-table" for the open CSV table, "set" for a measurement
  // set of correlator files, each of the last three read as the raw data file it stands for.
  std::string format = "gal";
  // The dn/dc the file gives (mL/g), offered as the analysis' dn/dc; 0 when it gives none.
  float fileDnDc = 0;

  // The standard the ratios are calibrated with, whose ratio standardRayleigh is, and the
  // solvent's index as checked against the library's.
  StandardRecord standard;
  SolventRecord solvent;

  bool operator==(const DataSet&) const = default;
};

// The last solution (numConcs - 1) and the last angle the arrays hold for a data set: its counts,
// held within the extents, so that a loop from 1 never leaves the arrays.
inline int LastSolution(const DataSet& data) {
  return std::clamp<int>(data.numConcs, 1, kConcExtent) - 1;
}
inline int LastAngle(const DataSet& data) {
  return std::clamp<int>(data.numAngles, 0, kAngleExtent - 1);
}

// One screening command: a concentration, an angle or a reading deleted, or everything restored.
struct ScreeningStep {
  enum class Kind { Conc, Angle, Point, RestoreAll };
  Kind kind = Kind::Point;
  int conc = 0;   // Conc and Point
  int angle = 0;  // Angle and Point

  bool operator==(const ScreeningStep&) const = default;
};

// The steps taken since the file was read, with the readings before each, so that each can be
// undone; and the steps undone since, so that they can be done again.
struct ScreeningHistory {
  struct Done {
    ScreeningStep step;
    PointFloats before{};  // the readings before the step
    // Taken with the step before it as one (TakeSteps): undone and done again together.
    bool withPrevious = false;
  };
  std::vector<Done> done;
  std::vector<ScreeningStep> undone;
  // Beside undone, entry by entry: the step is done again together with the one after it in
  // undone (the one before it in time). An entry missing counts as false.
  std::vector<bool> undoneWithPrevious;

  // The steps in force, in order (what a session records).
  std::vector<ScreeningStep> Steps() const;
};

// What the summary's results are formed from besides dn/dc and the route: the measurement with its
// screening and the two extrapolations. Equal inputs give the same results bit for bit.
struct ResultInputs {
  int16_t openCount = 0;
  std::string dataFilePath;
  DataSet data;
  std::array<float, kConcExtent> rgApp{};
  std::array<float, kConcExtent> rq0{};
  std::array<float, kConcExtent> rgAppErr{};
  float rgZero = 0;
  float cOverRZero = 0;
  float cOverRSlope = 0;
  int16_t rgvsCOrder = 0;
  int16_t ivsCOrder = 0;

  bool operator==(const ResultInputs&) const = default;
};

// The last results the summary formed, kept after it closes so that they can be shown again
// while nothing they depend on has changed, and so that leaving without saving them is asked.
struct KeptResults {
  bool present = false;  // an Mw was formed and has not been replaced by a failure since
  bool saved = false;    // appended to a results file since it was formed
  std::string savedTo;   // that file
  // How they are kept, as the summary says it: appended to a results file, held by a session
  // saved, or replayed from a session (with whether the replay gave the recorded results).
  std::string savedNote;
  ResultInputs inputs;
  std::optional<Route> route;  // the route they were formed on
  float mw = 0;                // g/mol
  std::string dnDcText;        // the dn/dc and its uncertainty as typed
  std::string dnDcErrText;
};

// The route the formalism comparison recommended when it last ran, the series window's default.
// A new file leaves it: it says what suits the polymer and the angles measured.
struct RecommendedRoute {
  bool present = false;
  Route route;  // its order 0 for the Debye grid fit
  bool autoRange = false;
  std::string file;  // the data file it was recommended for
};

// The record every window reads and writes. Exactly one instance per run, made in main (or in a
// test) and passed by reference; never a global.
struct AppState {
  // Window-loaded flags.
  bool debyeLoaded = false;
  bool gridSetupLoaded = false;
  bool guinierLoaded = false;
  bool ivsCLoaded = false;
  bool rgvsCLoaded = false;
  bool summaryLoaded = false;
  bool vuDataLoaded = false;
  bool zimmLoaded = false;
  bool compareLoaded = false;
  bool oneAngleLoaded = false;
  bool dlsLoaded = false;

  // Counters, shared indices and scratch values.
  int16_t openCount = 0;
  int16_t curAngle = 0;
  int16_t curConc = 0;
  int16_t selAngle = 0;
  int16_t selConc = 0;
  int16_t guinierPoint = 0;
  std::string prompt;
  float xMax = 0;
  float xMin = 0;

  // The route in use (SetRoute), none before one is chosen and after its results are left; and
  // its method's name for display ("Guinier", "Debye plot (one angle)"), empty without a route.
  std::optional<Route> route;
  std::string fitMethod;

  // The measurement.
  DataSet data;

  // Screening state.
  bool killConcMode = false;
  bool killAngleMode = false;

  // Paths.
  std::string appPath;
  std::string dataFilePath;
  // The data file's hash as it was read (what a session keeps); empty where it was not recorded.
  std::string dataSha256;
  std::string resultsFilePath;
  std::string originPattern;

  // Results, and the inputs the user gives for them.
  float dnDc = 0;     // mL/g
  float dnDcErr = 0;  // its standard uncertainty as given; the errors of Mw and A2 include it
  float opticalK = 0;
  float scaleConst = 0;
  float mw = 0;  // g/mol
  float a2 = 0;  // mL mol g^-2

  // Preview plot state of the main window.
  AngleFloats iSinRatio{};
  double iSinXMax = 0;
  double iSinYMin = 0;
  double iSinXMin = 0;
  double iSinYMax = 0;

  // Angular extrapolation.
  ConcInts guinierLow{};
  ConcInts guinierHigh{};
  ConcFloats rgApp{};     // Angstrom; > 0 marks a usable result
  ConcFloats rq0{};       // cm^-1
  ConcFloats rgAppErr{};  // standard error of a Guinier rgApp; 0 when there is none
  // Why a solution has no apparent radius (rgApp 0) after its angular fit; empty otherwise.
  std::array<std::string, kConcExtent> rgAppReason{};

  // Concentration extrapolation.
  float rgZero = 0;
  float cOverRZero = 0;
  float cOverRSlope = 0;
  int16_t ivsCOrder = 0;
  int16_t rgvsCOrder = 0;  // order of the last Rg vs c fit
  // On a route with RgRoute::ZeroConc rgZero is the zero-concentration line's Rg, not the Rg vs c
  // fit's. The Debye plot at one angle measures no Rg: rgApp and rgZero stay 0, which is no radius.

  // Debye grid settings; 0 means not set.
  float smallRg = 0;
  float largeRg = 0;
  float rgStep = 0;
  float intBand = 0;
  float gridTotal = 0;

  // Fit workspace.
  FitCoefficients fitCoef{};
  double fitChi = 0;
  FitData fitData;
  FitMatrix fitMatrix{};

  // The summary's last results (not cleared by the summary's own load).
  KeptResults keptResults;

  // The screening steps of the file read, for undo, redo and sessions.
  ScreeningHistory screening;
  // Per solution, the order of its last angular polynomial fit (Guinier, Zimm, Berry).
  ConcInts angularOrder{};

  RecommendedRoute recommendedRoute;

  // The dn/dc window's pairs (wavelength, dn/dc) and the wavelength wanted, as typed: kept while
  // the window is closed, recorded by sessions, and left by a new file as the window is.
  std::vector<std::pair<std::string, std::string>> cauchyRows;
  std::string cauchyWavelength;

  // The comparison of formalisms was opened on this data set: the report holds it (formed afresh).
  bool comparisonOpened = false;

  // The correlation functions the measurement carries (none for a format without them), what the
  // user decided about them, and those decisions one by one for undo and redo.
  std::vector<dls::DlsInput> dlsInputs;
  DlsChoices dlsChoices;
  DlsHistory dlsHistory;

  // dn/dc typed in the comparison when its Use handed the route on (0: none), for the summary that
  // route leads to: the same quantity, not to be typed twice. The summary takes it once.
  float dnDcFromComparison = 0;
};

// Takes a route (or none), with its method's name for display: the one writer of both.
void SetRoute(AppState& state, std::optional<Route> route);

// Puts a freshly read data set into the record and creates the arrays the reader owns afresh
// (the Guinier ranges). Leaves everything else alone.
void LoadDataSet(AppState& state, DataSet data);

// Clears every field the reset of a new file clears: counters, limits, the data set's scalars,
// paths, results, grid settings and fitChi. Leaves openCount, prompt, gridTotal, the
// window-loaded flags (the caller clears each as it unloads the window) and every array.
void ClearForReset(AppState& state);

// The inputs of the summary's results as they stand now.
ResultInputs ResultInputsOf(const AppState& state);

// Takes the analysis another record holds (a session replayed on its own): the data set as
// screened, the route, every fit's range, order and result, the Debye grid and the user's inputs
// (dn/dc's uncertainty, the dn/dc window's pairs). The caller has reset the state before.
void AdoptAnalysis(AppState& state, const AppState& analysed);

// Whether kept results exist and the state still holds what they were formed from.
bool KeptResultsCurrent(const AppState& state);

// Whether leaving (or reading another file) would lose results the user never saved.
bool KeptResultsUnsaved(const AppState& state);

}  // namespace vorlane
