// TSpeedButton: a flat-topped push button that shows one of three pictures for its state.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <array>

class TSpeedButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* parent);

    // Pictures for normal, disabled and pressed (or checked).
    void SetImages(const QPixmap& normal, const QPixmap& disabled, const QPixmap& pressed);
    // The picture shown now: 0 normal, 1 disabled, 2 pressed.
    int ImageIndex() const;
    const QPixmap& Image(int index) const { return FImages.at(index); }

    QSize sizeHint() const override;

signals:
    // Painting found the pictures made for another pixel ratio (the window moved to another
    // screen or the screen's scale changed); the owner rebuilds them.
    void PixelRatioChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QPixmap, 3> FImages;
};
