// TForm6: the Mixer window.
#include "TForm6.h"

TForm6::TForm6(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Mixer"));
    resize(388, 426);
}
