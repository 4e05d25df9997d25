// TForm4: the Options window.
#include "TForm4.h"

// Sets up an empty dialog window, 434 by 443, titled "Options".
TForm4::TForm4(QWidget* owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Options"));
    resize(434, 443);
}
