// TForm5: the ROM Information window.
#pragma once

#include <QWidget>

class TForm5 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm5(QWidget* owner);
};
