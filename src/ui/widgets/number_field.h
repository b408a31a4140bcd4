// A box for a setting typed as a number and checked before it is used.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/entry_box.h"

namespace vorlane::ui {

// The entry box of a setting that must be a number of a given kind (the draws of a Monte Carlo
// run, an uncertainty in %, a series' dn/dc). Unlike the boxes read by the leading-number rule,
// its text is checked whole: a text that cannot be used is marked, red with the reason as its
// tooltip, when the user leaves the box or when the window reads it, and the mark goes as soon
// as the text can be used again.
class NumberField : public EntryBox {
  Q_OBJECT

 public:
  // Says why a text (trimmed) cannot be used, or nothing when it can.
  using Check = std::function<std::optional<std::string>(const std::string& text)>;

  NumberField(const QString& text, Check check, QWidget* parent = nullptr);

  // The trimmed text.
  std::string Text() const;
  // The text as a number when it is one whole, else nothing.
  std::optional<double> Number() const;
  // Why the text cannot be used; nothing when it can.
  std::optional<std::string> Refusal() const;
  // Marks or unmarks the box by its refusal; true when the text can be used.
  bool Verify();
  // Marks the box with a reason found elsewhere (one that takes other boxes into account).
  void Refuse(const std::string& reason);

  // The checks the windows share.
  // A number of at least 0, with what to tell the user when the text is not a number and when
  // it is negative.
  static Check NotNegative(std::string notNumber, std::string negative);
  // A whole number from low to high.
  static Check Whole(double low, double high, std::string what);

 private:
  Check check_;
};

}  // namespace vorlane::ui
