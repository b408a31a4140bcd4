// Analysis sessions: the decisions that lead from a raw data file to its results, kept in one
// JSON file (.vsession) so that the window and the batch tool can replay them.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "state/app_state.h"
#include "state/dls_choices.h"

namespace vorlane::io {

inline constexpr int kSessionVersion = 1;

// A session file that cannot be used; what() says why. Nothing is changed when it is thrown.
class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The results a session recorded, to check a replay against.
struct SessionResults {
  ConcFloats rgApp{};
  ConcFloats rq0{};
  float rgZero = 0;
  float cOverRZero = 0;
  float cOverRSlope = 0;
  float mw = 0;
  float a2 = 0;
};

// The dynamic light scattering a session recorded: the choices, and what they gave (m, m²/s; 0
// where there was no radius), to check a replay against.
struct SessionDls {
  DlsChoices choices;
  double rh = 0, rhErr = 0;
  double d0 = 0;

  bool operator==(const SessionDls&) const = default;
};

struct Session {
  int version = kSessionVersion;
  std::string dataPath;          // absolute
  std::string dataRelativePath;  // from the session file's folder
  std::string dataSha256;
  // The standard as the reading answered its questions (name and Rayleigh ratio).
  std::string standardName;
  float standardRayleigh = 0;
  // The whole record of it: where the ratio came from, the polarisation, the temperature. A
  // session saved before it was kept has none, and replays with the name and ratio alone.
  std::optional<StandardRecord> standard;
  std::vector<ScreeningStep> steps;
  // The route: its method, the radius assumed at one angle, and where Rg comes from with the
  // zero-concentration line's range, order and order in c; its order is the one every range
  // holds. std::nullopt when no concentration has been extrapolated.
  std::optional<Route> route;
  std::array<std::optional<ConcRange>, kConcExtent> ranges{};  // solutions analysed
  fit::DebyeGrid grid;
  int16_t rgOrder = 0;      // 0: Rg vs c not fitted
  int16_t cOverROrder = 0;  // 0: c/R(q=0) vs c not fitted
  std::optional<float> dnDc;
  float dnDcErr = 0;
  // The dn/dc window's pairs (wavelength, dn/dc) and desired wavelength, as typed.
  std::vector<std::pair<std::string, std::string>> cauchyRows;
  std::string cauchyWavelength;
  SessionResults results;
  // The correlation functions' analysis; none in a session saved without one (and in every
  // session from before it was kept).
  std::optional<SessionDls> dls;
};

// The session of the analysis in state: the data file at dataPath (with the hash it was read
// with, or else that of the bytes given), saved as sessionPath, with the user's inputs the state
// holds (dn/dc and its uncertainty, the dn/dc window's pairs).
Session SessionOf(const AppState& state, const std::string& dataBytes,
                  const std::string& sessionPath);

// The session as JSON text, and back. Parsing throws SessionError for text that is not JSON, a
// format or version it does not know, or an item of the wrong type.
std::string SessionJson(const Session& session);
Session ParseSession(const std::string& text);

// Reads and parses a session file; SessionError for a file that cannot be read or parsed.
Session ReadSessionFile(const std::string& path);
// Writes through a temporary file renamed into place; FileWriteError on failure.
void WriteSessionFile(const std::string& path, const Session& session);

// Where the data file is: the recorded absolute path if it exists, else the relative one from
// the session's folder; std::nullopt when neither exists.
std::optional<std::string> LocateDataFile(const Session& session, const std::string& sessionPath);

// The batch options that replay the session's analysis on its screened data set.
fit::BatchOptions ReplayOptions(const Session& session);

// Replays the session on a freshly read data set: the screening steps in order, then the
// analysis. Throws SessionError when a decision does not fit the data set (an index beyond its
// counts); returns the state the analysis leaves (the caller's state is not touched). outcome,
// when given, receives the analysis's messages and grid edges, without those of the steps the
// session had not reached.
AppState ReplaySession(const Session& session, const DataSet& data,
                       fit::BatchOutcome* outcome = nullptr);

// The recorded results that the replayed state does not equal bit for bit, by name
// ("rgApp[3]", "mw"); empty when all are equal.
std::vector<std::string> ResultDifferences(const SessionResults& recorded, const AppState& state);

}  // namespace vorlane::io
