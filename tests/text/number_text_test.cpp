#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vorlane::text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
struct FormCase {
  T value;
  const char* expected;
};

TEST(DisplayForm, Float) {
  const std::vector<FormCase<float>> cases = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.25f, "0.25"},
      {-0.25f, "-0.25"},
      {3.0f, "3"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.3333333"},          // 7 significant digits
      {108726.9f, "108726.9"},          // exactly 108726.8984375
      {9.197352E-05f, "9.197352E-05"},  // exponent below 1e-4
      {3.208e-5f, "3.208E-05"},
      {1e-4f, "0.0001"},  // 9.99999974e-05 rounds up to the threshold: fixed
      {9.9999e-5f, "9.9999E-05"},
      {1e-5f, "1E-05"},
      {0.01f, "0.01"},           // 0.00999999978: carry inside the fixed range
      {999999.94f, "999999.9"},  // 999999.9375
      {9.9999998e10f, "1E+11"},  // 99999997952: carry in exponent notation
      {9999999.0f, "9999999"},   // largest fixed
      {9999999.6f, "1E+07"},     // the float is 1e7: exponent notation
      {12345678.0f, "1.234568E+07"},
      {-1.5e30f, "-1.5E+30"},
      {FLT_MAX, "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayForm(c.value), c.expected) << c.value;
}

TEST(DisplayForm, Double) {
  const std::vector<FormCase<double>> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0 / 3, "0.333333333333333"},  // 15 significant digits
      {-2.0 / 3, "-0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {0.99999999, "0.99999999"},
      {0.9999999999999999, "1"},  // carry
      {1e7, "10000000"},          // fixed for a double
      {123456789012345.0, "123456789012345"},
      {99999999999999.9, "99999999999999.9"},
      {999999999999999.9, "1E+15"},  // rounds up across the threshold
      {1e15, "1E+15"},
      {1.5e15, "1.5E+15"},
      {1e-4, "0.0001"},
      {9.99e-5, "9.99E-05"},
      {-1.5e300, "-1.5E+300"},
      {1e-300, "1E-300"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayForm(c.value), c.expected) << c.value;
  EXPECT_EQ(DisplayForm(int16_t{-32768}), "-32768");
  EXPECT_EQ(DisplayForm(int16_t{0}), "0");
}

// printf's %.7G / %.15G (C locale) round the same way and switch notation at the same
// thresholds, so they serve as an oracle over many values (zeros and non-finite excepted).
TEST(DisplayForm, MatchesPrintfGeneralForm) {
  std::mt19937_64 random(20240613);
  std::uniform_real_distribution<double> exponent(-320, 310);
  std::uniform_real_distribution<double> unit(1, 10);
  char buffer[64];
  for (int i = 0; i < 20000; ++i) {
    double d = unit(random) * std::pow(10.0, std::floor(exponent(random)));
    if (i % 3 == 0) d = std::round(d * 1e6) / 1e6;  // short decimals too
    if (i % 2 == 0) d = -d;
    if (!std::isfinite(d) || d == 0) continue;
    std::snprintf(buffer, sizeof buffer, "%.15G", d);
    ASSERT_EQ(DisplayForm(d), buffer) << d;
    const auto f = static_cast<float>(d);
    if (!std::isfinite(f) || f == 0) continue;
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(f));
    ASSERT_EQ(DisplayForm(f), buffer) << f;
  }
}

TEST(SignBlankForm, AllTypes) {
  const std::vector<FormCase<float>> floats = {
      {0.25f, " .25"},           {-0.25f, "-.25"}, {3.0f, " 3"},  {108726.9f, " 108726.9"},
      {3.208e-5f, " 3.208E-05"}, {0.0f, " 0"},     {-0.0f, " 0"}, {1e-4f, " .0001"},
      {-1e8f, "-1E+08"},
  };
  for (const auto& c : floats) EXPECT_EQ(SignBlankForm(c.value), c.expected) << c.value;
  EXPECT_EQ(SignBlankForm(-0.5), "-.5");
  EXPECT_EQ(SignBlankForm(1e20), " 1E+20");
  EXPECT_EQ(SignBlankForm(1.0 / 3), " .333333333333333");
  EXPECT_EQ(SignBlankForm(int16_t{-12}), "-12");
  EXPECT_EQ(SignBlankForm(int16_t{0}), " 0");
}

TEST(PrintForm, FloatAndInt16) {
  const std::vector<FormCase<float>> floats = {
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {3.208e-5f, " 3.208E-05 "},
      {9.197352E-05f, " 9.197352E-05 "},
      {108726.9f, " 108726.9 "},
      {0.0f, " 0 "},
      {-7.0f, "-7 "},
  };
  for (const auto& c : floats) EXPECT_EQ(PrintForm(c.value), c.expected) << c.value;
  EXPECT_EQ(PrintForm(int16_t{12}), " 12 ");
  EXPECT_EQ(PrintForm(int16_t{-32768}), "-32768 ");
}

