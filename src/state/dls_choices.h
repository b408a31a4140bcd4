// What the user decides about the dynamic light scattering of a measurement: the cumulant order
// and window, whether the distribution of decay rates is fitted, and which measurements are set
// aside. A plain value, so that a session stores it and replays it as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// One measurement set aside: a file, and one of its detectors or all of them.
struct DlsSetAside {
  std::string file;             // the file's name as the analysis lists it
  std::optional<int> detector;  // none: every detector of the file

  bool operator==(const DlsSetAside&) const = default;
};

struct DlsChoices {
  int order = 2;          // of the cumulant fit: 2 or 3
  double fraction = 0.1;  // the window runs while g2 - 1 stays above this share of β
  bool distribution = false;
  std::vector<DlsSetAside> setAside;

  bool operator==(const DlsChoices&) const = default;
};

// "FILE" or "FILE:DET": one or two digits after the last colon are a detector's number, anything
// else there is part of the name. std::nullopt for an empty file name.
std::optional<DlsSetAside> ParseDlsSetAside(std::string_view text);
// The same form back: "ps_090_rep2.ASC", "multi.ASC:3".
std::string DlsSetAsideText(const DlsSetAside& entry);

// Whether the entry names this file's detector.
bool SetsAside(const DlsSetAside& entry, std::string_view file, int detector);

// What is wrong with the choices, in a sentence ("" when they are sound): an order other than 2
// or 3, a fraction outside (0, 1).
std::string DlsChoicesProblem(const DlsChoices& choices);

}  // namespace vorlane
