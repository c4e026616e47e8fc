// Toolbar images from one bitmap strip: the hue/luminance/saturation colour
// model, the grey and lighten filters, the pipeline that runs them over
// 32-bit pixels, and the cutting of a strip into masked images.
#pragma once

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <vector>

// One pixel as the filters see it: blue, green, red and a byte of no meaning.
struct Pixel32 {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t unused = 0;
};
static_assert(sizeof(Pixel32) == 4);

using ColorRef = std::uint32_t;  // 0x00BBGGRR

// One colour in both models, converted when a value of the other is read.
class CHlsColor {
public:
    explicit CHlsColor(ColorRef color);
    CHlsColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { SetRgb(red, green, blue); }

    void SetRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t GetRed();
    std::uint8_t GetGreen();
    std::uint8_t GetBlue();
    float GetLuminance();
    void SetLuminance(float luminance);
    float GetHue();
    float GetSaturation();

private:
    void ToHls();
    void ToRgb();

    std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
    float hue_ = 0, saturation_ = 0, luminance_ = 0;
    bool rgbValid_ = true;
    bool hlsValid_ = false;
};

// One channel 0..255 of a colour given by m1, m2 and a hue in degrees.
std::uint8_t HueToRgb(float m1, float m2, float hue);

class CPixelProcessor {
public:
    virtual ~CPixelProcessor() = default;
    virtual void GetDestSize(int& width, int& height) const;
    virtual bool Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int outWidth, int outHeight);
    void SetKeyColor(int red, int green, int blue);
    bool IsKeyColor(const Pixel32& p) const;

protected:
    int keyEnabled_ = 0;
    int keyRed_ = 0, keyGreen_ = 0, keyBlue_ = 0;
};

class CGrayProcessor : public CPixelProcessor {
public:
    bool Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int outWidth, int outHeight) override;
};

class CLightenProcessor : public CPixelProcessor {
public:
    explicit CLightenProcessor(float amount) : amount_(amount) {}
    bool Process(const Pixel32* in, int inWidth, int inHeight, Pixel32* out, int outWidth, int outHeight) override;

private:
    float amount_;
};

void FillPixels(Pixel32* pixels, int width, int height, ColorRef color);

// A bitmap that runs filters over its own pixels.
class CProcessedBitmap {
public:
    explicit CProcessedBitmap(ColorRef background = 0xFFFFFF) : background_(background) {}
    void Attach(const QImage& image) { image_ = image; }
    const QImage& Image() const { return image_; }
    bool IsNull() const { return image_.isNull(); }

    // The pixels top-down, 32 bits each; empty when there is no bitmap.
    std::vector<Pixel32> GetBits32() const;
    bool ProcessPixels(const std::vector<CPixelProcessor*>& filters);
    bool MakeDisabledImage(ColorRef mask);
    bool MakeNormalImage(ColorRef mask);

private:
    ColorRef background_;
    QImage image_;
};

// A colour as a bitmap pixel of a strip.
inline ColorRef ColorOf(QRgb rgb) { return ColorRef(qRed(rgb)) | ColorRef(qGreen(rgb)) << 8 | ColorRef(qBlue(rgb)) << 16; }

// The images of a strip cut width-wide; pixels of the mask colour become
// transparent.
std::vector<QPixmap> CutMaskedImages(const QImage& strip, ColorRef mask, int width, int height);

// Registers the compiled-in strips and cursors (once).
void EnsureToolbarResources();
// A toolbar strip of the program's own resources (":/toolbars/<id>.bmp").
QImage LoadToolbarBitmap(int resourceId);
