// Counting pixels of a read-back picture by where they lie.
#pragma once

#include <QColor>
#include <QImage>

#include <functional>

namespace fakes {

// Red-dominated pixels whose position (from the picture's centre, y up) passes.
inline int CountRedPixels(const QImage& image, const std::function<bool(int, int)>& where)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() > 100 && p.red() > p.green() + 60 && p.red() > p.blue() + 60 &&
                where(x - image.width() / 2, image.height() / 2 - y))
                ++n;
        }
    return n;
}

}  // namespace fakes
