// Non-negative least squares by Lawson and Hanson's active-set method.
#pragma once

#include <cstddef>
#include <vector>

namespace vorlane::dls {

struct NnlsResult {
  std::vector<double> x;   // the solution, every entry >= 0
  bool converged = false;  // false: the iteration limit was reached first
  int iterations = 0;      // variables brought into the solution, counted over all steps
};

// Minimises |A x - b|^2 subject to x >= 0. a holds A row by row (rows x cols), b has rows entries.
NnlsResult SolveNnls(const std::vector<double>& a, size_t rows, size_t cols,
                     const std::vector<double>& b);

// The same problem given by its normal equations, h = A^T A (cols x cols, row by row, symmetric)
// and f = A^T b: the form the decay-rate fit uses, since its regularisation adds to h and every
// step then costs only the size of the grid.
NnlsResult SolveNnlsNormal(const std::vector<double>& h, const std::vector<double>& f, size_t cols);

}  // namespace vorlane::dls
