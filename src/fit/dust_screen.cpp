#include "fit/dust_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "state/screening.h"
#include "text/number_text.h"

namespace vorlane::fit {

namespace {

constexpr int kMaxTerms = 3;  // a line or a parabola
constexpr double kTukeyC = 4.685;
constexpr double kHuberC = 1.345;
// How much lower the biweight's objective from the elemental start must be to be taken instead of
// the one from Huber's fit: about the cost of one reading set aside.
constexpr double kPreferHuber = 1.0;
constexpr double kMadToSd = 1.4826;
constexpr int kIrlsPasses = 50;

struct Point {
  int index = 0;  // the angle (angular view) or the concentration (concentration view)
  double x = 0;
  double y = 0;
};

using Coef = std::array<double, kMaxTerms>;

double Eval(const Coef& c, int terms, double x) {
  double v = 0;
  for (int k = terms - 1; k >= 0; --k) v = v * x + c[static_cast<size_t>(k)];
  return v;
}

// Weighted least squares of a polynomial of `terms` coefficients; std::nullopt when singular.
std::optional<Coef> WeightedFit(const std::vector<Point>& pts, const std::vector<double>& w,
                                int terms) {
  std::array<std::array<double, kMaxTerms + 1>, kMaxTerms> m{};
  for (size_t i = 0; i < pts.size(); ++i) {
    if (!(w[i] > 0)) continue;
    std::array<double, kMaxTerms> pw{};
    double p = 1;
    for (int k = 0; k < terms; ++k, p *= pts[i].x) pw[static_cast<size_t>(k)] = p;
    for (int r = 0; r < terms; ++r) {
      for (int c = 0; c < terms; ++c) m[r][c] += w[i] * pw[r] * pw[c];
      m[r][terms] += w[i] * pw[r] * pts[i].y;
    }
  }
  // Gaussian elimination with partial pivoting.
  for (int col = 0; col < terms; ++col) {
    int piv = col;
    for (int r = col + 1; r < terms; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[piv][col])) piv = r;
    }
    if (!(std::fabs(m[piv][col]) > 1e-300)) return std::nullopt;
    std::swap(m[piv], m[col]);
    for (int r = col + 1; r < terms; ++r) {
      const double f = m[r][col] / m[col][col];
      for (int c = col; c <= terms; ++c) m[r][c] -= f * m[col][c];
    }
  }
  Coef out{};
  for (int r = terms - 1; r >= 0; --r) {
    double v = m[r][terms];
    for (int c = r + 1; c < terms; ++c) v -= m[r][c] * out[static_cast<size_t>(c)];
    out[static_cast<size_t>(r)] = v / m[r][r];
  }
  for (double v : out) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
  const double hi = v[mid];
  if (v.size() % 2 == 1) return hi;
  return 0.5 * (hi + *std::max_element(v.begin(), v.begin() + static_cast<long>(mid)));
}

// How a residual of the ordinate turns into a relative residual of c/R (negative: c/R below the
// fit, the reading above it). Taken at the reading's own ordinate, which is always defined, so
// that a wild trial fit cannot make its residuals vanish.
double RelativeFactor(Formalism f, double y) {
  switch (f) {
    case Formalism::Guinier:
    case Formalism::Debye:
      return -1;  // ln R rises as ln(c/R) falls
    case Formalism::Berry:
      return y > 0 ? 2 / y : 0;
    case Formalism::Zimm:
      return y > 0 ? 1 / y : 0;
  }
  return 0;
}

struct RobustLine {
  bool fitted = false;
  // Each point's relative residual of c/R from the fit to the other points, divided by the
  // square root of its variance in units of the scatter (1 + its leverage): a point judged by a
  // line it did not pull.
  std::vector<double> rel;
  double scale = 0;  // robust SD of rel
};

double MadScale(const std::vector<double>& r) {
  std::vector<double> a(r.size());
  for (size_t i = 0; i < r.size(); ++i) a[i] = std::fabs(r[i]);
  return kMadToSd * Median(a);
}

