#include "dls/nnls.h"

#include <algorithm>
#include <cmath>

namespace vorlane::dls {
namespace {

// Solves h[P,P] z = f[P] by Cholesky; false when h[P,P] is not positive definite even after a
// small lift of its diagonal.
bool SolvePassive(const std::vector<double>& h, const std::vector<double>& f, size_t n,
                  const std::vector<size_t>& p, std::vector<double>& z, std::vector<double>& l) {
  const size_t k = p.size();
  double trace = 0;
  for (size_t r = 0; r < k; ++r) trace += h[p[r] * n + p[r]];
  for (double lift : {0.0, 1e-13, 1e-10}) {
    l.assign(k * k, 0.0);
    bool ok = true;
    for (size_t r = 0; r < k && ok; ++r) {
      for (size_t c = 0; c <= r; ++c) {
        double s = h[p[r] * n + p[c]];
        if (r == c) s += lift * trace / static_cast<double>(k);
        for (size_t m = 0; m < c; ++m) s -= l[r * k + m] * l[c * k + m];
        if (r == c) {
          if (!(s > 0)) {
            ok = false;
            break;
          }
          l[r * k + r] = std::sqrt(s);
        } else {
          l[r * k + c] = s / l[c * k + c];
        }
      }
    }
    if (!ok) continue;
    z.assign(k, 0.0);
    for (size_t r = 0; r < k; ++r) {
      double s = f[p[r]];
      for (size_t m = 0; m < r; ++m) s -= l[r * k + m] * z[m];
      z[r] = s / l[r * k + r];
    }
    for (size_t r = k; r-- > 0;) {
      double s = z[r];
      for (size_t m = r + 1; m < k; ++m) s -= l[m * k + r] * z[m];
      z[r] = s / l[r * k + r];
    }
    return true;
  }
  return false;
}

}  // namespace

NnlsResult SolveNnlsNormal(const std::vector<double>& h, const std::vector<double>& f, size_t n) {
  NnlsResult result;
  result.x.assign(n, 0.0);
  if (n == 0) {
    result.converged = true;
    return result;
  }
  std::vector<double>& x = result.x;
  std::vector<char> passive(n, 0);
  std::vector<char> refused(n, 0);  // tried in this step and given no positive value
  double scale = 0;
  for (size_t j = 0; j < n; ++j) scale = std::max(scale, std::fabs(f[j]));
  for (size_t j = 0; j < n; ++j) scale = std::max(scale, std::sqrt(std::fabs(h[j * n + j])));
  const double tol = 1e-12 * std::max(scale, 1e-300);
  std::vector<double> w(f);
  std::vector<size_t> p;
  std::vector<double> z, l;
  const int maxIterations = static_cast<int>(3 * n + 30);

  while (true) {
    // The variable that would lower the misfit fastest.
    size_t t = n;
    double best = tol;
    for (size_t j = 0; j < n; ++j) {
      if (!passive[j] && !refused[j] && w[j] > best) {
        best = w[j];
        t = j;
      }
    }
    if (t == n) {
      result.converged = true;
      break;
    }
    if (++result.iterations > maxIterations) break;
    passive[t] = 1;
    bool firstPass = true;
    // Each step drops a variable, so the steps end within the passive set's size; the cap only
    // guards against rounding that would keep one at its bound.
    for (size_t step = 0;; ++step) {
      if (step > n) return result;
      p.clear();
      for (size_t j = 0; j < n; ++j) {
        if (passive[j]) p.push_back(j);
      }
      const bool solved = SolvePassive(h, f, n, p, z, l);
      size_t tPos = 0;
      while (p[tPos] != t && tPos + 1 < p.size()) ++tPos;
      if (firstPass && (!solved || z[tPos] <= 0)) {
        // Rounding can offer a variable whose value comes out non-positive: leave it out of this
        // step, or the method would take it in and out for ever.
        passive[t] = 0;
        refused[t] = 1;
        break;
      }
      firstPass = false;
      if (!solved) break;
      bool allPositive = true;
      for (double v : z) allPositive = allPositive && v > 0;
      if (allPositive) {
        for (size_t r = 0; r < p.size(); ++r) x[p[r]] = z[r];
        std::fill(refused.begin(), refused.end(), 0);
        break;
      }
      // Step from x towards z as far as keeps every passive variable non-negative, and drop the
      // ones that reach 0.
      double alpha = 1;
      size_t stop = p.size();
      for (size_t r = 0; r < p.size(); ++r) {
        if (z[r] > 0) continue;
        const double reach = x[p[r]] / (x[p[r]] - z[r]);
        if (stop == p.size() || reach < alpha) {
          alpha = reach;
          stop = r;
        }
      }
      for (size_t r = 0; r < p.size(); ++r) {
        x[p[r]] += alpha * (z[r] - x[p[r]]);
        if (r == stop || x[p[r]] <= 0) {
          x[p[r]] = 0;
          passive[p[r]] = 0;
        }
      }
      if (std::none_of(passive.begin(), passive.end(), [](char c) { return c != 0; })) break;
    }
    for (size_t j = 0; j < n; ++j) {
      if (!passive[j]) x[j] = 0;
      double s = f[j];
      for (size_t m = 0; m < n; ++m) s -= h[j * n + m] * x[m];
      w[j] = s;
    }
  }
  return result;
}

NnlsResult SolveNnls(const std::vector<double>& a, size_t rows, size_t cols,
                     const std::vector<double>& b) {
  std::vector<double> h(cols * cols, 0.0), f(cols, 0.0);
  for (size_t i = 0; i < rows; ++i) {
    const double* row = a.data() + i * cols;
    for (size_t j = 0; j < cols; ++j) {
      f[j] += row[j] * b[i];
      for (size_t k = j; k < cols; ++k) h[j * cols + k] += row[j] * row[k];
    }
  }
  for (size_t j = 0; j < cols; ++j) {
    for (size_t k = 0; k < j; ++k) h[j * cols + k] = h[k * cols + j];
  }
  return SolveNnlsNormal(h, f, cols);
}

}  // namespace vorlane::dls
