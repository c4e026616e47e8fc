/*
 * Turns one bitmap strip into the separate button images of a toolbar, with paler and greyed
 * variants. A strip is loaded from the resources, its pixels go through a chain of filters, and
 * the result is cut into pieces in which the mask colour is transparent. The filters work on plain
 * 32-bit arrays, and the output of one is copied back as the input of the next. The mask has to be
 * given to the filters as their key colour, so that masked pixels come through unchanged and the
 * cutting can still find them.
 */
#include "shell/toolbar_images.h"

#include <QBitmap>
#include <QFile>

#include <algorithm>
#include <cstring>

// ---- CHlsColor

CHlsColor::CHlsColor(ColorRef color)
{
    SetRgb(static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
           static_cast<std::uint8_t>((color >> 16) & 0xFF));
}

// Two flags tell which form of the colour is current, and at least one of them is true at any
// time. New channel values make the other form stale, and ToHls computes it when it is next read.
void CHlsColor::SetRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    red_ = red;
    green_ = green;
    blue_ = blue;
    rgbValid_ = true;
    hlsValid_ = false;
}

std::uint8_t CHlsColor::GetRed()
{
    ToRgb();
    return red_;
}

std::uint8_t CHlsColor::GetGreen()
{
    ToRgb();
    return green_;
}

std::uint8_t CHlsColor::GetBlue()
{
    ToRgb();
    return blue_;
}

float CHlsColor::GetLuminance()
{
    ToHls();
    return luminance_;
}

float CHlsColor::GetHue()
{
    ToHls();
    return hue_;
}

float CHlsColor::GetSaturation()
{
    ToHls();
    return saturation_;
}

void CHlsColor::SetLuminance(float luminance)
{
    // Hue and saturation must be current before the RGB form is given up, since ToRgb rebuilds the
    // channels from them.
    ToHls();
    luminance_ = luminance;
    rgbValid_ = false;
}

// Every named intermediate is kept as a float; the arithmetic between the
// stores is done in double.
void CHlsColor::ToHls()
{
    if (hlsValid_)
        return;
    const int mx = std::max({int(red_), int(green_), int(blue_)});
    const int mn = std::min({int(red_), int(green_), int(blue_)});
    const int delta = mx - mn;
    const int sum = mx + mn;
    luminance_ = static_cast<float>(sum / 510.0);
    if (mx == mn) {
        saturation_ = 0;
        hue_ = 0;
    } else {
        // The distance of each channel from the largest one, as a share of the spread. For red
        // 255, green 128, blue 0 these are 0, 0.498 and 1, so the red case gives (6 + 1 - 0.498) *
        // 60 = 390.1, which is brought down to 30.1 degrees.
        const float rc = static_cast<float>(double(mx - red_) / delta);
        const float gc = static_cast<float>(double(mx - green_) / delta);
        const float bc = static_cast<float>(double(mx - blue_) / delta);
        if (luminance_ <= 0.5f)
            saturation_ = static_cast<float>(double(delta) / sum);
        else
            saturation_ = static_cast<float>(double(delta) / (510 - sum));
        if (red_ == mx)
            hue_ = static_cast<float>((6.0 + bc - gc) * 60.0);
        if (green_ == mx)
            hue_ = static_cast<float>((2.0 + rc - bc) * 60.0);
        if (blue_ == mx)
            hue_ = static_cast<float>((4.0 + gc - rc) * 60.0);
        if (hue_ > 360.0f)
            hue_ = hue_ - 360.0f;
    }
    hlsValid_ = true;
}

void CHlsColor::ToRgb()
{
    if (rgbValid_)
        return;
    if (saturation_ == 0.0f) {
        const auto v = static_cast<std::uint8_t>(static_cast<int>(double(luminance_) * 255.0));
        red_ = green_ = blue_ = v;
    } else {
        const double l = luminance_;
        const double s = saturation_;
        // m2 and m1 are the highest and lowest channel values, equally far from the luminance.
        // Luminance 0.5 with saturation 1 gives 1 and 0; the three channels then read one hue
        // curve 120 degrees apart.
        const float m2 = static_cast<float>(l <= 0.5 ? l * s + l : l + s - l * s);
        const float m1 = static_cast<float>(2.0 * l - m2);
        red_ = HueToRgb(m1, m2, static_cast<float>(double(hue_) + 120.0));
        green_ = HueToRgb(m1, m2, hue_);
        blue_ = HueToRgb(m1, m2, static_cast<float>(double(hue_) - 120.0));
    }
    rgbValid_ = true;
}

