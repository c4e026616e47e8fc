// A push button that paints itself in one of twelve styles, with an optional
// bitmap drawn with a transparent colour, a caption in one of four layouts,
// toggle groups and a soft gradient face.
#pragma once

#include "kernel/types.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>

#include <functional>

class CStyledButton : public QAbstractButton {
    Q_OBJECT
public:
    // Styles.
    enum {
        kNoFrame = 0,
        kPush = 1,
        kFlat = 2,
        kArrow = 3,
        kFlatArrow = 4,
        kSplit = 5,
        kFlatSplit = 6,
        kToggle = 7,
        kFlatToggle = 8,
        kCheckBox = 9,
        kRadioBox = 10,
        kLink = 11,
    };
    // Caption layouts.
    enum { kNoCaption = 0, kCaptionLeft = 1, kCaptionCentred = 2, kCaptionWrapped = 3 };

    explicit CStyledButton(QWidget* parent = nullptr);
    ~CStyledButton() override;

    void SetStyle(int style);
    void SetTextLayout(int layout);
    void SetFocusMark(int mark);
    // A bitmap by resource number drawn with the given transparent colour; 0 removes it.
    void SetBitmap(int resourceId, COLORREF maskColor = 0xFF00FF);
    void SetChecked(int state);
    bool AddToGroup(const QString& name);
    bool RemoveFromGroup();

    // Members the owner may read (and some set) directly.
    int m_style = kPush;
    int m_textLayout = kCaptionCentred;
    int m_focusMark = 0;
    COLORREF m_textColor;
    int m_hovering = 0;
    int m_bitmapId = 0;
    bool m_checked = false;
    bool m_dropPressed = false;
    bool m_gradient = false;
    COLORREF m_maskColor = 0xFF00FF;
    bool m_isDefault = false;
    QString m_groupName;

    // Where bitmaps come from; the default reads ":/bitmaps/<id>.bmp".
    using BitmapLoader = std::function<QImage(int resourceId)>;
    static void SetBitmapLoader(BitmapLoader loader);
    // Whether a smooth system gradient is at hand; without one the face is
    // painted in 255 bands.
    static void SetSystemGradient(bool available);
    static bool SystemGradient();
    // Buttons in existence, and the members of a group.
    static int ButtonCount();
    static int GroupSize(const QString& name);

    // Fills the rectangle from left/top to right/bottom (exclusive) with a
    // gradient from c1 to c2, top to bottom when vertical, else left to right.
    static void GradientFillRect(QPainter& painter, int left, int top, int right, int bottom, COLORREF c1,
                                 COLORREF c2, bool vertical);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ToggleOnClick();
    bool OffsetWhenPressed() const;
    void DrawFrame(QPainter& p, bool pressed, bool disabled);
    void DrawFlatFrame(QPainter& p, bool pressed, bool disabled);
    void DrawPushFrame(QPainter& p, const QRect& r, bool checked, bool pushed, bool gradient);
    void DrawPressedDropDown(QPainter& p);
    int DrawBitmap(QPainter& p, bool pressed, bool disabled);
    void DrawTransparentBitmap(QPainter& p, int x, int y, const QImage& image, COLORREF mask);
    void DrawDisabledBitmap(QPainter& p, int x, int y, const QImage& image);
    int DrawCheckBox(QPainter& p, int b, bool pressed, bool disabled);
    void DrawArrow(QPainter& p, bool pressed, bool disabled);
    int DrawCaption(QPainter& p, int b, bool pressed, bool disabled);
    void DrawFocus(QPainter& p, int b, int e);
    void DrawDefaultFrame(QPainter& p, bool pressed);

    // Derived from the layout.
    bool centred_ = false;
    bool multiLine_ = false;
    bool hasText_ = false;
    // Derived from the style.
    bool arrow_ = false;
    bool split_ = false;
    bool noFrame_ = false;
    bool flat_ = false;
    bool link_ = false;
};
