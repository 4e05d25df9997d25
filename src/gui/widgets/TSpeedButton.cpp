// TSpeedButton: painting the button frame and the picture of the current state.
#include "TSpeedButton.h"

#include <QPainter>
#include <QStyleOptionButton>

// Like the speed buttons it imitates, it never takes the keyboard focus.
TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::SetImages(const QPixmap& normal, const QPixmap& disabled, const QPixmap& pressed)
{
    FImages = {normal, disabled, pressed};
    update();
}

int TSpeedButton::ImageIndex() const
{
    if (!isEnabled())
        return 1;
    return isDown() || isChecked() ? 2 : 0;
}

QSize TSpeedButton::sizeHint() const
{
    return QSize(57, 21);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    const QPixmap& shown = FImages.at(ImageIndex());
    if (!shown.isNull() && !qFuzzyCompare(shown.devicePixelRatio(), devicePixelRatioF()))
        emit PixelRatioChanged();

    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    if (isDown() || isChecked())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);

    // The picture is centred and may be larger than the button: the frame keeps its edges.
    const QPixmap& image = FImages.at(ImageIndex());
    if (image.isNull())
        return;
    const QSizeF size = image.deviceIndependentSize();
    const QPointF at((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
    p.setClipRect(rect().adjusted(2, 2, -2, -2));
    p.drawPixmap(at, image);
}