std::uint8_t HueToRgb(float m1, float m2, float hue)
{
    // One turn is enough, because ToRgb shifts a hue of 0..360 by at most 120. The curve climbs
    // from m1 to m2 over the first 60 degrees, stays high until 180, falls until 240 and stays low
    // after that. With m1 0 and m2 1, hue 30 gives 0.5, stored as 127.
    double h = hue;
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    float v;
    if (h < 60)
        v = static_cast<float>(m1 + (double(m2) - m1) * h / 60.0);
    else if (h < 180)
        v = m2;
    else if (h < 240)
        v = static_cast<float>(m1 + (double(m2) - m1) * (240.0 - h) / 60.0);
    else
        v = m1;
    const int c = static_cast<int>(double(v) * 255.0);
    return static_cast<std::uint8_t>(std::clamp(c, 0, 255));
}

// ---- Filters

void CPixelProcessor::GetDestSize(int&, int&) const {}

bool CPixelProcessor::Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int, int)
{
    std::memcpy(static_cast<void*>(out), in, sizeof(Pixel32) * std::size_t(inWidth) * std::size_t(inHeight));
    return true;
}

void CPixelProcessor::SetKeyColor(int red, int green, int blue)
{
    keyRed_ = red;
    keyGreen_ = green;
    keyBlue_ = blue;
    keyEnabled_ = 1;
}

bool CPixelProcessor::IsKeyColor(const Pixel32& p) const
{
    return keyEnabled_ != 0 && p.red == keyRed_ && p.green == keyGreen_ && p.blue == keyBlue_;
}

bool CGrayProcessor::Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int, int)
{
    const std::size_t n = std::size_t(inWidth) * std::size_t(inHeight);
    for (std::size_t i = 0; i < n; ++i) {
        const Pixel32& p = in[i];
        if (IsKeyColor(p)) {
            out[i] = p;
            continue;
        }
        // The weights add up to 10, so the result can't exceed 255. Red 200, green 100, blue 50
        // give (50 + 600 + 600) / 10 = 125.
        const auto g = static_cast<std::uint8_t>((p.blue + 6 * p.green + 3 * p.red) / 10);
        out[i] = Pixel32{g, g, g, 0};
    }
    return true;
}

bool CLightenProcessor::Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int, int)
{
    const std::size_t n = std::size_t(inWidth) * std::size_t(inHeight);
    for (std::size_t i = 0; i < n; ++i) {
        const Pixel32& p = in[i];
        if (IsKeyColor(p)) {
            out[i] = p;
            continue;
        }
        // A pixel already at the limit keeps its exact bytes, because without SetLuminance the
        // getters return the stored channels. Otherwise the channels are computed from the new,
        // capped luminance.
        CHlsColor c(p.red, p.green, p.blue);
        const float l = c.GetLuminance();
        if (amount_ > 0 && l < 1.0f)
            c.SetLuminance(std::min(static_cast<float>(double(l) + amount_), 1.0f));
        else if (amount_ < 0 && l > 0.0f)
            c.SetLuminance(std::max(static_cast<float>(double(l) + amount_), 0.0f));
        out[i].red = c.GetRed();
        out[i].green = c.GetGreen();
        out[i].blue = c.GetBlue();
    }
    return true;
}

void FillPixels(Pixel32* pixels, int width, int height, ColorRef color)
{
    const std::size_t n = std::size_t(width) * std::size_t(height);
    if (color == 0) {
        std::memset(static_cast<void*>(pixels), 0, n * sizeof(Pixel32));
    } else if ((color & 0xFFFFFF) == 0xFFFFFF) {
        std::memset(static_cast<void*>(pixels), 0xFF, n * sizeof(Pixel32));
    } else {
        const Pixel32 p{static_cast<std::uint8_t>((color >> 16) & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
                        static_cast<std::uint8_t>(color & 0xFF), 0};
        std::fill(pixels, pixels + n, p);
    }
}

// ---- Pipeline

std::vector<Pixel32> CProcessedBitmap::GetBits32() const
{
    if (image_.isNull())
        return {};
    const QImage rgb = image_.convertToFormat(QImage::Format_RGB32);
    std::vector<Pixel32> bits(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = row[x];
            bits[std::size_t(y) * rgb.width() + x] = Pixel32{static_cast<std::uint8_t>(qBlue(c)),
                                                              static_cast<std::uint8_t>(qGreen(c)),
                                                              static_cast<std::uint8_t>(qRed(c)), 0};
        }
    }
    return bits;
}