// The biweight midvariance about 0, from a start scale: nearly as efficient as the standard
// deviation on normal scatter, and as robust as the MAD.
double BiweightScale(const std::vector<double>& r, double start) {
  if (!(start > 0)) return start;
  double num = 0, den = 0;
  for (double v : r) {
    const double u = v / (9 * start);
    if (std::fabs(u) >= 1) continue;
    const double one = 1 - u * u;
    num += v * v * one * one * one * one;
    den += one * (1 - 5 * u * u);
  }
  if (!(den > 0)) return start;
  return std::sqrt(static_cast<double>(r.size()) * num) / den;
}

// The exact fit through the subset of `terms` points that leaves the smallest sum of the h
// smallest squared relative residuals (least trimmed squares over elemental subsets), with the
// scale of its residuals.
std::optional<Coef> LtsStart(const std::vector<Point>& pts, int terms, const std::vector<double>& g,
                             double& scale) {
  const int n = static_cast<int>(pts.size());
  const int h = (n + terms + 1) / 2;
  std::optional<Coef> best;
  double bestCrit = INFINITY;
  std::vector<double> sq(pts.size()), w(pts.size());
  std::vector<int> pick(static_cast<size_t>(terms));
  for (int k = 0; k < terms; ++k) pick[static_cast<size_t>(k)] = k;
  while (true) {
    std::fill(w.begin(), w.end(), 0.0);
    for (int k : pick) w[static_cast<size_t>(k)] = 1;
    if (const std::optional<Coef> c = WeightedFit(pts, w, terms)) {
      for (size_t i = 0; i < pts.size(); ++i) {
        const double r = (pts[i].y - Eval(*c, terms, pts[i].x)) * g[i];
        sq[i] = r * r;
      }
      std::nth_element(sq.begin(), sq.begin() + (h - 1), sq.end());
      double crit = 0;
      for (int i = 0; i < h; ++i) crit += sq[static_cast<size_t>(i)];
      if (crit < bestCrit) {
        bestCrit = crit;
        best = c;
      }
    }
    int k = terms - 1;
    while (k >= 0 && pick[static_cast<size_t>(k)] == n - terms + k) --k;
    if (k < 0) break;
    ++pick[static_cast<size_t>(k)];
    for (int j = k + 1; j < terms; ++j) {
      pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j - 1)] + 1;
    }
  }
  if (best) {
    std::vector<double> rel(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
      rel[i] = (pts[i].y - Eval(*best, terms, pts[i].x)) * g[i];
    scale = MadScale(rel) * (1 + 5.0 / (n - terms));
  }
  return best;
}

