// The scaling laws as the tool prints them, on a series whose two laws keep different samples:
// one sample has an A2 but no Rg, another an Rg but no A2, so each law's count and each sample's
// residuals must come from that law alone.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/printing.h"
#include "fit/scaling_law.h"

namespace vorlane::cli {
namespace {

std::vector<fit::SampleResult> Series() {
  // Rg = 0.12 Mw^0.58 and A2 = 0.02 Mw^-0.25, each off its law by a little of its own.
  const double mw[] = {5e4, 1e5, 2e5, 4e5, 8e5, 1.6e6};
  const double rgOff[] = {0.01, -0.02, 0.015, 0.0, -0.01, 0.02};
  const double a2Off[] = {-0.01, 0.02, 0.0, 0.01, -0.015, 0.005};
  std::vector<fit::SampleResult> samples;
  for (int i = 0; i < 6; ++i) {
    fit::SampleResult s;
    s.name = "S" + std::to_string(i + 1);
    s.mw = mw[i];
    s.rg = 0.12 * std::pow(mw[i], 0.58) * std::pow(10.0, rgOff[i]);
    s.a2 = 0.02 * std::pow(mw[i], -0.25) * std::pow(10.0, a2Off[i]);
    samples.push_back(s);
  }
  samples[1].rg.reset();  // S2: A2 but no Rg
  samples[4].a2.reset();  // S5: Rg but no A2
  return samples;
}

// A law's residual of a sample, from the law's own exponent and prefactor.
double Residual(const fit::LogLogFit& law, double mw, double y) {
  return std::log10(y / (law.prefactor * std::pow(mw, law.exponent)));
}

TEST(ScalingOutput, EachLawCountsAndResolvesItsOwnSamples) {
  const std::vector<fit::SampleResult> samples = Series();
  const fit::ScalingLaws laws = fit::FitScalingLaws(samples);
  ASSERT_TRUE(laws.rg.fitted && laws.a2.fitted);
  const nlohmann::json j = JsonScaling(laws, samples);
  EXPECT_EQ(j["n"], 5);
  EXPECT_EQ(j["nA2"], 5);
  ASSERT_EQ(j["residuals"].size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const fit::SampleResult& s = samples[i];
    const nlohmann::json& row = j["residuals"][i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(row["file"], s.name);
    if (s.rg) {
      EXPECT_NEAR(row["rg"].get<double>(), Residual(laws.rg, *s.mw, *s.rg), 1e-12);
    } else {
      EXPECT_TRUE(row["rg"].is_null());
    }
    if (s.a2) {
      EXPECT_NEAR(row["a2"].get<double>(), Residual(laws.a2, *s.mw, *s.a2), 1e-12);
    } else {
      EXPECT_TRUE(row["a2"].is_null());
    }
  }
  // The readable table says the same: a dash where a law left a sample out, a number elsewhere.
  const std::string text = ReadableScaling(laws, samples);
  const auto rowOf = [&text](const std::string& name) {
    const size_t at = text.find("\n  " + name + " ");
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  };
  for (const fit::SampleResult& s : samples) {
    const std::string row = rowOf(s.name);
    ASSERT_FALSE(row.empty()) << s.name << " in\n" << text;
    size_t dashes = 0;
    for (size_t at = row.find(" -", 0); at != std::string::npos; at = row.find(" -", at + 1)) {
      if (at + 2 == row.size() || row[at + 2] == ' ') ++dashes;
    }
    EXPECT_EQ(dashes, (s.rg ? 0u : 1u) + (s.a2 ? 0u : 1u)) << row;
  }
}

// Samples missing from one law only: the other law's count is not the first's.
TEST(ScalingOutput, TheA2LawsCountIsItsOwn) {
  std::vector<fit::SampleResult> samples = Series();
  samples[0].a2.reset();
  samples[2].a2.reset();
  const fit::ScalingLaws laws = fit::FitScalingLaws(samples);
  const nlohmann::json j = JsonScaling(laws, samples);
  EXPECT_EQ(j["n"], 5);
  EXPECT_EQ(j["nA2"], 3);
}

// Samples with an Rh add the hydrodynamic law to both outputs; a series without any keeps them as
// they were.
TEST(ScalingOutput, TheRhLawJoinsWhereSamplesHaveRh) {
  std::vector<fit::SampleResult> samples = Series();
  const nlohmann::json plain = JsonScaling(fit::FitScalingLaws(samples), samples);
  EXPECT_FALSE(plain.contains("nuH"));
  EXPECT_EQ(ReadableScaling(fit::FitScalingLaws(samples), samples).find("nu_h"), std::string::npos);
  const double rhOff[] = {0.01, -0.01, 0.0, 0.02, -0.01, 0.005};
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].mw)
      samples[i].rh = 0.2 * std::pow(*samples[i].mw, 0.52) * std::pow(10.0, rhOff[i]);
  }
  samples[3].rh.reset();
  const fit::ScalingLaws laws = fit::FitScalingLaws(samples);
  const nlohmann::json j = JsonScaling(laws, samples);
  ASSERT_TRUE(j["nuH"].is_number()) << j.dump();
  EXPECT_NEAR(j["nuH"].get<double>(), 0.52, 0.02);
  EXPECT_EQ(j["nRh"], 5);
  EXPECT_TRUE(j["residuals"][3]["rh"].is_null());
  EXPECT_TRUE(j["residuals"][0]["rh"].is_number());
  const std::string text = ReadableScaling(laws, samples);
  EXPECT_NE(text.find("Rh = K_h Mw^nu_h:"), std::string::npos) << text;
  EXPECT_NE(text.find("nu_h = 0.5"), std::string::npos) << text;
}

}  // namespace
}  // namespace vorlane::cli
