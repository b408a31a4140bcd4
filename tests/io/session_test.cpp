/*
 * Checks that an analysis can be saved as a session, read back and replayed on the raw data file
 * with identical results, and that damaged or impossible sessions are refused. Data runs from an
 * analysed AppState through SessionOf to JSON, back through ReadSessionFile or ParseSession, and
 * into ReplaySession with a freshly read data set. ResultDifferences then names whatever departs
 * from the recorded results. The hash that ties a session to its data file and the undo and redo
 * of screening steps have tests of their own.
 */
#include "io/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "io/raw_data_reader.h"
#include "io/sha256.h"
#include "state/screening_history.h"

namespace vorlane::io {
namespace {

namespace fs = std::filesystem;

TEST(Sha256, KnownDigests) {
  // FIPS 180-4 examples: one block, the empty message, and a message whose padding needs a
  // second block.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // These 56 bytes leave no room in a 64 byte block for the padding byte and the 8 byte length: 56
  // + 1 + 8 = 65.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes fill exactly 15625 blocks of 64, so the padding has to form a block of its
  // own.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Binary mode keeps line ends as they are on disk, which matters because the bytes are hashed. A
// file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A Guinier analysis of a sample with screening, per-concentration ranges and orders and dn/dc,
// as the windows would leave it.
struct Analysed {
  std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS200K.GAL";
  AppState state;
  Analysed() {
    LoadDataSet(state, ReadRawDataFile(file, FixedRayleighAnswers(std::nullopt)));
    state.dataFilePath = file;
    // The numbers after the kind are concentration, then angle; the one a kind does not use is 0.
    // Angle 13 is the file's last.
    TakeStep(state, {ScreeningStep::Kind::Angle, 0, 13});
    TakeStep(state, {ScreeningStep::Kind::Point, 2, 3});
    TakeStep(state, {ScreeningStep::Kind::Conc, 4, 0});
    fit::BatchOptions o;
    o.perConc = true;
    // Concentration 4 was killed above and gets no range. The others alternate in their first
    // angle and end at 12, since angle 13 is killed: c = 2 gives 1 to 12, c = 5 gives 2 to 12 with
    // order 2. Differing values show up a range stored under the wrong concentration.
    for (int c = 1; c <= 6; ++c) {
      if (c == 4) continue;
      o.concRange[c] = fit::ConcRange{1 + (c % 2), 12, static_cast<int16_t>(c == 5 ? 2 : 1)};
    }
    o.rgOrder = 1;
    o.cOverROrder = 2;
    o.dnDc = 0.110f;
    // Runs last, so that the fits see the readings as screened and the ranges set above.
    fit::RunBatchAnalysis(state, o);
  }
};

TEST(Session, SavedAndReplayedItGivesTheSameScreeningAndResultsBitForBit) {
  const Analysed a;
  // Without a molar mass the comparisons below could pass on two analyses that both gave nothing.
  ASSERT_GT(a.state.mw, 0);
  const fs::path path = fs::temp_directory_path() / "vorlane_session_test.vsession";
  AppState withErr = a.state;
  withErr.dnDcErr = 0.002f;  // the uncertainty the user gave beside dn/dc
  const Session saved = SessionOf(withErr, Slurp(a.file), path.string());
  WriteSessionFile(path.string(), saved);
  const Session read = ReadSessionFile(path.string());
  EXPECT_EQ(read.steps, a.state.screening.Steps());
  EXPECT_EQ(read.dataSha256, Sha256Hex(Slurp(a.file)));
  EXPECT_EQ(*LocateDataFile(read, path.string()), fs::path(a.file).lexically_normal().string());
  ASSERT_EQ(read.ranges[5]->order, 2);
  EXPECT_FALSE(read.ranges[4].has_value());
  EXPECT_EQ(read.dnDcErr, 0.002f);

  // The data set is read afresh, without the kills, so equal intensities below show that the
  // replay itself repeated the screening.
  const AppState replayed = ReplaySession(read, ReadRawDataFile(a.file, {}));
  EXPECT_EQ(replayed.data.intensity, a.state.data.intensity);
  EXPECT_TRUE(ResultDifferences(read.results, replayed).empty());
  EXPECT_EQ(replayed.mw, a.state.mw);
  EXPECT_EQ(replayed.guinierLow, a.state.guinierLow);
  EXPECT_EQ(replayed.screening.Steps(), a.state.screening.Steps());
  fs::remove(path);
}

// Rg from the zero-concentration line over the range chosen from the data: the session keeps the
// line's range and orders, and a replay takes Rg from the same line, bit for bit.
TEST(Session, AZeroConcentrationRouteIsReplayedBitForBit) {
  const std::string file = std::string(VORLANE_SAMPLES_DIR) + "/PS1200K.GAL";
  AppState state;
  LoadDataSet(state, ReadRawDataFile(file, FixedRayleighAnswers(std::nullopt)));
  state.dataFilePath = file;
  TakeStep(state, {ScreeningStep::Kind::Point, 3, 2});
  fit::BatchOptions o;
  o.route.method = fit::AngularMethod::Berry;
  o.route.order = 2;
  // The range is chosen during the analysis, so the test cannot know it beforehand and compares
  // the session with what the state recorded.
  o.autoRange = true;
  o.route.rgFrom = fit::RgRoute::ZeroConc;
  o.dnDc = 0.110f;
  fit::RunBatchAnalysis(state, o);
  ASSERT_TRUE(state.route && state.route->rgFrom == fit::RgRoute::ZeroConc);
  ASSERT_GT(state.rgZero, 0);

  const std::string text = SessionJson(SessionOf(state, Slurp(file), "x.vsession"));
  const Session read = ParseSession(text);
  ASSERT_TRUE(read.route && read.route->zeroConc.range.has_value());
  EXPECT_EQ(read.route->zeroConc.range->first, state.route->zeroConc.range->first);
  EXPECT_EQ(read.route->zeroConc.range->last, state.route->zeroConc.range->last);
  EXPECT_EQ(read.route->zeroConc.range->order, 2);
  EXPECT_EQ(read.route->zeroConc.concOrder, 1);
  const AppState replayed = ReplaySession(read, ReadRawDataFile(file, {}));
  EXPECT_TRUE(ResultDifferences(read.results, replayed).empty());
  EXPECT_EQ(replayed.rgZero, state.rgZero);
  EXPECT_TRUE(replayed.route->rgFrom == state.route->rgFrom);
  EXPECT_EQ(replayed.route->zeroConc, state.route->zeroConc);

  // A session written before the line existed has no such key: Rg from the apparent radii.
  nlohmann::json older = nlohmann::json::parse(text);
  // The count of 1 proves that the key was there; had it been renamed, the text would stay whole
  // and the older form would go untested.
  ASSERT_EQ(older.erase("zeroConcLine"), 1u);
  const Session old = ParseSession(older.dump(2));
  EXPECT_FALSE(old.route->zeroConc.range.has_value());
  const AppState perConc = ReplaySession(old, ReadRawDataFile(file, {}));
  EXPECT_FALSE(perConc.route->rgFrom == fit::RgRoute::ZeroConc);
  // The recorded results still hold the line's rgZero while the replay takes the other route, so
  // exactly this one name must come back.
  EXPECT_EQ(ResultDifferences(old.results, perConc), std::vector<std::string>{"rgZero"});
}

TEST(Session, ADifferenceFromTheRecordedResultsIsNamed) {
  const Analysed a;
  Session s = SessionOf(a.state, "", "x.vsession");
  s.results.mw += 1;
  s.results.rgApp[2] = 0;
  // The order of the names counts too: rgApp[2] comes before mw although mw was altered first.
  EXPECT_EQ(ResultDifferences(s.results, a.state), (std::vector<std::string>{"rgApp[2]", "mw"}));
}

TEST(Session, DamagedSessionsAreRefusedWithTheirReason) {
  const Analysed a;
  const std::string good = SessionJson(SessionOf(a.state, "", "x.vsession"));
  // Changes the first match only, in a copy, so each case starts from the same good text. A
  // pattern that is not found is reported by name.
  const auto replace = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const struct {
    const char* label;
    std::string text;
    const char* says;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
      {"not a session", "{\"hello\": 1}", "does not say it is a Vorlane session"},
      {"unknown version", replace("\"version\": 1", "\"version\": 7"), "format version 7"},
      {"wrong type", replace("\"order\": 2", "\"order\": \"two\""), "wrong type"},
      {"unknown step", replace("\"kill\": \"angle\"", "\"kill\": \"wavelength\""), "unknown"},
  };
  // Only SessionError is caught. An exception of the JSON library that got through ParseSession
  // would fail the test, so parse and type errors have to be translated.
  for (const auto& c : cases) {
    try {
      ParseSession(c.text);
      ADD_FAILURE() << c.label << ": parsed";
    } catch (const SessionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.label << ": " << e.what();
    }
  }
}

// The light scattering choices and what they gave come back as saved, to the last bit; a session
// without them (every older one) reads as before, and unsound ones are refused.
TEST(Session, KeepsTheLightScatteringChoicesBitForBit) {
  const Analysed a;
  Session s = SessionOf(a.state, "", "x.vsession");
  const std::string plain = SessionJson(s);
  EXPECT_EQ(plain.find("\"dls\""), std::string::npos);
  EXPECT_FALSE(ParseSession(plain).dls);
  SessionDls d;
  d.choices.order = 3;
  // The sum is 0.30000000000000004 as a double, which needs all 17 significant digits to come back
  // unchanged.
  d.choices.fraction = 0.1 + 0.2;  // not a short decimal
  d.choices.distribution = true;
  d.choices.setAside = {{"ps_090_rep2.ASC", std::nullopt}, {"multi.ASC", 3}};
  d.rh = 1.2345678901234567e-8;
  d.rhErr = 3.0000000000000004e-10;
  d.d0 = 2.9671234567890123e-11;
  s.dls = d;
  const std::string text = SessionJson(s);
  const Session read = ParseSession(text);
  ASSERT_TRUE(read.dls);
  EXPECT_EQ(*read.dls, d);
  EXPECT_EQ(SessionJson(read), text);
  // The fits in this state use orders 1 and 2, so "order": 3 can only match the light scattering
  // choice. The last case shows that the number 1 does not pass for true.
  for (const auto& [from, to, says] :
       {std::tuple{"\"order\": 3", "\"order\": 5", "order must be 2 or 3"},
        std::tuple{"\"multi.ASC:3\"", "\"\"", "names no file"},
        std::tuple{"\"distribution\": true", "\"distribution\": 1", "wrong type"}}) {
    std::string bad = text;
    const size_t at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, std::string(from).size(), to);
    try {
      ParseSession(bad);
      ADD_FAILURE() << from << ": parsed";
    } catch (const SessionError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

TEST(Session, DecisionsBeyondTheFilesCountsAreRefusedBeforeAnythingChanges) {
  const Analysed a;
  // Const and shared by the three cases: a refused replay leaves it as it was read for the next
  // one.
  const DataSet fresh = ReadRawDataFile(a.file, {});
  Session angle = SessionOf(a.state, "", "x.vsession");
  angle.steps.push_back({ScreeningStep::Kind::Angle, 0, 14});
  Session range = SessionOf(a.state, "", "x.vsession");
  range.ranges[2] = fit::ConcRange{1, 40, 1};
  Session conc = SessionOf(a.state, "", "x.vsession");
  conc.ranges[9] = fit::ConcRange{1, 5, 1};
  const std::pair<const char*, Session> cases[] = {
      {"Kill angle 14: the file has angles 1 to 13", angle},
      {"Concentration 2: the range 1:40", range},
      {"Concentration 9 has a range", conc}};
  for (const auto& [says, session] : cases) {
    try {
      ReplaySession(session, fresh);
      ADD_FAILURE() << says;
    } catch (const SessionError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

TEST(ScreeningHistory, UndoRestoresTheReadingsExactlyAndRedoTakesTheStepAgain) {
  const Analysed fresh_;
  AppState s;
  LoadDataSet(s, ReadRawDataFile(fresh_.file, {}));
  // RestoreAll brings back what the first three steps killed, so the last step can kill the same
  // point again and has something to undo.
  const ScreeningStep steps[] = {{ScreeningStep::Kind::Conc, 2, 0},
                                 {ScreeningStep::Kind::Angle, 0, 5},
                                 {ScreeningStep::Kind::Point, 3, 7},
                                 {ScreeningStep::Kind::RestoreAll, 0, 0},
                                 {ScreeningStep::Kind::Point, 3, 7}};
  std::vector<PointFloats> before;
  for (const ScreeningStep& step : steps) {
    before.push_back(s.data.intensity);
    TakeStep(s, step);
  }
  const PointFloats after = s.data.intensity;
  // before[i] holds the readings ahead of step i. At i = 3 undoing RestoreAll must bring back
  // three kills at once, not just the latest.
  for (int i = 4; i >= 0; --i) {
    EXPECT_EQ(UndoStep(s), steps[i]);
    EXPECT_EQ(s.data.intensity, before[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(UndoStep(s), std::nullopt);
  for (const ScreeningStep& step : steps) EXPECT_EQ(RedoStep(s), step);
  EXPECT_EQ(s.data.intensity, after);
  EXPECT_EQ(RedoStep(s), std::nullopt);
  // A new step forgets what was undone.
  UndoStep(s);
  TakeStep(s, {ScreeningStep::Kind::Angle, 0, 1});
  EXPECT_EQ(RedoStep(s), std::nullopt);
  // Five steps, one undone, one new: 5 - 1 + 1 = 5. The undone step no longer counts.
  EXPECT_EQ(s.screening.Steps().size(), 5u);
}

}  // namespace
}  // namespace vorlane::io