// A robust polynomial through the points, in relative residuals of c/R: least squares, then
// Huber's weights (a unique solution, so no trial can lock onto a wrong one), then Tukey's
// biweight, which sets far readings wholly aside. Each point is then judged against the fit of
// the others with the weights they ended with.
//
// With a start and each point's scale (a view whose fits have too few points to tell their own
// scatter), the biweight begins from the start at once, judging each point by its own scale.
RobustLine FitRobust(const std::vector<Point>& pts, int terms, Formalism f,
                     const std::optional<Coef>& start = std::nullopt,
                     const std::vector<double>* pointScale = nullptr) {
  RobustLine out;
  const size_t n = pts.size();
  if (static_cast<int>(n) < terms + 2) return out;
  std::vector<double> g(n), w(n), rel(n);
  for (size_t i = 0; i < n; ++i) g[i] = RelativeFactor(f, pts[i].y);
  const auto relOf = [&](const Coef& c) {
    for (size_t i = 0; i < n; ++i) rel[i] = (pts[i].y - Eval(c, terms, pts[i].x)) * g[i];
  };
  for (size_t i = 0; i < n; ++i) w[i] = g[i] * g[i];
  std::optional<Coef> coef = start ? start : WeightedFit(pts, w, terms);
  if (!coef) return out;
  relOf(*coef);
  const double dof = static_cast<double>(n) / static_cast<double>(static_cast<int>(n) - terms);
  double scale = std::max(MadScale(rel) * std::sqrt(dof), kDustNoiseFloor);
  const auto scaleOf = [&](size_t i) { return pointScale ? (*pointScale)[i] : scale; };
  const auto reweigh = [&](bool tukey) {
    for (int pass = 0; pass < kIrlsPasses; ++pass) {
      for (size_t i = 0; i < n; ++i) {
        const double u = rel[i] / scaleOf(i);
        double wt = 0;
        if (tukey) {
          const double t = u / kTukeyC;
          wt = std::fabs(t) < 1 ? (1 - t * t) * (1 - t * t) : 0;
        } else {
          wt = std::fabs(u) <= kHuberC ? 1 : kHuberC / std::fabs(u);
        }
        w[i] = wt * g[i] * g[i] / (scaleOf(i) * scaleOf(i));
      }
      const std::optional<Coef> next = WeightedFit(pts, w, terms);
      if (!next) return;
      const bool same = *next == *coef;
      coef = next;
      relOf(*coef);
      if (!tukey) scale = std::max(MadScale(rel) * std::sqrt(dof), kDustNoiseFloor);
      if (same) return;
    }
  };
  if (start) {
    reweigh(true);
  } else {
    // Huber's fit can be captured by a far reading at the end of the range; the best elemental
    // fit cannot. The biweight runs from both at one scale, and the fit it leaves closer wins.
    reweigh(false);
    const Coef huber = *coef;
    const double huberScale = scale;
    double ltsScale = INFINITY;
    const std::optional<Coef> lts = LtsStart(pts, terms, g, ltsScale);
    scale = std::max(std::min(huberScale, ltsScale), kDustNoiseFloor);
    const auto objective = [&] {
      double sum = 0;
      for (double r : rel) {
        const double t = r / (kTukeyC * scale);
        sum += std::fabs(t) < 1 ? 1 - std::pow(1 - t * t, 3) : 1;
      }
      return sum;
    };
    coef = huber;
    relOf(*coef);
    reweigh(true);
    const Coef fromHuber = *coef;
    const double huberObjective = objective();
    const std::vector<double> huberWeights = w;
    if (lts) {
      coef = lts;
      relOf(*coef);
      reweigh(true);
      if (!(objective() < huberObjective - kPreferHuber)) {
        coef = fromHuber;
        w = huberWeights;
        relOf(*coef);
      }
    }
  }

  // Leave each point out in turn; the others keep their final weights.
  out.rel.assign(n, NAN);
  std::vector<double> wOthers = w;
  for (size_t i = 0; i < n; ++i) {
    wOthers[i] = 0;
    std::array<std::array<double, kMaxTerms>, kMaxTerms> m{};
    int used = 0;
    for (size_t j = 0; j < n; ++j) {
      if (!(wOthers[j] > 0)) continue;
      ++used;
      double pr = 1;
      for (int r = 0; r < terms; ++r, pr *= pts[j].x) {
        double pc = 1;
        for (int c = 0; c < terms; ++c, pc *= pts[j].x) m[r][c] += wOthers[j] * pr * pc;
      }
    }
    const std::optional<Coef> others =
        used >= terms + 1 ? WeightedFit(pts, wOthers, terms) : std::nullopt;
    wOthers[i] = w[i];
    if (!others) continue;
    // x' M^-1 x by solving M z = x (M is small and symmetric positive definite).
    std::array<double, kMaxTerms> xv{};
    double p = 1;
    for (int k = 0; k < terms; ++k, p *= pts[i].x) xv[static_cast<size_t>(k)] = p;
    std::array<std::array<double, kMaxTerms + 1>, kMaxTerms> aug{};
    for (int r = 0; r < terms; ++r) {
      for (int c = 0; c < terms; ++c) aug[r][c] = m[r][c];
      aug[r][terms] = xv[static_cast<size_t>(r)];
    }
    bool singular = false;
    for (int col = 0; col < terms && !singular; ++col) {
      if (!(std::fabs(aug[col][col]) > 1e-300)) {
        singular = true;
        break;
      }
      for (int r = col + 1; r < terms; ++r) {
        const double fct = aug[r][col] / aug[col][col];
        for (int c = col; c <= terms; ++c) aug[r][c] -= fct * aug[col][c];
      }
    }
    if (singular) continue;
    std::array<double, kMaxTerms> z{};
    for (int r = terms - 1; r >= 0; --r) {
      double v = aug[r][terms];
      for (int c = r + 1; c < terms; ++c) v -= aug[r][c] * z[static_cast<size_t>(c)];
      z[static_cast<size_t>(r)] = v / aug[r][r];
    }
    double lev = 0;
    for (int k = 0; k < terms; ++k) lev += xv[static_cast<size_t>(k)] * z[static_cast<size_t>(k)];
    const double predicted = (pts[i].y - Eval(*others, terms, pts[i].x)) * g[i];
    // In units of the point's scale where each point has one, then back to relative c/R.
    const double si = pointScale ? (*pointScale)[i] : 1;
    out.rel[i] = predicted / std::sqrt(1 + std::max(lev, 0.0) * g[i] * g[i] / (si * si));
  }
  std::vector<double> judged;
  for (double v : out.rel) {
    if (std::isfinite(v)) judged.push_back(v);
  }
  if (judged.size() < 3) return out;
  out.fitted = true;
  out.scale = BiweightScale(judged, MadScale(judged));
  return out;
}

