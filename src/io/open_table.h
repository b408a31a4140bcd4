// The open table: a plain CSV any spreadsheet writes. "# key: value" lines for the header, then
// "angle_deg,conc_g_per_ml,intensity" and one row per reading, the solvent at concentration 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/app_state.h"

namespace vorlane::io {

inline constexpr std::string_view kOpenTableColumns = "angle_deg,conc_g_per_ml,intensity";

// A "# key: value" line of the table.
struct TableKey {
  std::string key;
  std::string value;
  int line = 0;
};

// What the table's key lines say; its rows are read as the raw data file it stands for.
struct OpenTable {
  std::vector<TableKey> keys;             // in file order
  std::string standardName;               // as the table gives it
  std::optional<float> standardRayleigh;  // cm^-1, when the table gives it
};

// True when the column header line comes after nothing but "#" lines and blank lines.
bool LooksLikeOpenTable(std::string_view text);

// The table is read by the reader table (io/measurement.h): keys in any order (wavelength_nm,
// solvent_ri, standard, standard_ri, standard_rayleigh, standard_reading, standard_reading_err,
// standard_angle_deg, dark_count, volume_exponent (2 when not given), text, and for the standard
// and solvent geometry (VV or VU), incident (vertical or unpolarised), standard_temperature_c and
// solvent; without standard_rayleigh toluene takes the library's ratio), rows in any order; a
// negative reading is a deleted one, as in a raw data file. The angles and concentrations are those
// the rows hold, each sorted; every angle needs a reading of every concentration. Faults throw
// RawDataError naming the line.

// The data set as an open table: its header, then a row per reading, angles in order and
// within an angle the concentrations in order. A deleted reading is written negative, as in a
// raw data file; one set aside is written as read (positive), so that it is set aside again.
std::string OpenTableText(const DataSet& data);

}  // namespace vorlane::io
