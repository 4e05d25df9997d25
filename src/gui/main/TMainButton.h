// TMainButton: a speed button of the main window, drawn from an image list of up to four pictures.
#pragma once

#include "ButtonImages.h"

#include <QAbstractButton>
#include <QPixmap>

#include <vector>

// A toggle button (checkable) stays down after a click and comes up at the next, like a speed
// button alone in its group that may be all up. It never takes the keyboard focus.
class TMainButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TMainButton(QWidget* parent);

    void SetImageList(const TButtonImageList& list, const TButtonImageRoles& roles);
    // The picture shown now: disabled, pressed, held down or normal; -1 for none.
    int ImageIndex() const;
    const std::vector<QPixmap>& Images() const { return FImages; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPixmap> FImages;
    TButtonImageRoles FRoles;
};