bool CProcessedBitmap::ProcessPixels(const std::vector<CPixelProcessor*>& filters)
{
    if (image_.isNull())
        return false;
    if (filters.empty())
        return true;
    int w = image_.width();
    int h = image_.height();
    if (w <= 0 || h <= 0)
        return false;
    int maxW = w, maxH = h;
    {
        int cw = w, ch = h;
        for (CPixelProcessor* f : filters) {
            f->GetDestSize(cw, ch);
            maxW = std::max(maxW, cw);
            maxH = std::max(maxH, ch);
        }
    }
    std::vector<Pixel32> input = GetBits32();
    if (input.empty())
        return false;
    std::vector<Pixel32> output(std::size_t(maxW) * std::size_t(maxH));
    FillPixels(output.data(), maxW, maxH, background_);
    int cw = w, ch = h;
    bool first = true;
    for (CPixelProcessor* f : filters) {
        if (!first) {
            const std::size_t n = std::size_t(cw) * std::size_t(ch);
            if (input.size() < n)
                input.resize(n);
            // A filter reads and writes separate buffers, so the last result moves to input before
            // the next one runs. Output is then filled again, so that pixels a filter doesn't
            // write show the background and not the previous step.
            std::copy(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(n), input.begin());
            FillPixels(output.data(), maxW, maxH, background_);
        }
        first = false;
        int ow = cw, oh = ch;
        f->GetDestSize(ow, oh);
        if (!f->Process(input.data(), cw, ch, output.data(), ow, oh))
            return false;
        cw = ow;
        ch = oh;
    }
    // Rows in output are packed at the current width cw, not at maxW. The bitmap is replaced only
    // after the last filter, so a filter that fails leaves the old image in place.
    QImage result(cw, ch, QImage::Format_RGB32);
    if (result.isNull())
        return false;
    for (int y = 0; y < ch; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < cw; ++x) {
            const Pixel32& p = output[std::size_t(y) * cw + x];
            row[x] = qRgb(p.red, p.green, p.blue);
        }
    }
    image_ = result;
    return true;
}

namespace {
void KeyFromMask(CPixelProcessor& f, ColorRef mask)
{
    f.SetKeyColor(int(mask & 0xFF), int((mask >> 8) & 0xFF), int((mask >> 16) & 0xFF));
}
}  // namespace

bool CProcessedBitmap::MakeDisabledImage(ColorRef mask)
{
    // One grey pass, then the same lightening object three times; it keeps nothing between passes,
    // so it can be listed repeatedly. Each pass adds 0.08 * 255 = 20.4, cut to 20: a grey of 128
    // becomes 148, 168 and 188, while white stays 255.
    CGrayProcessor gray;
    CLightenProcessor lighten(0.08f);
    KeyFromMask(gray, mask);
    KeyFromMask(lighten, mask);
    return ProcessPixels({&gray, &lighten, &lighten, &lighten});
}

bool CProcessedBitmap::MakeNormalImage(ColorRef mask)
{
    CLightenProcessor lighten(0.01f);
    KeyFromMask(lighten, mask);
    return ProcessPixels({&lighten, &lighten});
}

// ---- Strips

std::vector<QPixmap> CutMaskedImages(const QImage& strip, ColorRef mask, int width, int height)
{
    std::vector<QPixmap> images;
    if (strip.isNull() || width <= 0 || height <= 0)
        return images;
    const QImage rgb = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(int(mask & 0xFF), int((mask >> 8) & 0xFF), int((mask >> 16) & 0xFF));
    // Only whole images are cut: a strip 100 wide with images 30 wide gives three, and the last 10
    // columns are left out. Rows below the end of a short strip stay transparent.
    for (int x0 = 0; x0 + width <= rgb.width(); x0 += width) {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < height && y < rgb.height(); ++y)
            for (int x = 0; x < width; ++x) {
                // Alpha is forced to full so that a source with its own alpha can still equal the
                // key, which qRgb makes opaque.
                const QRgb c = rgb.pixel(x0 + x, y) | 0xFF000000u;
                img.setPixel(x, y, c == key ? qRgba(0, 0, 0, 0) : c);
            }
        images.push_back(QPixmap::fromImage(img));
    }
    return images;
}

static void InitToolbarResources() { Q_INIT_RESOURCE(toolbars); }

void EnsureToolbarResources()
{
    static const bool ready = (InitToolbarResources(), true);
    (void)ready;
}

QImage LoadToolbarBitmap(int resourceId)
{
    // Registration comes before the path is opened, or the file would not be found. A missing
    // resource yields a null image, which CutMaskedImages turns into an empty list.
    EnsureToolbarResources();
    QImage image(QStringLiteral(":/toolbars/%1.bmp").arg(resourceId));
    return image;
}
