#include "ui/widgets/fit_order_text.h"

#include "fit/concentration_fit.h"
#include "text/number_text.h"

namespace vorlane::ui {

std::string FitMethodCaption(const std::optional<Route>& route) {
  if (route && route->method == AngularMethod::OneAngle) return "Debye Plot at One Angle";
  return (route ? std::string(MethodName(route->method)) : std::string()) + " Method";
}

std::string OrderLabel(int order) {
  return order == 0 ? std::string("Constant") : fit::OrderName(order);
}

std::string OrderRefusedText(const std::string& typed, int16_t orderInForce) {
  // Shown on one line: a long or multi-line paste is cut short.
  std::string shown = typed.substr(0, 20);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  if (typed.size() > 20) shown += "...";
  return "\"" + shown + "\" is not a fit order: type a whole number from 0 to " +
         std::to_string(text::kMaxTypedOrder) + ". The order stays " +
         std::to_string(orderInForce) + " (" + OrderLabel(orderInForce) + ").";
}

}  // namespace vorlane::ui
