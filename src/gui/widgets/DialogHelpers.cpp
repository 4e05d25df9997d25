// DialogHelpers: monitors of windows and the Japanese form of a font.
#include "DialogHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

const QScreen* MonitorOf(const QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center()))
        return screen;
    return window.screen();
}

QFont JapaneseFont(QFont font)
{
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"), font.family()});
    return font;
}
