#include "optics/index_check.h"

#include <cmath>

namespace vorlane::optics {

namespace {

std::string Percent(double relative) {
  return Short(std::fabs(relative) * 100, 2) + " %";
}

std::string Bigger(double relative) {
  return relative >= 0 ? "larger" : "smaller";
}

}  // namespace

IndexCheck CheckFileIndex(double fileIndex, const SourcedValue& libraryIndex) {
  IndexCheck c;
  c.fileIndex = fileIndex;
  c.libraryIndex = libraryIndex.value;
  c.difference = fileIndex - libraryIndex.value;
  c.differs = std::fabs(c.difference) > kIndexTolerance;
  const double relative = c.difference / libraryIndex.value;
  c.q2Relative = 2 * relative;
  c.rgRelative = -relative;
  c.rhRelative = 2 * relative;

  const std::string file = "The file's n = " + Short(fileIndex, 4);
  const std::string library = "the library's " + Short(libraryIndex.value, 4) + " (" +
                              libraryIndex.quantity + ", " + libraryIndex.source + ")";
  const std::string effects = "q\u00b2 (and a hydrodynamic radius) comes out " +
                              Percent(c.q2Relative) + " " + Bigger(c.q2Relative) + " and Rg " +
                              Percent(c.rgRelative) + " " + Bigger(c.rgRelative) +
                              " than with the library's n";
  if (c.differs) {
    c.sentence = file + " is " + Short(std::fabs(c.difference), 4) + " " +
                 (c.difference > 0 ? "above " : "below ") + library + ", more than " +
                 Short(kIndexTolerance, 3) + ": " + effects + ".";
  } else {
    c.sentence = file + " agrees with " + library + " within " + Short(kIndexTolerance, 3) + " (" +
                 (c.difference >= 0 ? "+" : "\u2212") + Short(std::fabs(c.difference), 4) +
                 "): " + effects + ".";
  }
  return c;
}

}  // namespace vorlane::optics