TEST(PatternForm, RendersAndReadsBack) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
    double readBack;  // the value rounded to the pattern's digits
  };
  const std::vector<Case> cases = {
      {12345, "#.###E+###", "1.235E+4", 1.235e4},  // a true tie: away from zero
      {-12345, "#.###E+###", "-1.235E+4", -1.235e4},
      {0.125, "#.##E+##", "1.25E-1", 0.125},
      {0.0625, "#.##E+##", "6.25E-2", 0.0625},
      {1.125, "#.##E+##", "1.13E+0", 1.13},       // exact tie in binary and decimal
      {1.005, "#.##E+##", "1.E+0", 1},            // 1.00499999999999989...: no tie
      {9.9995, "#.###E+###", "9.999E+0", 9.999},  // 9.99949999999999938...: no tie
      {9.99951, "#.###E+###", "1.E+1", 10},       // carry into the exponent
      {1, "#.###E+###", "1.E+0", 1},
      {0, "#.###E+###", "0.E+0", 0},
      {-0.0, "#.##E+##", "0.E+0", 0},
      {-0.000123456, "#.##E+##", "-1.23E-4", -1.23e-4},
      {0.5, "#.##E+###", "5.E-1", 0.5},
      {2.2e-7, "#.##E+###", "2.2E-7", 2.2e-7},
      {1.5e300, "#.##E+##", "1.5E+300", 1.5e300},  // more exponent digits than the pattern
      {6.02214076e23, "#.##E+##", "6.02E+23", 6.02e23},
  };
  for (const auto& c : cases) {
    const std::string text = PatternForm(c.value, c.pattern);
    EXPECT_EQ(text, c.expected) << c.value << " " << c.pattern;
    EXPECT_EQ(LeadingNumber(text), c.readBack) << text;
  }
}

TEST(PatternForm, ReadBackStaysWithinHalfAUnitOfTheLastDigit) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-300, 300);
  std::uniform_real_distribution<double> unit(1, 10);
  for (const auto& [pattern, decimals] : std::vector<std::pair<const char*, int>>{
           {"#.###E+###", 3}, {"#.##E+###", 2}, {"#.##E+##", 2}}) {
    for (int i = 0; i < 3000; ++i) {
      const double v =
          (i % 2 ? -1 : 1) * unit(random) * std::pow(10.0, std::floor(exponent(random)));
      const std::string text = PatternForm(v, pattern);
      const double back = LeadingNumber(text);
      const double unitOfLast = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - decimals);
      ASSERT_LE(std::fabs(back - v), 0.5 * unitOfLast * (1 + 1e-9)) << v << " " << text;
      ASSERT_EQ(std::signbit(back), std::signbit(v)) << text;
      ASSERT_NE(text.find('E'), std::string::npos) << text;
    }
  }
}

