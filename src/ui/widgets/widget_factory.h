// The small helpers every window builds its controls with, so that a label, a read-only box or a
// command is made the same way everywhere.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <string>

#include "plot/qt_text.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vorlane::ui {

class SpinButton;

// Text from the core (UTF-8) as Qt text.
using plot::Q;

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);

// A box that shows a value and takes no typing; it takes the focus only when clicked.
QLineEdit* MakeReadout(const char* name, int width, QWidget* parent);

// A command button that is never a dialog's default.
QPushButton* MakeCommand(const QString& caption, const char* name, QWidget* parent);

// A spin button of the given fixed size (its own size hint when the size is empty).
SpinButton* MakeSpin(const char* name, QWidget* parent, QSize size = {});

// The font scaled by a factor, in points or pixels as it is given, bold or not.
QFont Scaled(QFont font, double factor, bool bold = false);

// A frame with a thin border round inner, so that a white plot stands out from its window.
QWidget* Bordered(QWidget* inner, QWidget* parent);

// A control that comes and goes keeps its place, so that nothing else moves when it does.
void KeepPlaceWhenHidden(QWidget* widget);

// Marks a box whose text cannot be used: red text and the reason as its tooltip. An empty reason
// takes the mark away.
void MarkBox(QLineEdit* box, const QString& reason);

// A box's text by the leading-numeric-prefix rule.
double BoxNumber(const QLineEdit* box);

}  // namespace vorlane::ui
