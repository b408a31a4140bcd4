// The words and the JSON of what a data set records of its standard and its solvent, as every
// output shows them: the batch tool, the results file, the report, the summary, sessions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/standard_record.h"

namespace vorlane::io {

// One line naming the standard, its ratio and source, the wavelength, the temperature, the
// geometry and the incident light, each with how it was come by, and the relative uncertainty
// where known: "TOLUENE, 1.402E-05 cm^-1 from the built-in table of raw data files; 632.8 nm,
// 25 °C (...), VU (...), incident light vertical (...)". Empty for a record of nothing.
std::string StandardLine(const StandardRecord& r);

// The sentences that go with it: the laboratory's file, a note on the choice, the other
// geometry's ratio with what Mw and A2 would be multiplied by, an export's cross-check against
// the library, and the library's warnings.
std::vector<std::string> StandardDetails(const StandardRecord& r);

// "THF: The file's n = 1.405 agrees with ..."; empty where no check was made.
std::string SolventLine(const SolventRecord& s);

// The record as the batch tool's JSON gives it: name, ratio, origin, source, wavelengthNm,
// temperatureC, temperatureFrom, geometry, geometryFrom, incident, incidentFrom,
// relativeUncertainty, uncertaintyBasis, warnings, laboratoryFile, note, otherGeometry
// ({geometry, ratio, mwFactor, a2Factor} or null), crossCheck ({temperatureC, temperatureFrom,
// vu, vv, fromVu, fromVv, source} or null). Null for a record of nothing.
nlohmann::json StandardJson(const StandardRecord& r);

// name, libraryName, wavelengthNm, temperatureC, temperatureFrom, fileIndex, libraryIndex,
// libraryQuantity, librarySource, indexFromLibrary, differs, q2Relative, rgRelative, sentence;
// null where no check was made.
nlohmann::json SolventJson(const SolventRecord& s);

// The record back from StandardJson's object (as a session keeps it). std::nullopt with why set
// when an item is missing or of the wrong kind.
std::optional<StandardRecord> StandardFromJson(const nlohmann::json& j, std::string& why);

}  // namespace vorlane::io
