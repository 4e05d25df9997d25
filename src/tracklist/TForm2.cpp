// TForm2: the Track List window.
#include "TForm2.h"

TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Track List"));
    resize(388, 198);
}
