#include "fit/results.h"

#include <gtest/gtest.h>

#include "text/number_text.h"

namespace vorlane::fit {
namespace {

TEST(ComputeResults, WorkedExample) {
  const Results r = ComputeResults(1.5f, 0.1f, 6328, 100, 2000);
  // The floats as the program shows them.
  EXPECT_EQ(text::DisplayForm(r.opticalK), "9.197353E-08");
  EXPECT_EQ(text::DisplayForm(r.mw), "108726.9");
  EXPECT_EQ(text::DisplayForm(r.a2), "9.197352E-05");
  EXPECT_TRUE(r.mwFormed);
}

TEST(ComputeResults, NoInterceptMeansNoMolecularWeight) {
  const Results r = ComputeResults(1.5f, 0.1f, 6328, 0, 2000);
  EXPECT_FALSE(r.mwFormed);
  EXPECT_EQ(r.mw, 0.0f);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(text::DisplayForm(r.a2), "9.197352E-05");  // A2 needs no intercept
  const Results noWavelength = ComputeResults(1.5f, 0.1f, 0, 100, 2000);
  EXPECT_FALSE(noWavelength.mwFormed);
}

TEST(ComputeResults, AnMwThatCannotBeFormedIsExplainedByItsTrueCause) {
  struct Case {
    const char* name;
    float dnDc;
    float cOverRZero;
    const char* says;
  };
  const Case cases[] = {
      {"no intercept", 0.1f, 0, "c/R(q=0) extrapolated to c = 0 is 0"},
      // K = 9.2e-6 (dn/dc)^2 underflows the float range for a dn/dc of 1e-30.
      {"K underflows", 1e-30f, 100, "the optical constant K is too small"},
      // K c/R(q=0) of about 1e-52 gives an Mw beyond the float range.
      {"Mw overflows", 0.1f, 1e-45f, "lies beyond the range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Results r = ComputeResults(1.5f, c.dnDc, 6328, c.cOverRZero, 2000);
    EXPECT_FALSE(r.mwFormed);
    EXPECT_EQ(r.mw, 0.0f);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
}

}  // namespace
}  // namespace vorlane::fit