// Each solution's relative residual and scale in one view; NaN where the view has none.
struct ViewResiduals {
  std::array<std::array<double, kAngleExtent>, kConcExtent> rel{};
  std::array<double, kConcExtent> scale{};
  ViewResiduals() {
    for (auto& row : rel) row.fill(NAN);
    scale.fill(NAN);
  }
};

// The scale a solution's residuals are judged by: its own, but never below the scale of every
// solution's residuals together (a dozen residuals can give a scale too small by chance, and a
// too small scale is what makes a clean reading a suspect) nor the noise floor.
void SettleScales(ViewResiduals& v, int lastConc) {
  std::vector<double> all;
  std::array<bool, kConcExtent> judged{};
  for (int c = 1; c <= lastConc; ++c) {
    for (double r : v.rel[c]) {
      if (!std::isfinite(r)) continue;
      all.push_back(r);
      judged[c] = true;
    }
  }
  // Too few residuals to tell any scale: the view judges nothing.
  const double pooled = all.size() >= 6 ? BiweightScale(all, MadScale(all)) : NAN;
  for (int c = 1; c <= lastConc; ++c) {
    if (!judged[c] || !std::isfinite(pooled)) {
      v.scale[c] = NAN;
      continue;
    }
    // A solution with too few residuals of its own takes the pooled scale.
    const double own = std::isfinite(v.scale[c]) ? v.scale[c] : 0;
    v.scale[c] = std::max({own, pooled, kDustNoiseFloor});
  }
}

bool Judged(const DataSet& d, int c, int a) {
  return IsFittable(d, c, a) && d.rayleigh[c][a] > 0 && d.cOverR[c][a] > 0;
}

ViewResiduals AngularView(const DataSet& d, Formalism f, int order) {
  ViewResiduals v;
  for (int c = 1; c <= LastSolution(d); ++c) {
    std::vector<Point> pts;
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (!Judged(d, c, a)) continue;
      const std::optional<double> y = FormalismY(d, f, c, a);
      if (!y) continue;
      pts.push_back({a, double{d.q[a]} * double{d.q[a]} * 1e-10, *y});
    }
    // A parabola where the readings allow it, so that a large coil's curvature is not taken for
    // a deviation at the ends of the range.
    const int n = static_cast<int>(pts.size());
    int terms = std::max(order, 1) + 1;
    if (terms < 3 && n >= 9) terms = 3;
    terms = std::min(terms, kMaxTerms);
    while (terms > 2 && n < terms + 4) --terms;
    const RobustLine line = FitRobust(pts, terms, f);
    if (!line.fitted) continue;
    for (size_t i = 0; i < pts.size(); ++i) v.rel[c][pts[i].index] = line.rel[i];
    v.scale[c] = line.scale;
  }
  return v;
}

// The repeated median line (Siegel): the median over points of the median slope to the others,
// unmoved by nearly half the points lying anywhere.
std::optional<Coef> RepeatedMedian(const std::vector<Point>& pts) {
  std::vector<double> slopes;
  for (size_t i = 0; i < pts.size(); ++i) {
    std::vector<double> toOthers;
    for (size_t j = 0; j < pts.size(); ++j) {
      if (j != i && pts[j].x != pts[i].x) {
        toOthers.push_back((pts[j].y - pts[i].y) / (pts[j].x - pts[i].x));
      }
    }
    if (!toOthers.empty()) slopes.push_back(Median(toOthers));
  }
  if (slopes.empty()) return std::nullopt;
  Coef c{};
  c[1] = Median(slopes);
  std::vector<double> heights;
  for (const Point& p : pts) heights.push_back(p.y - c[1] * p.x);
  c[0] = Median(heights);
  return c;
}

