// The fit-order field of the analysis windows: the order box, its spin button and the order's
// name beside them. The box stands for a whole number from 0 to 5; text that is no order is
// refused when the box is left, and the order in force comes back.
#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

namespace vorlane::ui {

class SpinButton;

class FitOrderField : public QObject {
  Q_OBJECT

 public:
  struct Names {
    const char* box;
    const char* spin;
    const char* label;
  };

  // The parts are children of parent; the window places them in its own layout. inForce gives
  // the order the window fits with now.
  FitOrderField(QWidget* parent, const Names& names, int boxWidth, QSize spinSize,
                std::function<int16_t()> inForce);

  QLineEdit* Box() const { return box_; }
  SpinButton* Spin() const { return spin_; }
  QLabel* Label() const { return label_; }

  // The order the box's text stands for, if it is one.
  std::optional<int16_t> Typed() const;
  // Writes the order and its name without a change signal.
  void ShowQuietly(int16_t order);
  // Names the order beside the box ("Constant" for 0, "Linear" .. "Pentaic").
  void Name(int16_t order);

 signals:
  // The box's text changed to an order, typed or written (the window decides what to refit).
  void OrderTyped(int16_t order);
  // A press of the spin button, +1 or -1.
  void Stepped(int direction);
  // The box was left holding no order; it shows the order in force again.
  void Refused(const std::string& typed);

 private:
  void Left();

  QLineEdit* box_;
  SpinButton* spin_;
  QLabel* label_;
  std::function<int16_t()> inForce_;
};

}  // namespace vorlane::ui
