// The Python module's compiled part: reading, screening and the batch tool's runs over the core,
// with the tool's own option reading and JSON objects, so that Python sees what the tool prints.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "batch/file_run.h"
#include "batch/option_values.h"
#include "cli/printing.h"
#include "cli/tool.h"
#include "fit/batch_analysis.h"
#include "fit/scaling_law.h"
#include "io/correlator_file.h"
#include "io/measurement.h"
#include "io/open_table.h"
#include "io/raw_data_reader.h"
#include "io/results_file.h"
#include "io/session.h"
#include "io/text_file.h"
#include "state/app_state.h"
#include "state/errors.h"
#include "state/screening.h"
#include "state/screening_history.h"
#include "text/one_line.h"

namespace py = pybind11;
using namespace vorlane;

namespace {

// Set when the module is made: vorlane.ReadError, a ValueError with the file's line.
PyObject* g_readError = nullptr;

[[noreturn]] void RaiseRead(const std::string& message, int line) {
  // On one line, as the tool says it.
  py::object error = py::reinterpret_borrow<py::object>(g_readError)(text::OneLine(message));
  error.attr("line") = line;
  PyErr_SetObject(g_readError, error.ptr());
  throw py::error_already_set();
}

// --------------------------------------------------------------------------------------------
// JSON objects as Python's json.loads gives them from the tool's text.

py::object ToPython(const nlohmann::json& j) {
  using T = nlohmann::json::value_t;
  switch (j.type()) {
    case T::null:
    case T::discarded:
      return py::none();
    case T::boolean:
      return py::bool_(j.get<bool>());
    case T::number_integer:
      return py::int_(j.get<int64_t>());
    case T::number_unsigned:
      return py::int_(j.get<uint64_t>());
    case T::number_float: {
      const double v = j.get<double>();
      // The tool prints a number that is not finite as null.
      if (!std::isfinite(v)) return py::none();
      return py::float_(v);
    }
    case T::string: {
      const std::string& s = j.get_ref<const std::string&>();
      PyObject* text = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
      if (text != nullptr) return py::reinterpret_steal<py::object>(text);
      PyErr_Clear();
      // A byte from the file that is not UTF-8: U+FFFD, as the tool prints it.
      const std::string printed = cli::JsonText(j);
      return py::module_::import("json").attr("loads")(py::str(printed));
    }
    case T::array: {
      py::list list;
      for (const nlohmann::json& e : j) list.append(ToPython(e));
      return list;
    }
    case T::object: {
      py::dict dict;
      for (auto it = j.begin(); it != j.end(); ++it) dict[py::str(it.key())] = ToPython(it.value());
      return dict;
    }
    case T::binary:
      break;
  }
  return py::none();
}

// --------------------------------------------------------------------------------------------
// Long work: run on a thread of its own while this one, without the GIL, looks for a signal
// (Ctrl-C) now and then; a signal sets stop, and the work is waited for before it is raised.

template <typename Work>
auto Interruptible(const Work& work) {
  using Result = decltype(work(std::declval<const std::atomic<bool>&>()));
  std::atomic<bool> stop{false};
  std::optional<Result> result;
  std::exception_ptr failure;
  bool interrupted = false;
  {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    py::gil_scoped_release release;
    std::thread worker([&] {
      try {
        result.emplace(work(stop));
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(m);
      done = true;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    while (!done) {
      cv.wait_for(lock, std::chrono::milliseconds(50));
      if (done || interrupted) continue;
      lock.unlock();
      {
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() != 0) {
          interrupted = true;
          stop.store(true);
          // The exception is kept set until the work has stopped.
        }
      }
      lock.lock();
    }
    lock.unlock();
    worker.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

// --------------------------------------------------------------------------------------------
// A measurement read: the data set (with its screening, for undo) where the file gives one, and
// what its format carries.

struct PyMeasurement {
  std::string path;
  io::Measurement read;           // read.data moved into state
  std::optional<AppState> state;  // none for one correlator measurement
  std::string noDataSet;          // why there is none
};

PyMeasurement MakeMeasurement(io::Measurement read, const std::string& path) {
  PyMeasurement m;
  m.path = path;
  if (read.data) {
    AppState state;
    state.dataSha256 = read.sha256;
    try {
      LoadDataSet(state, *read.data);
    } catch (const RawDataError& e) {
      RaiseRead(e.what(), e.line());
    }
    state.dataFilePath = path;
    m.state = std::move(state);
  } else {
    try {
      io::TakeDataSet(io::Measurement(read));
    } catch (const RawDataError& e) {
      m.noDataSet = e.what();
    }
  }
  m.read = std::move(read);
  return m;
}

AppState& StateOf(PyMeasurement& m) {
  if (!m.state) throw py::value_error(m.noDataSet);
  return *m.state;
}
const AppState& StateOf(const PyMeasurement& m) {
  return StateOf(const_cast<PyMeasurement&>(m));
}

// The tool's arguments read, as the tool reads them; what CLI11 refuses is a TypeError.
std::unique_ptr<cli::Arguments> ReadArguments(const std::vector<std::string>& args) {
  auto a = std::make_unique<cli::Arguments>();
  std::vector<std::string> all{"vorlane-analyze"};
  all.insert(all.end(), args.begin(), args.end());
  try {
    a->Parse(all);
  } catch (const CLI::ParseError& e) {
    throw py::type_error(e.what());
  }
  return a;
}

template <typename F>
auto OptionChecked(const F& f) {
  try {
    return f();
  } catch (const batch::OptionError& e) {
    throw py::value_error(text::OneLine(e.what()));
  }
}

PyMeasurement Read(const std::optional<std::string>& path, const std::optional<py::bytes>& data,
                   const std::optional<std::string>& format,
                   const std::vector<std::string>& standardArgs) {
  const std::unique_ptr<cli::Arguments> a = ReadArguments(standardArgs);
  const io::StandardSettings standards = OptionChecked([&] { return cli::StandardSettingsOf(*a); });
  const std::optional<float> rayleigh = OptionChecked([&] { return cli::GivenRayleigh(*a); });
  std::optional<std::string> bytes;
  std::string label;
  if (data) {
    bytes = std::string(*data);
    label = path.value_or("<bytes>");
    if (format) {
      bool known = false;
      std::string names;
      for (const io::FormatReader& r : io::FormatReaders()) {
        known = known || *format == r.name;
        names += std::string(names.empty() ? "" : ", ") + r.name;
      }
      if (!known) throw py::value_error("format: \"" + *format + "\" is not one of " + names);
      const std::string found = io::FormatOf(*bytes).name;
      if (found != *format) {
        throw py::value_error(label + " is not in the format \"" + *format +
                              "\": its text reads as \"" + found + "\"");
      }
    }
  } else {
    // The file is read as the tool reads it, with its words for one that cannot be.
    if (!path) throw py::type_error("read() needs a path or data=");
    label = *path;
  }
  io::Measurement read;
  {
    py::gil_scoped_release release;
    try {
      read =
          batch::ReadMeasurementOf(label, bytes, rayleigh, batch::kRayleighOptionHint, standards);
    } catch (const batch::FileRefused& e) {
      py::gil_scoped_acquire acquire;
      RaiseRead(e.what(), e.line());
    } catch (const RawDataError& e) {
      py::gil_scoped_acquire acquire;
      RaiseRead(e.what(), e.line());
    }
  }
  return MakeMeasurement(std::move(read), label);
}

// --------------------------------------------------------------------------------------------
// Arrays.

template <typename T>
py::array_t<T> Vector(const std::vector<T>& v) {
  py::array_t<T> a(static_cast<py::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

py::array_t<double> Matrix(size_t rows, size_t cols,
                           const std::function<double(size_t, size_t)>& f) {
  py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)});
  auto m = a.mutable_unchecked<2>();
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < cols; ++c) m(r, c) = f(r, c);
  }
  return a;
}

// Rows are concentrations as the screening numbers them (0 the solvent), columns the angles.
py::array_t<double> Readings(const DataSet& d, const PointFloats& p, bool magnitude) {
  const size_t rows = static_cast<size_t>(LastSolution(d)) + 1;
  const size_t cols = static_cast<size_t>(LastAngle(d));
  return Matrix(rows, cols, [&](size_t c, size_t a) {
    const double v = p[c][a + 1];
    return magnitude ? std::abs(v) : v;
  });
}

py::array_t<double> PerAngle(const DataSet& d, const AngleFloats& v) {
  std::vector<double> out;
  for (int a = 1; a <= LastAngle(d); ++a) out.push_back(v[a]);
  return Vector(out);
}

py::array_t<bool> Mask(const DataSet& d, bool excludedOnly) {
  const int rows = LastSolution(d) + 1;
  const int cols = LastAngle(d);
  py::array_t<bool> a({rows, cols});
  auto m = a.mutable_unchecked<2>();
  for (int c = 0; c < rows; ++c) {
    for (int k = 0; k < cols; ++k) {
      m(c, k) = excludedOnly ? d.excluded[c][k + 1] : (c > 0 && !IsLive(d, c, k + 1));
    }
  }
  return a;
}

const io::CorrelatorFile& CorrelatorOf(const PyMeasurement& m) {
  const auto* f = std::get_if<io::CorrelatorFile>(&m.read.carried);
  if (f == nullptr) throw py::attribute_error(m.path + " is not a correlator measurement");
  return *f;
}

py::array_t<double> Columns(const std::vector<std::vector<double>>& channels, size_t rows) {
  return Matrix(rows, channels.size(), [&](size_t r, size_t c) {
    return r < channels[c].size() ? channels[c][r] : std::nan("");
  });
}

py::object Header(const PyMeasurement& m) {
  if (const auto* f = std::get_if<io::CorrelatorFile>(&m.read.carried)) {
    return ToPython(cli::CorrelatorInspectJson(*f, m.path));
  }
  io::Measurement shown = m.read;
  shown.data = StateOf(m).data;
  return py::module_::import("json").attr("loads")(cli::InspectOutput(shown, m.path, true));
}

// --------------------------------------------------------------------------------------------
// Runs.

struct PyResult {
  batch::FileRun run;
  nlohmann::json object;
  std::string kind;  // "analysis", "comparison"
};

struct PySeries {
  std::vector<batch::FileRun> runs;
  nlohmann::json object;
};

[[noreturn]] void RaiseRun(const batch::FileRun& run) {
  if (run.status == batch::kBadInput) throw py::value_error(run.message);
  throw std::runtime_error(run.message);
}

void Warn(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) {
    PyErr_WarnEx(PyExc_UserWarning, w.c_str(), 1);
  }
}

// The analysis of a file (or a measurement read) with the tool's arguments: the object
// vorlane-analyze FILE ARGS --json prints.
PyResult Analyse(const py::object& target, std::vector<std::string> args) {
  PyMeasurement* measurement = nullptr;
  std::string path;
  if (py::isinstance<PyMeasurement>(target)) {
    measurement = &target.cast<PyMeasurement&>();
    path = measurement->path;
    StateOf(*measurement);
  } else {
    path = py::str(target);
  }
  args.insert(args.begin(), path);
  const std::unique_ptr<cli::Arguments> a = ReadArguments(args);
  int jobs = 1;
  batch::FileTask task = OptionChecked([&] { return cli::BaseTask(*a, jobs); });
  OptionChecked([&] {
    cli::AddAnalysis(*a, task);
    return 0;
  });
  if (measurement != nullptr) {
    for (const char* name : {"--standard-rayleigh", "--geometry", "--incident",
                             "--standard-temperature", "--standards-file"}) {
      if (a->Given(name)) {
        throw py::value_error(std::string(name) + ": " + path +
                              " is read already, with its standard; give it to vorlane.read");
      }
    }
  }
  AppState state;
  if (measurement != nullptr) {
    state = *measurement->state;
  } else {
    py::gil_scoped_release release;
    try {
      state = batch::ReadDataFile(path, task.standardRayleigh, batch::kRayleighOptionHint,
                                  task.standards);
    } catch (const batch::FileRefused& e) {
      py::gil_scoped_acquire acquire;
      RaiseRead(e.what(), e.line());
    }
    state.dataFilePath = path;
  }
  PyResult result;
  if (a->compare()) {
    fit::BatchOptions options = task.options;
    fit::Comparison comparison;
    {
      py::gil_scoped_release release;
      try {
        comparison = cli::CompareRead(state, options);
      } catch (const fit::BatchOptionError& e) {
        py::gil_scoped_acquire acquire;
        throw py::value_error(text::OneLine(e.what()));
      }
    }
    const batch::RunDescription run{path, options, std::nullopt, std::nullopt};
    result.object = nlohmann::json::parse(cli::JsonComparison(state, comparison, run));
    result.run.path = path;
    result.run.state = std::move(state);
    result.kind = "comparison";
    return result;
  }
  if (task.monteCarlo) {
    result.run = Interruptible([&](const std::atomic<bool>& stop) {
      batch::FileTask drawn = task;
      drawn.stop = &stop;
      return batch::RunRead(state, drawn);
    });
  } else {
    py::gil_scoped_release release;
    result.run = batch::RunRead(std::move(state), task);
  }
  if (result.run.status != 0) RaiseRun(result.run);
  Warn(result.run.warnings);
  result.object = cli::FileObject(result.run, *a);
  result.kind = "analysis";
  return result;
}

PyResult Replay(const std::string& session, const std::optional<std::string>& data,
                std::vector<std::string> args) {
  args.insert(args.begin(), "--session=" + session);
  const std::unique_ptr<cli::Arguments> a = ReadArguments(args);
  int jobs = 1;
  const batch::FileTask task = OptionChecked([&] { return cli::BaseTask(*a, jobs); });
  PyResult result;
  result.run = Interruptible([&](const std::atomic<bool>& stop) {
    batch::FileTask t = task;
    t.stop = &stop;
    return batch::RunSession(session, data, t);
  });
  if (result.run.status != 0) RaiseRun(result.run);
  Warn(result.run.warnings);
  result.object = cli::FileObject(result.run, *a);
  result.kind = "analysis";
  return result;
}

PySeries Series(const std::vector<std::string>& paths, std::vector<std::string> args) {
  std::vector<std::string> all = paths;
  all.insert(all.end(), args.begin(), args.end());
  const std::unique_ptr<cli::Arguments> a = ReadArguments(all);
  int jobs = 1;
  batch::FileTask task = OptionChecked([&] { return cli::BaseTask(*a, jobs); });
  OptionChecked([&] {
    cli::AddAnalysis(*a, task);
    return 0;
  });
  cli::ShareCores(task, jobs, paths.size());
  PySeries series;
  series.runs = Interruptible([&](const std::atomic<bool>& stop) {
    batch::RunControl control;
    control.stop = &stop;
    batch::FileTask t = task;
    t.stop = &stop;
    return batch::RunFiles(paths, t, jobs, control);
  });
  nlohmann::json entries = nlohmann::json::array();
  for (const batch::FileRun& run : series.runs) {
    Warn(run.warnings);
    entries.push_back(cli::SeriesEntry(run, *a));
  }
  std::optional<fit::ScalingLaws> laws;
  std::vector<fit::SampleResult> samples;
  if (a->Given("--scaling")) {
    samples = batch::Samples(series.runs);
    laws = fit::FitScalingLaws(samples);
  }
  series.object = cli::SeriesObject(std::move(entries), *a, jobs, laws, samples);
  return series;
}

// The correlation functions of a measurement set, a folder or correlator files analysed with the
// tool's arguments: the object vorlane-analyze PATHS --dls ARGS --json prints.
py::object Dls(const std::vector<std::string>& paths, std::vector<std::string> args) {
  std::vector<std::string> all = paths;
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--dls");
  const std::unique_ptr<cli::Arguments> a = ReadArguments(all);
  int jobs = 1;
  batch::FileTask task = OptionChecked([&] { return cli::BaseTask(*a, jobs); });
  OptionChecked([&] {
    cli::AddAnalysis(*a, task);
    return 0;
  });
  cli::DlsOutcome out;
  {
    py::gil_scoped_release release;
    out = cli::RunDls(*a, std::move(task));
  }
  Warn(out.warnings);
  if (out.status == batch::kBadInput) throw py::value_error(text::OneLine(out.message));
  if (out.status != 0) throw std::runtime_error(text::OneLine(out.message));
  return ToPython(cli::DlsObject(*out.analysis, out.source));
}

void WriteResults(PyResult& r, const std::string& path) {
  if (r.kind != "analysis") {
    throw py::value_error("a results block holds one analysis, and a comparison makes seven");
  }
  r.run.state.resultsFilePath = path;
  try {
    io::WriteResultsFile(r.run.state, io::TodayShortDate());
  } catch (const FileWriteError& e) {
    throw py::value_error(e.what());
  }
}

void SaveSession(const PyResult& r, const std::string& path) {
  if (r.kind != "analysis") {
    throw py::value_error("a session holds one analysis, and a comparison makes seven");
  }
  std::string why;
  const std::optional<std::string> bytes = batch::FileBytes(r.run.path, why);
  if (!bytes) throw py::value_error(why);
  try {
    io::WriteSessionFile(path, io::SessionOf(r.run.state, *bytes, path));
  } catch (const FileWriteError& e) {
    throw py::value_error(e.what());
  }
}

std::string Convert(const py::object& target, const std::string& out,
                    const std::vector<std::string>& standardArgs) {
  const std::string ext = std::filesystem::path(out).extension().string();
  const bool table = ext == ".csv" || ext == ".CSV";
  if (ext != ".GAL" && ext != ".gal" && !table) {
    throw py::value_error("--convert-to: " + out +
                          " is neither a raw data file (.GAL) nor an open table (.csv)");
  }
  DataSet d;
  if (py::isinstance<PyMeasurement>(target)) {
    d = StateOf(target.cast<const PyMeasurement&>()).data;
  } else {
    const std::string path = py::str(target);
    PyMeasurement m = Read(path, std::nullopt, std::nullopt, standardArgs);
    d = StateOf(m).data;
  }
  try {
    io::ReplaceTextFile(out, table ? io::OpenTableText(d) : io::RawDataText(d));
  } catch (const FileWriteError& e) {
    throw py::value_error(e.what());
  }
  return io::FormatName(d.format);
}

void Step(PyMeasurement& m, ScreeningStep step) {
  AppState& s = StateOf(m);
  const std::string misfit = StepMisfit(s.data, step);
  if (!misfit.empty()) throw py::index_error(misfit);
  TakeStep(s, step);
}

py::list StepNames(const std::vector<ScreeningStep>& steps) {
  py::list names;
  for (const ScreeningStep& s : steps) names.append(StepName(s));
  return names;
}

}  // namespace

