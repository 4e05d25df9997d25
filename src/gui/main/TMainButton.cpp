// TMainButton: the frame of a speed button and the picture of its look.
#include "TMainButton.h"

#include <QPainter>
#include <QStyleOptionButton>

TMainButton::TMainButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TMainButton::SetImageList(const TButtonImageList& list, const TButtonImageRoles& roles)
{
    FImages.clear();
    for (const QImage& image : list.Images)
        FImages.push_back(QPixmap::fromImage(image));
    FRoles = roles;
    update();
}

int TMainButton::ImageIndex() const
{
    int index = FRoles.Normal;
    if (!isEnabled())
        index = FRoles.Disabled;
    else if (isDown())
        index = FRoles.Pressed;
    else if (isChecked())
        index = FRoles.Selected;
    // A look without a picture of its own shows the normal one.
    if (index < 0)
        index = FRoles.Normal;
    return index < int(FImages.size()) ? index : -1;
}

QSize TMainButton::sizeHint() const
{
    return QSize(28, 22);
}

void TMainButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    option.state |= isDown() || isChecked() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);

    const int index = ImageIndex();
    if (index < 0)
        return;
    const QPixmap& image = FImages[std::size_t(index)];
    const QSizeF size = image.deviceIndependentSize();
    // Centred on whole device pixels, so the picture is copied rather than resampled.
    const qreal ratio = devicePixelRatioF();
    const QPointF at(std::round((width() - size.width()) / 2.0 * ratio) / ratio,
                     std::round((height() - size.height()) / 2.0 * ratio) / ratio);
    p.setClipRect(rect().adjusted(2, 2, -2, -2));
    p.drawPixmap(at, image);
}
