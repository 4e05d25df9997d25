// DialogHelpers: what the program's dialogs share about screens and fonts.
#pragma once

#include <QFont>

class QScreen;
class QWidget;

// The monitor that holds most of a window: the one under its centre, else the one Qt assigned.
const QScreen* MonitorOf(const QWidget& window);

// The Japanese counterpart of a font: same size, a family with the Japanese forms of the
// characters first, so that names of a Japanese system show correctly.
QFont JapaneseFont(QFont font);