PYBIND11_MODULE(_vorlane, m) {
  m.doc() = "Vorlane's core: reading, screening and the batch tool's analyses.";
  m.attr("__version__") = VORLANE_VERSION;

  py::object valueError = py::reinterpret_borrow<py::object>(PyExc_ValueError);
  py::object readError = py::module_::import("builtins")
                             .attr("type")("ReadError", py::make_tuple(valueError), py::dict());
  readError.attr("__module__") = "vorlane";
  readError.attr("__doc__") =
      "A file that cannot be read; the message names the file, the line and the item expected, "
      "and `line` is that line (1-based; 0 where no line applies).";
  readError.attr("line") = 0;
  m.attr("ReadError") = readError;
  g_readError = readError.release().ptr();

  using M = const PyMeasurement&;
  // A data set's array, by what it is made from.
  const auto dataSet = [](auto f) { return [f](M x) { return f(StateOf(x).data); }; };
  py::class_<PyMeasurement>(m, "Measurement",
                            "A file read (vorlane.read): its data set, with its screening, and "
                            "what its format carries.")
      .def_property_readonly(
          "path", [](M x) { return x.path; }, "The file as messages name it.")
      .def_property_readonly(
          "format", [](M x) { return x.read.format; },
          "The format that read it: gal, goniometer-export, open-table, set "
          "or correlator.")
      .def_property_readonly(
          "sha256", [](M x) { return x.read.sha256; },
          "SHA-256 of the file's bytes (and of a set's files), as a session "
          "records it.")
      .def_property_readonly(
          "has_data_set", [](M x) { return x.state.has_value(); },
          "False for one correlator measurement, a part of a data set only.")
      .def_property_readonly("header", &Header,
                             "What vorlane-analyze FILE --inspect --json prints: the format, the "
                             "header values, the angles and concentrations, a set's files.")
      .def_property_readonly("angles",
                             dataSet([](const DataSet& d) { return PerAngle(d, d.angleDeg); }),
                             "Scattering angles in degrees.")
      .def_property_readonly("q", dataSet([](const DataSet& d) { return PerAngle(d, d.q); }),
                             "Scattering vectors in cm^-1.")
      .def_property_readonly("concentrations", dataSet([](const DataSet& d) {
                               std::vector<double> c;
                               for (int i = 0; i <= LastSolution(d); ++i) c.push_back(d.conc[i]);
                               return Vector(c);
                             }),
                             "Concentrations in g/mL; [0] is the solvent's 0.")
      .def_property_readonly(
          "readings", dataSet([](const DataSet& d) { return Readings(d, d.intensity, true); }),
          "Readings as read (concentrations x angles, row 0 the solvent); `deleted` says which "
          "are deleted.")
      .def_property_readonly("solvent_readings", dataSet([](const DataSet& d) {
                               return PerAngle(d, d.solventIntensity);
                             }),
                             "The solvent's readings per angle.")
      .def_property_readonly(
          "rayleigh", dataSet([](const DataSet& d) { return Readings(d, d.rayleigh, false); }),
          "Excess Rayleigh ratios in cm^-1 (concentrations x angles, row 0 zeros).")
      .def_property_readonly(
          "c_over_r", dataSet([](const DataSet& d) { return Readings(d, d.cOverR, false); }),
          "c/R in g cm mL^-1 (concentrations x angles); 0 for a reading set aside.")
      .def_property_readonly("deleted", dataSet([](const DataSet& d) { return Mask(d, false); }),
                             "True where a solution reading is deleted, by the file or the "
                             "screening.")
      .def_property_readonly("excluded", dataSet([](const DataSet& d) { return Mask(d, true); }),
                             "True where the reader set a reading aside (equal to the solvent's).")
      .def_property_readonly(
          "lag_s", [](M x) { return Vector(CorrelatorOf(x).correlation.lagS); },
          "One correlator measurement's lag times in s.")
      .def_property_readonly(
          "correlation",
          [](M x) {
            const io::CorrelationFunction& f = CorrelatorOf(x).correlation;
            return Columns(f.channels, f.lagS.size());
          },
          "Its correlation functions, g2 - 1 (lags x channels or detectors).")
      .def_property_readonly(
          "count_rate_time_s", [](M x) { return Vector(CorrelatorOf(x).countRate.timeS); },
          "Its count-rate trace's times in s.")
      .def_property_readonly(
          "count_rate",
          [](M x) {
            const io::CountRateTrace& t = CorrelatorOf(x).countRate;
            return Columns(t.channels, t.timeS.size());
          },
          "Its count-rate traces in kHz (times x channels).")
      .def(
          "kill_point",
          [](PyMeasurement& x, int c, int a) {
            Step(x, {ScreeningStep::Kind::Point, c, a});
          },
          py::arg("conc"), py::arg("angle"),
          "Deletes the reading of a concentration at an angle, numbered from 1 as --kill-point "
          "numbers them.")
      .def(
          "kill_conc",
          [](PyMeasurement& x, int c) {
            Step(x, {ScreeningStep::Kind::Conc, c, 0});
          },
          py::arg("conc"), "Deletes every angle of a concentration.")
      .def(
          "kill_angle",
          [](PyMeasurement& x, int a) {
            Step(x, {ScreeningStep::Kind::Angle, 0, a});
          },
          py::arg("angle"), "Deletes every solution at an angle.")
      .def(
          "restore_all",
          [](PyMeasurement& x) {
            Step(x, {ScreeningStep::Kind::RestoreAll, 0, 0});
          },
          "Restores every solution reading, the file's own deletions too.")
      .def(
          "undo",
          [](PyMeasurement& x) -> py::object {
            AppState& s = StateOf(x);
            const std::vector<ScreeningStep> steps = LastDoneSteps(s.screening);
            if (!UndoStep(s)) return py::none();
            return py::str(StepsName(steps));
          },
          "Takes back the last screening step; its name, or None when there is none.")
      .def(
          "redo",
          [](PyMeasurement& x) -> py::object {
            AppState& s = StateOf(x);
            const std::vector<ScreeningStep> steps = NextUndoneSteps(s.screening);
            if (!RedoStep(s)) return py::none();
            return py::str(StepsName(steps));
          },
          "Takes the last step undone again; its name, or None.")
      .def_property_readonly(
          "steps", [](M x) { return StepNames(StateOf(x).screening.Steps()); },
          "The screening steps in force, named as the windows name them.")
      .def(
          "copy", [](M x) { return PyMeasurement(x); }, "An independent copy.");

  py::class_<PyResult>(m, "_Result")
      .def("to_dict", [](const PyResult& r) { return ToPython(r.object); })
      .def_property_readonly("kind", [](const PyResult& r) { return r.kind; })
      .def_property_readonly("path", [](const PyResult& r) { return r.run.path; })
      .def_property_readonly("not_computed",
                             [](const PyResult& r) -> py::object {
                               if (!r.run.numbers.notComputed.Any()) return py::none();
                               return py::str(r.run.numbers.notComputed.Text());
                             })
      .def("write_results_file", &WriteResults)
      .def("save_session", &SaveSession)
      .def("measurement", [](const PyResult& r) {
        PyMeasurement x;
        x.path = r.run.path;
        x.read.format = r.run.state.data.format;
        x.read.sha256 = r.run.state.dataSha256;
        x.state = r.run.state;
        return x;
      });

  py::class_<PySeries>(m, "_Series")
      .def("to_dict", [](const PySeries& s) { return ToPython(s.object); })
      .def("table_csv", [](const PySeries& s) { return batch::TableCsv(s.runs); });

  m.def("read", &Read, py::arg("path"), py::arg("data"), py::arg("format"), py::arg("args"));
  m.def("analyse", &Analyse, py::arg("target"), py::arg("args"));
  m.def("replay", &Replay, py::arg("session"), py::arg("data"), py::arg("args"));
  m.def("series", &Series, py::arg("paths"), py::arg("args"));
  m.def("dls", &Dls, py::arg("paths"), py::arg("args"));
  m.def("convert", &Convert, py::arg("target"), py::arg("out"), py::arg("args"));
  m.def("read_session", [](const std::string& path) {
    try {
      return ToPython(nlohmann::json::parse(io::SessionJson(io::ReadSessionFile(path))));
    } catch (const io::SessionError& e) {
      throw py::value_error(e.what());
    }
  });
  m.def("formats", [] {
    py::list names;
    for (const io::FormatReader& r : io::FormatReaders()) names.append(r.name);
    return names;
  });
}
