#pragma once

// Pieces of the program-budget windows: the coloured title strip with its
// text commands ("| Izlaz", "| Snimi") and the grids' new-item rows.

#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace budget {

/// A text command of a title strip or bottom bar, named `name`: clicking
/// its text runs `command` (through ui::runGuarded).
QLabel* textCommand(const QString& name, const QString& text, QWidget* parent, std::function<void()> command);

/// The coloured strip at the top of a window, with its title on the left.
QWidget* titleStrip(QWidget* parent, QLabel*& title, QHBoxLayout*& layout);

/// The new-item row above a grid: "Kliknite ovde ..." that runs `command`.
QLabel* newItemRow(const QString& name, const QString& text, QWidget* parent, std::function<void()> command);

} // namespace budget
