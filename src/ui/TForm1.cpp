// TForm1: the main player window.
#include "TForm1.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Ostrel v0.70"));
    setFixedSize(388, 198);
}
