// TForm5: the ROM Information window.
#include "TForm5.h"

TForm5::TForm5(QWidget* owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("ROM Information"));
    resize(500, 400);
}