ViewResiduals ConcentrationView(const DataSet& d) {
  ViewResiduals v;
  const int lastConc = LastSolution(d);
  std::array<std::vector<Point>, kAngleExtent> lines;
  std::array<std::optional<Coef>, kAngleExtent> starts;
  // The scatter of each solution, from the repeated-median lines of every angle.
  std::array<std::vector<double>, kConcExtent> startRel;
  for (int a = 1; a <= LastAngle(d); ++a) {
    for (int c = 1; c <= lastConc; ++c) {
      if (!Judged(d, c, a)) continue;
      lines[a].push_back({c, double{d.conc[c]} * 1e3, double{d.cOverR[c][a]}});
    }
    if (lines[a].size() < 4) continue;
    starts[a] = RepeatedMedian(lines[a]);
    if (!starts[a]) continue;
    const double dof = lines[a].size() / (lines[a].size() - 2.0);
    for (const Point& p : lines[a]) {
      startRel[p.index].push_back((p.y - Eval(*starts[a], 2, p.x)) / p.y * std::sqrt(dof));
    }
  }
  std::array<double, kConcExtent> startScale{};
  std::vector<double> scales;
  for (int c = 1; c <= lastConc; ++c) {
    if (startRel[c].size() >= 4) {
      startScale[c] = MadScale(startRel[c]);
      scales.push_back(startScale[c]);
    }
  }
  const double typical = Median(scales);
  for (int c = 1; c <= lastConc; ++c) {
    startScale[c] = std::max({startScale[c], typical, kDustNoiseFloor});
  }
  for (int a = 1; a <= LastAngle(d); ++a) {
    if (!starts[a]) continue;
    std::vector<double> pointScale;
    for (const Point& p : lines[a]) pointScale.push_back(startScale[p.index]);
    const RobustLine line = FitRobust(lines[a], 2, Formalism::Zimm, starts[a], &pointScale);
    if (!line.fitted) continue;
    for (size_t i = 0; i < lines[a].size(); ++i) v.rel[lines[a][i].index][a] = line.rel[i];
  }
  // Five or so readings per angle cannot tell their own scatter: each solution's is taken over
  // its angles.
  for (int c = 1; c <= lastConc; ++c) {
    std::vector<double> rel;
    for (int a = 1; a <= LastAngle(d); ++a) {
      if (std::isfinite(v.rel[c][a])) rel.push_back(v.rel[c][a]);
    }
    if (rel.size() >= 4) v.scale[c] = BiweightScale(rel, MadScale(rel));
  }
  return v;
}

}  // namespace

const char* DustViewKey(DustView view) {
  return view == DustView::Angular ? "angular" : "concentration";
}

