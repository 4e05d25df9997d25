// CutImageStrip: the pictures of a button with several states, cut from one strip of images.
#pragma once

#include <QImage>

#include <vector>

// Cuts strip into count equal images (width = strip width / count) and scales each by
// pixelRatio / sourceScale with ScaleBitmap; pixels of each scaled image's bottom-left colour
// become transparent. sourceScale says how many times larger than its design size the strip was
// drawn (a finer drawing stays sharp on dense screens). The images carry pixelRatio as their
// device pixel ratio, so their logical size is the design one. Nothing for an empty strip, one
// narrower than count pixels or a scale that is not positive.
std::vector<QImage> CutImageStrip(const QImage& strip, int count, qreal pixelRatio, qreal sourceScale = 1.0);
