// Shows a concentration's apparent Rg in its box, marked with the reason when it has none.
#pragma once

#include <string>

class QLineEdit;

namespace vorlane::ui {

// The box shows rgApp in the sign-blank form, as stored. A radius of 0 or less is drawn in red
// with a tooltip saying why the concentration has none and that Rg vs c leaves it out; a
// radius clears the mark.
void ShowRgApp(QLineEdit* box, float rgApp, const std::string& reason);

// A stored reason as a phrase to put inside a sentence: without its closing full stop.
std::string ReasonPhrase(std::string reason);

}  // namespace vorlane::ui