std::vector<DustSuggestion> FindDust(const DataSet& d, const DustSettings& settings) {
  const Formalism f =
      settings.formalism == Formalism::Debye ? Formalism::Berry : settings.formalism;
  const int lastConc = LastSolution(d);
  const int lastAngle = LastAngle(d);
  ViewResiduals views[2] = {AngularView(d, f, settings.order), ConcentrationView(d)};
  SettleScales(views[0], lastConc);
  SettleScales(views[1], lastConc);

  struct Candidate {
    DustSuggestion s;
    double over = 0;  // the size over its threshold
  };
  std::vector<Candidate> candidates;
  for (int c = 1; c <= lastConc; ++c) {
    for (int a = 1; a <= lastAngle; ++a) {
      if (!Judged(d, c, a)) continue;
      std::optional<Candidate> best;
      for (int v = 0; v < 2; ++v) {
        const double rel = views[v].rel[c][a];
        const double scale = views[v].scale[c];
        if (!std::isfinite(rel) || !std::isfinite(scale) || !(scale > 0)) continue;
        const double size = std::fabs(rel) / scale;
        const bool high = rel < 0;
        const double threshold = settings.sigmas * (high ? settings.signShare : 1.0);
        if (!(size > threshold)) continue;
        const double over = size / threshold;
        if (!best || over > best->over) {
          best = Candidate{{c, a, v == 0 ? DustView::Angular : DustView::Concentration, size, high,
                            double{d.angleDeg[a]}},
                           over};
        }
      }
      if (best) candidates.push_back(*best);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.over > y.over; });

  const auto inFit = [&settings](int c, int a) {
    const int first = settings.fitFirst[c], last = settings.fitLast[c];
    return (first <= 0 || a >= first) && (last <= 0 || a <= last);
  };
  std::array<int, kConcExtent> liveInConc{};
  std::array<int, kConcExtent> liveInFit{};
  std::array<int, kAngleExtent> liveAtAngle{};
  for (int c = 1; c <= lastConc; ++c) {
    for (int a = 1; a <= lastAngle; ++a) {
      if (IsFittable(d, c, a)) {
        ++liveInConc[c];
        ++liveAtAngle[a];
        if (inFit(c, a)) ++liveInFit[c];
      }
    }
  }
  const int keepInFit = std::max(settings.order, 1) + 2;
  std::array<int, kConcExtent> takenInFit{};
  const int keepInConc = std::max(settings.order, 1) + 3;
  constexpr int kKeepAtAngle = 2;  // a line of c/R against c
  std::array<int, kConcExtent> takenInConc{};
  std::array<int, kAngleExtent> takenAtAngle{};
  std::vector<DustSuggestion> out;
  for (const Candidate& cand : candidates) {
    const int c = cand.s.conc;
    const int a = cand.s.angle;
    if ((takenInConc[c] + 1) * 4 > liveInConc[c]) continue;
    if (liveInConc[c] - takenInConc[c] - 1 < keepInConc) continue;
    if (liveAtAngle[a] - takenAtAngle[a] - 1 < kKeepAtAngle) continue;
    if (inFit(c, a)) {
      if (liveInFit[c] - takenInFit[c] - 1 < keepInFit) continue;
      ++takenInFit[c];
    }
    ++takenInConc[c];
    ++takenAtAngle[a];
    out.push_back(cand.s);
  }
  std::sort(out.begin(), out.end(), [](const DustSuggestion& x, const DustSuggestion& y) {
    return x.conc != y.conc ? x.conc < y.conc : x.angle < y.angle;
  });
  return out;
}

std::string DustPlace(const DustSuggestion& s) {
  return "#" + std::to_string(s.conc) + " at " + text::DisplayForm(static_cast<float>(s.angleDeg)) +
         "\u00b0";
}

std::string DustSummary(const std::vector<DustSuggestion>& suggestions) {
  if (suggestions.empty()) return "No reading looks like dust.";
  std::string out = std::to_string(suggestions.size()) +
                    (suggestions.size() == 1 ? " reading looks" : " readings look") +
                    " like dust: ";
  for (size_t i = 0; i < suggestions.size(); ++i) {
    out += (i > 0 ? ", " : "") + DustPlace(suggestions[i]);
  }
  return out;
}

const char* DustViewPlot(DustView view) {
  return view == DustView::Angular ? "Angular Dependence" : "Concentration Dependence";
}

std::string DustReason(const DustSuggestion& s) {
  // One decimal is all a size in robust SDs can say.
  const double rounded = std::round(s.sigmas * 10) / 10;
  // The trend a view fits: the concentration's readings against the angle, or the angle's
  // readings against c.
  const std::string trend =
      s.view == DustView::Angular
          ? "concentration #" + std::to_string(s.conc)
          : "the " + text::DisplayForm(static_cast<float>(s.angleDeg)) + "\u00b0 readings";
  // A reading too high has a c/R too low: drawn below the others.
  return "Reading " + std::to_string(s.conc) + ":" + std::to_string(s.angle) + " (" + DustPlace(s) +
         "): its c/R lies " + text::DisplayForm(rounded) + " robust SDs " +
         (s.tooHigh ? "below" : "above") + " the trend of " + trend + " in " +
         DustViewPlot(s.view) + ", as a " + (s.tooHigh ? "raised" : "lowered") +
         " intensity puts it: " + (s.tooHigh ? "it looks like dust." : "it looks out of place.");
}

}  // namespace vorlane::fit
