#include "optics/index_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optics/solvents.h"

namespace vorlane::optics {
namespace {

// The real files' indices against the library's: the correlator files' toluene at 660 nm and
// 20.1 °C lies above by more than 0.002, the goniometer exports' at 532 nm and 20 °C within it,
// and an index typed too low lies below.
TEST(IndexCheck, BothWays) {
  struct Case {
    double fileN;
    double nm;
    double c;
    bool differs;
    double q2Percent;  // 2Δn/n
    std::string says;
  };
  const std::vector<Case> cases = {
      {1.496, 660, 20.1, true, 0.547,
       "The file's n = 1.496 is 0.0041 above the library's 1.4919 (n of toluene at 660 nm, "
       "20.1 \u00b0C, Samoc"},
      {1.502, 532, 20, false, -0.026,
       "The file's n = 1.502 agrees with the library's 1.5022 (n of toluene at 532 nm, 20 "
       "\u00b0C, Samoc"},
      {1.504, 532, 20, false, 0.24, "within 0.002 (+0.0018)"},
      {1.4895, 532, 20, true, -1.69, "is 0.0127 below the library's 1.5022"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fileN);
    const SourcedValue library = *RefractiveIndex(Solvent::Toluene, k.nm, k.c);
    const IndexCheck c = CheckFileIndex(k.fileN, library);
    EXPECT_EQ(c.differs, k.differs) << c.sentence;
    EXPECT_NEAR(c.difference, k.fileN - library.value, 1e-15);
    EXPECT_NEAR(c.q2Relative * 100, k.q2Percent, 0.01);
    EXPECT_NEAR(c.rgRelative, -c.q2Relative / 2, 1e-15);
    EXPECT_NEAR(c.rhRelative, c.q2Relative, 1e-15);
    EXPECT_NE(c.sentence.find(k.says), std::string::npos) << c.sentence;
  }
  // The words follow the numbers: above means q² larger and Rg smaller, below the reverse.
  const SourcedValue at660 = *RefractiveIndex(Solvent::Toluene, 660, 20.1);
  EXPECT_NE(CheckFileIndex(1.496, at660)
                .sentence.find("more than 0.002: q\u00b2 (and a hydrodynamic radius) comes out "
                               "0.55 % larger and Rg 0.27 % smaller than with the library's n."),
            std::string::npos)
      << CheckFileIndex(1.496, at660).sentence;
  EXPECT_NE(CheckFileIndex(1.486, at660).sentence.find("0.79 % smaller and Rg 0.4 % larger"),
            std::string::npos)
      << CheckFileIndex(1.486, at660).sentence;
}

}  // namespace
}  // namespace vorlane::optics