TEST(LeadingNumber, Table) {
  struct Case {
    const char* text;
    double expected;
  };
  const std::vector<Case> cases = {
      {"45 deg", 45},
      {"abc", 0},
      {" -1.5e3x", -1500},
      {"\t 7", 7},
      {"1e", 1},
      {"1e+", 1},
      {"1E-", 1},
      {"1ex5", 1},
      {"2E3", 2000},
      {"2e-3", 0.002},
      {"--5", 0},
      {"+-5", 0},
      {".", 0},
      {"+", 0},
      {"-", 0},
      {"-.5", -0.5},
      {".5", 0.5},
      {"5.", 5},
      {"+5", 5},
      {"1.2.3", 1.2},
      {"1.E+0", 1},
      {"NaN", 0},
      {"Inf", 0},
      {"-infinity", 0},
      {"0x10", 0},
      {"", 0},
      {"   ", 0},
      {"1,5", 1},
      {"1 000", 1},
      {"\n5", 0},
      {".e5", 0},
      {"0001.50", 1.5},
      {"1e-400", 0},
      {"0e99999", 0},
      {"0.0001e310", 1e306},
      {"12345678901234567890", 12345678901234567890.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(LeadingNumberChecked(c.text), c.expected) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::signbit(LeadingNumber("-1e-400")));
  EXPECT_EQ(LeadingNumber("1e-320"), 1e-320);  // a denormal is no underflow
}

TEST(FitOrderFromText, TakesOnlyAWholeOrderFromZeroToFive) {
  struct Case {
    const char* text;
    std::optional<int16_t> order;
  };
  const Case cases[] = {
      {"0", 0},
      {"1", 1},
      {" 3 ", 3},
      {"5", 5},
      {"4th", 4},
      {"2.", 2},
      {"2.0", 2},
      {"+2", 2},
      {"-0", 0},
      {"2e0", 2},
      {"zz", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"two", std::nullopt},
      {"2.5", std::nullopt},
      {"6", std::nullopt},
      {"-1", std::nullopt},
      {"1e9", std::nullopt},
      {"-1e9", std::nullopt},
      {".", std::nullopt},
      {"1e400", std::nullopt},
      {"x2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitOrderFromText(c.text), c.order) << '"' << c.text << '"';
  }
}

TEST(LeadingNumber, BeyondTheDoubleRange) {
  for (const char* text :
       {"1e400", " 1000e306x", "-1e400",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017"
        "977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273"
        "854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704"
        "342711559699508093042880177904174497792"}) {
    const double value = LeadingNumber(text);
    EXPECT_TRUE(std::isinf(value)) << text;
    EXPECT_EQ(std::signbit(value), text[0] == '-') << text;
    EXPECT_EQ(LeadingNumberChecked(text), std::nullopt) << text;
  }
}

TEST(LeadingNumber, VeryLongInputs) {
  const std::size_t n = 10'000'000;
  EXPECT_EQ(LeadingNumberChecked(std::string(n, '7')), std::nullopt);
  EXPECT_EQ(LeadingNumberChecked("0." + std::string(n, '0') + "1"), 0.0);
  EXPECT_EQ(LeadingNumber("1." + std::string(n, '0') + "1e5 x"), 1e5);
  EXPECT_EQ(LeadingNumber("-" + std::string(n, '0') + "25"), -25);
  EXPECT_EQ(LeadingNumber(std::string(n, ' ') + "3"), 3);
  EXPECT_EQ(LeadingNumber("2e" + std::string(n, '0') + "3"), 2000);
  EXPECT_EQ(LeadingNumberChecked("2e" + std::string(n, '9')), std::nullopt);
  EXPECT_EQ(LeadingNumber("2e-" + std::string(n, '9')), 0);
  EXPECT_EQ(StrictNumber(std::string(n, '1') + "e-" + std::to_string(n - 1)), 1.1111111111111111);
}

TEST(StrictNumber, Table) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {" 1.5 ", 1.5},
      {"\t-2E3\t", -2000},
      {".5", 0.5},
      {"5.", 5},
      {"+7", 7},
      {"1e-400", 0},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1.5x", std::nullopt},
      {"--5", std::nullopt},
      {"1e400", std::nullopt},
      {"1e", std::nullopt},
      {".", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"1,5", std::nullopt},
      {"5\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StrictNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ToFloat, RangeAndRounding) {
  const double overflowBoundary = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
  EXPECT_EQ(ToFloat(1.0), 1.0f);
  EXPECT_EQ(ToFloat(0.1), 0.1f);
  EXPECT_EQ(ToFloat(-FLT_MAX), -FLT_MAX);
  EXPECT_EQ(ToFloat(std::nextafter(overflowBoundary, 0.0)), FLT_MAX);
  EXPECT_EQ(ToFloat(overflowBoundary), std::nullopt);
  EXPECT_EQ(ToFloat(-overflowBoundary), std::nullopt);
  EXPECT_EQ(ToFloat(1e39), std::nullopt);
  EXPECT_EQ(ToFloat(1e-50), 0.0f);
  EXPECT_EQ(ToFloat(1e-45), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(ToFloat(kInf), std::nullopt);
  EXPECT_EQ(ToFloat(kNaN), std::nullopt);
}

TEST(RoundToInt16, HalvesToEvenAndRange) {
  struct Case {
    double value;
    std::optional<int16_t> expected;
  };
  const std::vector<Case> cases = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {2.4999, 2},
      {2.5000001, 3},
      {0.49999999999999994, 0},
      {-7.6, -8},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {1e300, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;
}

// The decimal separator is "." whatever the C locale says (skipped where no such locale exists).
TEST(NumberText, IgnoresTheLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      found = true;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(DisplayForm(0.25), "0.25");
  EXPECT_EQ(PrintForm(-1.5f), "-1.5 ");
  EXPECT_EQ(PatternForm(12345, "#.###E+###"), "1.235E+4");
  EXPECT_EQ(LeadingNumber("1.5"), 1.5);
  EXPECT_EQ(LeadingNumber("1,5"), 1);
  EXPECT_EQ(StrictNumber("2.25"), 2.25);
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace vorlane::text

namespace vorlane::text {
namespace {

TEST(ShortestFloatText, UsesTheFewestDigitsThatReadBackAsTheSameFloat) {
  const std::pair<float, const char*> cases[] = {
      {1.504f, "1.504"},        {632.8f, "632.8"}, {5320.f, "5320"},
      {2.803e-5f, "2.803e-05"}, {0.1f, "0.1"},     {16777217.f, "16777216"},
      {1.0f / 3, "0.33333334"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ShortestFloatText(value), text);
    EXPECT_EQ(std::strtof(ShortestFloatText(value).c_str(), nullptr), value) << text;
  }
}

// Every finite float comes back from its text, those that need all nine significant digits
// included: the writers of raw data files and open tables rely on it.
TEST(ShortestFloatText, EveryFloatReadsBackFromItsText) {
  std::mt19937 draw(20270105);
  int nineDigits = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(draw());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestFloatText(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    char eight[40];
    std::snprintf(eight, sizeof eight, "%.8g", double{value});
    if (std::strtof(eight, nullptr) != value) ++nineDigits;
  }
  EXPECT_GT(nineDigits, 100);  // the draw held many floats that eight digits cannot give
}

}  // namespace
}  // namespace vorlane::text
