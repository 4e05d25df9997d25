// TForm3: the ROM Browser window.
#include "TForm3.h"

TForm3::TForm3(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("ROM Browser"));
    resize(854, 623);
}
