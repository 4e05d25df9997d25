// CutImageStrip: the pictures of a button with several states, cut from one strip of images.
#pragma once

#include <QImage>

#include <vector>

// Cuts strip into count equal images (width = strip width / count) and scales each by
// pixelRatio with ScaleBitmap; pixels of each scaled image's bottom-left colour become
// transparent. The images carry pixelRatio as their device pixel ratio, so their logical size is
// the unscaled one. Nothing for an empty strip or one narrower than count pixels.
std::vector<QImage> CutImageStrip(const QImage& strip, int count, qreal pixelRatio);
