/*
 * Draws a button entirely by itself in several styles: push, flat, arrow, split, toggle, check
 * box, radio and link. SetStyle and SetTextLayout translate a style or layout number into flags
 * that sizing, input and painting read. The mouse and key handlers change the check state before
 * the base class emits its signals, and SetChecked unchecks the partners in a named group.
 * Painting runs from left to right, each part handing its right edge to the next. Groups, the
 * button count, the bitmap loader and the gradient choice are shared by all buttons of the
 * process.
 */
#include "dialogs/controls/styled_button.h"

#include "dialogs/controls/colorref.h"
#include "dialogs/controls/focus_rect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The state common to all buttons. Groups hold guarded pointers, which turn null when a button is
// destroyed, so they do not own their members.
struct SharedState {
    std::map<QString, std::vector<QPointer<CStyledButton>>> groups;
    int buttons = 0;
    bool systemGradient = true;
    CStyledButton::BitmapLoader loader;
};

SharedState& Shared()
{
    static SharedState state;
    return state;
}

QImage LoadBitmap(int id)
{
    // Id 0 means no bitmap and gives a null image. Otherwise an installed loader answers, and
    // without one id 120 is read from ":/bitmaps/120.bmp". Nothing is cached here, so every size
    // query and every painting loads the image again.
    if (id == 0)
        return {};
    if (Shared().loader)
        return Shared().loader(id);
    return QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
}

constexpr int kCheckGlyphSize = 18 - 5;  // caption-button width less five
constexpr int kDropWidth = 18;           // a press this near the right edge hits the drop-down part

struct Colours {
    QColor face, text, highlight, light, shadow, darkShadow, grayText;
};

Colours SystemColours(const QPalette& pal)
{
    // The values must stand in the order of the fields of Colours. The Active group is used
    // throughout, so a button looks the same in an inactive window; only the grey text comes from
    // the Disabled group.
    return {pal.color(QPalette::Active, QPalette::Button),
            pal.color(QPalette::Active, QPalette::ButtonText),
            pal.color(QPalette::Active, QPalette::Light),
            pal.color(QPalette::Active, QPalette::Midlight),
            pal.color(QPalette::Active, QPalette::Dark),
            pal.color(QPalette::Active, QPalette::Shadow),
            pal.color(QPalette::Disabled, QPalette::ButtonText)};
}

// Lines of one pixel: top and left in the first colour, bottom and right in the second.
void Edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The second colour is drawn last and so takes the top right and bottom left corner pixels.
    p.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

}  // namespace

CStyledButton::CStyledButton(QWidget* parent) : QAbstractButton(parent)
{
    m_textColor = QColorToColorRef(QApplication::palette().color(QPalette::Active, QPalette::ButtonText));
    SetStyle(kPush);
    SetTextLayout(kCaptionCentred);
    ++Shared().buttons;
}

CStyledButton::~CStyledButton()
{
    // Has to happen here, while the group's guarded pointers still equal this button; they become
    // null in the base destructors.
    RemoveFromGroup();
    if (--Shared().buttons == 0)
        Shared().groups.clear();
}

void CStyledButton::SetBitmapLoader(BitmapLoader loader) { Shared().loader = std::move(loader); }
void CStyledButton::SetSystemGradient(bool available) { Shared().systemGradient = available; }
bool CStyledButton::SystemGradient() { return Shared().systemGradient; }
int CStyledButton::ButtonCount() { return Shared().buttons; }

int CStyledButton::GroupSize(const QString& name)
{
    // An unknown group and one whose members have all left both give 0.
    const auto it = Shared().groups.find(name);
    return it == Shared().groups.end() ? 0 : int(it->second.size());
}

void CStyledButton::SetStyle(int style)
{
    // The flags are rebuilt from nothing, as styles combine them: kFlatSplit sets both flat_ and
    // split_, while a plain push button sets none.
    arrow_ = split_ = noFrame_ = flat_ = link_ = false;
    if (style < 0 || style > kLink)
        return;
    switch (style) {
    case kNoFrame: noFrame_ = true; break;
    case kFlat: flat_ = true; break;
    case kArrow: arrow_ = true; break;
    case kFlatArrow: flat_ = arrow_ = true; break;
    case kSplit: split_ = true; break;
    case kFlatSplit: flat_ = split_ = true; break;
    case kFlatToggle: flat_ = true; break;
    case kLink: link_ = true; break;
    default: break;
    }
    m_style = style;
    // Switching to a check box or radio style also unchecks the button, so SetChecked has to come
    // after SetStyle.
    if (style != kToggle && style != kFlatToggle)
        m_checked = false;
    if (link_)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void CStyledButton::SetTextLayout(int layout)
{
    centred_ = multiLine_ = hasText_ = false;
    if (layout < 0 || layout > kCaptionWrapped)
        return;
    // Only the centred and the wrapped layout set a further flag; any other layout with a caption
    // is drawn as one line aligned left.
    hasText_ = layout != kNoCaption;
    centred_ = layout == kCaptionCentred;
    multiLine_ = layout == kCaptionWrapped;
    m_textLayout = layout;
    update();
}

void CStyledButton::SetFocusMark(int mark)
{
    m_focusMark = mark;
    update();
}

void CStyledButton::SetBitmap(int resourceId, COLORREF maskColor)
{
    m_bitmapId = resourceId;
    m_maskColor = maskColor;
    update();
}

void CStyledButton::SetChecked(int state)
{
    // Only styles from kToggle through kRadioBox take a check state, so this range depends on the
    // order of the style constants.
    if (m_style >= kToggle && m_style <= kRadioBox) {
        m_checked = state != 0;
        update();
    }
    if (!m_checked || m_groupName.isEmpty())
        return;
    const auto it = Shared().groups.find(m_groupName);
    if (it == Shared().groups.end())
        return;
    // Copy: unchecking a partner touches no array, but stay safe.
    const std::vector<QPointer<CStyledButton>> members = it->second;
    // Unchecking a partner calls this method again, but with the partner unchecked that call
    // returns before it reaches the group, so the recursion ends one level down.
    for (const QPointer<CStyledButton>& other : members)
        if (other && other != this && other->m_checked)
            other->SetChecked(0);
}

bool CStyledButton::AddToGroup(const QString& name)
{
    if (name.isEmpty())
        return false;
    Shared().groups.try_emplace(name);
    // A button belongs to one group at a time, so joining a group leaves the previous one. Joining
    // unchecks nobody; that happens at the next SetChecked with a nonzero state.
    RemoveFromGroup();
    m_groupName = name;
    auto& members = Shared().groups[name];
    if (std::find(members.begin(), members.end(), this) == members.end())
        members.emplace_back(this);
    return true;
}

bool CStyledButton::RemoveFromGroup()
{
    if (m_groupName.isEmpty())
        return false;
    const auto it = Shared().groups.find(m_groupName);
    if (it == Shared().groups.end())
        return false;
    auto& members = it->second;
    const auto self = std::find(members.begin(), members.end(), this);
    if (self == members.end())
        return false;
    // The group's entry stays in the map even when its last member leaves; the entries go when the
    // last button is destroyed.
    members.erase(self);
    m_groupName.clear();
    return true;
}

QSize CStyledButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QImage image = LoadBitmap(m_bitmapId);
    // A push button without bitmap and with a caption 40 wide asks for 12 + 40 + 10 = 62 pixels;
    // the arrow style makes that 68. The height is at least 23.
    int w = 12 + (hasText_ ? fm.horizontalAdvance(text()) + 10 : 0) + (image.isNull() ? 0 : image.width() + 5);
    if (m_style == kCheckBox || m_style == kRadioBox)
        w += kCheckGlyphSize + 5;
    if (arrow_)
        w += 6;
    if (split_)
        w += 12;
    const int h = std::max({fm.height() + 10, image.isNull() ? 0 : image.height() + 6, 23});
    return QSize(w, h);
}

// ---- input

void CStyledButton::ToggleOnClick()
{
    if (m_style < kToggle || m_style > kRadioBox)
        return;
    // A click can check a radio button or a grouped button but not uncheck it, so a click does not
    // leave a group without a checked member. An ungrouped toggle or check box flips.
    if (m_style == kRadioBox || !m_groupName.isEmpty())
        SetChecked(1);
    else
        SetChecked(!m_checked);
}

void CStyledButton::mousePressEvent(QMouseEvent* event)
{
    m_dropPressed = false;
    // On a split button 100 wide, a press at x 82 or beyond hits the drop-down part. The flag is
    // set before the base class emits pressed, so a handler can already tell the two parts apart.
    if (split_ && event->button() == Qt::LeftButton && event->position().x() >= width() - kDropWidth)
        m_dropPressed = true;
    QAbstractButton::mousePressEvent(event);
}

void CStyledButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Runs before the base class, which ends the down state and emits clicked; handlers of clicked
    // therefore see the new check state. Releasing outside the button changes nothing.
    if (event->button() == Qt::LeftButton && isDown() && rect().contains(event->position().toPoint()))
        ToggleOnClick();
    QAbstractButton::mouseReleaseEvent(event);
    // Cleared only after the base call, so that during clicked the flag still tells which part was
    // pressed.
    m_dropPressed = false;
    update();
}

void CStyledButton::keyReleaseEvent(QKeyEvent* event)
{
    // The space bar clicks the button as the mouse does.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown())
        ToggleOnClick();
    QAbstractButton::keyReleaseEvent(event);
}

void CStyledButton::enterEvent(QEnterEvent* event)
{
    // Only flat buttons track the mouse; hovering makes their frame appear and changes the lower
    // gradient colour.
    if (flat_ && !m_hovering) {
        m_hovering = 1;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CStyledButton::leaveEvent(QEvent* event)
{
    if (flat_) {
        m_hovering = 0;
        m_dropPressed = false;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

// ---- drawing

bool CStyledButton::OffsetWhenPressed() const
{
    // A press on the drop-down part leaves caption and bitmap in place, as only that part sinks
    // in.
    return m_style != kCheckBox && m_style != kRadioBox && !noFrame_ && !link_ && !m_dropPressed;
}

void CStyledButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Colours c = SystemColours(palette());
    p.fillRect(rect(), c.face);
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    // The frame fills the whole face, so it must be drawn before the contents. Check boxes and
    // radio buttons have no frame.
    if (m_style != kCheckBox && m_style != kRadioBox)
        DrawFrame(p, pressed, disabled);
    // From here b is the right edge of what has been drawn so far. A bitmap 16 wide beside a
    // caption starts at 5 and gives b = 21; a check glyph then covers 26 to 38 and gives 39.
    int b = DrawBitmap(p, pressed, disabled);
    if (m_style == kCheckBox || m_style == kRadioBox)
        b = DrawCheckBox(p, b, pressed, disabled);
    DrawArrow(p, pressed, disabled);
    const int e = DrawCaption(p, b, pressed, disabled);
    DrawFocus(p, b, e);
    DrawDefaultFrame(p, pressed);
}

void CStyledButton::DrawPushFrame(QPainter& p, const QRect& r, bool checked, bool pushed, bool gradient)
{
    const Colours c = SystemColours(palette());
    // Checked wins over pushed. Its face lies halfway between face and highlight: 192 and 255 give
    // 223.
    if (checked) {
        // Pushed in, the face lighter.
        QColor face = c.face;
        face.setRgb((c.face.red() + c.highlight.red()) / 2, (c.face.green() + c.highlight.green()) / 2,
                    (c.face.blue() + c.highlight.blue()) / 2);
        p.fillRect(r, face);
        Edge(p, r, c.darkShadow, c.highlight);
        Edge(p, r.adjusted(1, 1, -1, -1), c.shadow, c.light);
    } else if (pushed) {
        p.fillRect(r, c.face);
        Edge(p, r, c.darkShadow, c.darkShadow);
        Edge(p, r.adjusted(1, 1, -1, -1), c.shadow, c.shadow);
    } else {
        p.fillRect(r, c.face);
        Edge(p, r, c.highlight, c.darkShadow);
        Edge(p, r.adjusted(1, 1, -1, -1), c.light, c.shadow);
    }
    if (gradient) {
        // These are COLORREF values with blue in the high byte, so 0xD8C8C8 is red 200, green 200,
        // blue 216, a slightly bluish grey; under the mouse it becomes a neutral 220.
        const COLORREF bottom = m_hovering ? 0xDCDCDC : 0xD8C8C8;
        // Right and bottom are exclusive here. The fill covers the inner top and left lines but
        // leaves the outer edge and the inner bottom and right lines visible.
        GradientFillRect(p, r.left() + 1, r.top() + 1, r.left() + r.width() - 2, r.top() + r.height() - 2,
                         0xFFFFFF, bottom, true);
    }
}

void CStyledButton::DrawFrame(QPainter& p, bool pressed, bool disabled)
{
    if (noFrame_ || link_)
        return;
    // A checked flat button skips the flat drawing and gets the pushed-in frame, whether the mouse
    // is over it or not.
    if (flat_ && !m_checked) {
        DrawFlatFrame(p, pressed, disabled);
        return;
    }
    // The frame of a split button does not sink as a whole; a press on its drop-down part is drawn
    // over it below.
    DrawPushFrame(p, rect(), m_checked, pressed && !split_, m_gradient);
    if (split_ && m_dropPressed)
        DrawPressedDropDown(p);
}

void CStyledButton::DrawFlatFrame(QPainter& p, bool pressed, bool)
{
    const Colours c = SystemColours(palette());
    // Without hovering and without gradient nothing is drawn, and the plain face filled by
    // paintEvent remains.
    if (m_hovering) {
        if (m_gradient) {
            DrawPushFrame(p, rect(), false, pressed && !split_, true);
        } else {
            p.fillRect(rect(), c.face);
            if (pressed)
                Edge(p, rect(), c.shadow, c.highlight);
            else
                Edge(p, rect(), c.highlight, c.shadow);
        }
        if (split_ && m_dropPressed)
            DrawPressedDropDown(p);
    } else if (m_gradient) {
        DrawPushFrame(p, rect(), false, false, true);
    }
}

void CStyledButton::DrawPressedDropDown(QPainter& p)
{
    // The pressed strip is 14 pixels wide, narrower than the 18 pixels that react to the mouse.
    DrawPushFrame(p, QRect(width() - 14, 0, 14, height() - 1), true, false, false);
}

int CStyledButton::DrawBitmap(QPainter& p, bool pressed, bool disabled)
{
    const QImage image = LoadBitmap(m_bitmapId);
    if (image.isNull())
        return 0;
    const int w = image.width();
    const int h = image.height();
    // With a caption or a check glyph to follow, the bitmap stands at the left; alone it is
    // centred.
    int x = (hasText_ || m_style == kCheckBox || m_style == kRadioBox) ? 5 : (width() - w) / 2;
    int y = (height() - h) / 2;
    if (pressed && OffsetWhenPressed()) {
        ++x;
        ++y;
    }
    if (disabled)
        DrawDisabledBitmap(p, x, y, image);
    else
        DrawTransparentBitmap(p, x, y, image, m_maskColor);
    return x + w;
}

void CStyledButton::DrawTransparentBitmap(QPainter& p, int x, int y, const QImage& image, COLORREF mask)
{
    // Works on a copy with an alpha channel. Pixels are compared with the mask by colour alone,
    // and a match is set to 0, which is fully transparent.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorRefToQColor(mask).rgb() & 0xFFFFFF;
    for (int row = 0; row < copy.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(row));
        for (int col = 0; col < copy.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key)
                line[col] = 0;
    }
    p.drawImage(x, y, copy);
}

void CStyledButton::DrawDisabledBitmap(QPainter& p, int x, int y, const QImage& image)
{
    // Pixels that are white or of the transparent colour stay background; every
    // other pixel is drawn embossed, shadow over highlight.
    const Colours c = SystemColours(palette());
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = ColorRefToQColor(m_maskColor).rgb() & 0xFFFFFF;
    QImage highlight(source.size(), QImage::Format_ARGB32);
    QImage shadow(source.size(), QImage::Format_ARGB32);
    // A new image holds undefined pixels; 0 makes them transparent, so that skipped pixels let the
    // face show.
    highlight.fill(0);
    shadow.fill(0);
    for (int row = 0; row < source.height(); ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        auto* hi = reinterpret_cast<QRgb*>(highlight.scanLine(row));
        auto* sh = reinterpret_cast<QRgb*>(shadow.scanLine(row));
        for (int col = 0; col < source.width(); ++col) {
            const QRgb rgb = in[col] & 0xFFFFFF;
            if (rgb == 0xFFFFFF || rgb == key)
                continue;
            hi[col] = c.highlight.rgb() | 0xFF000000;
            sh[col] = c.shadow.rgb() | 0xFF000000;
        }
    }
    p.fillRect(x, y, source.width(), source.height(), c.face);
    // The highlight goes first, one pixel down and to the right, so that the shadow covers it
    // except for a light rim.
    p.drawImage(x + 1, y + 1, highlight);
    p.drawImage(x, y, shadow);
}

int CStyledButton::DrawCheckBox(QPainter& p, int b, bool pressed, bool disabled)
{
    const int left = b > 0 ? b + 5 : b;
    const int s = kCheckGlyphSize;
    const int t = (height() - s) / 2;
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(left, t, s, s);
    // Focus and hovering are taken out, since the focus rectangle is drawn separately by
    // DrawFocus.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    if (disabled)
        option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(m_style == kCheckBox ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
                           &option, &p, this);
    return left + s;
}

void CStyledButton::DrawArrow(QPainter& p, bool pressed, bool disabled)
{
    if (!arrow_ && !split_)
        return;
    const Colours c = SystemColours(palette());
    const int shift = (pressed || m_dropPressed) ? 1 : 0;
    const QColor pen = disabled ? c.grayText : c.text;
    const int x = width() + shift - 10;
    const int y = height() + shift - 8;
    // Three rows of 5, 3 and 1 pixels form a triangle pointing down. On a button of 100 by 30 the
    // first row covers x 90 to 94 at y 22, moved by one pixel each way when pressed.
    for (int i = 0; i < 3; ++i)
        p.fillRect(x + i, y + i, 5 - 2 * i, 1, pen);
    // The dividing line is left out while the drop-down part is pressed, because that part then
    // has a frame of its own.
    if (split_ && !m_dropPressed) {
        const int sx = width() - 15;
        p.fillRect(sx, 3, 1, height() - 6, c.shadow);
        p.fillRect(sx + 1, 3, 1, height() - 6, c.highlight);
    }
}

int CStyledButton::DrawCaption(QPainter& p, int b, bool pressed, bool disabled)
{
    // Without a caption the right edge is 0, which gives DrawFocus an empty rectangle, so no focus
    // mark appears.
    if (!hasText_)
        return 0;
    const int a = centred_ ? b : b + 5;
    int e = width();
    if (arrow_)
        e -= 6;
    else if (split_)
        e -= 12;
    if (e - a <= 0)
        return e;
    QFont captionFont = font();
    if (link_)
        captionFont.setUnderline(true);
    p.setFont(captionFont);
    const QFontMetrics fm(captionFont);
    QString shown = text();
    int flags = Qt::AlignVCenter;
    int d = 0;
    int hgt = 0;
    if (multiLine_) {
        flags |= Qt::AlignLeft | Qt::TextWordWrap;
        // Measures the wrapped text in a box of ample height; the result is then limited to the
        // height of the button.
        const QRect bound = fm.boundingRect(QRect(0, 0, e - a, 10000), flags, shown);
        d = bound.width();
        hgt = std::min(bound.height(), height());
    } else {
        flags |= (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextSingleLine;
        shown = fm.elidedText(shown, Qt::ElideRight, e - a);
        d = fm.horizontalAdvance(shown);
        hgt = fm.height();
    }
    QRect box(a, 0, e - a, hgt);
    // Narrows the box equally on both sides: with 94 pixels free and text 40 wide, 27 go from each
    // side, and the box starts at 27.
    if (centred_ && d < e - a)
        box.adjust((e - a - d) / 2, 0, -((e - a - d) / 2), 0);
    box.moveTop((height() - hgt) / 2);
    if (pressed && OffsetWhenPressed())
        box.translate(1, 1);
    const Colours c = SystemColours(palette());
    if (disabled) {
        // Disabled text is embossed: a highlight copy one pixel down and to the right, with the
        // grey text over it.
        p.setPen(c.highlight);
        p.drawText(box.translated(1, 1), flags, shown);
        p.setPen(c.grayText);
        p.drawText(box, flags, shown);
    } else {
        // A link ignores the chosen text colour; 0xE00000 is a blue of 224.
        p.setPen(ColorRefToQColor(link_ ? 0xE00000 : m_textColor));
        p.drawText(box, flags, shown);
    }
    return e;
}

void CStyledButton::DrawFocus(QPainter& p, int b, int e)
{
    if (noFrame_ || flat_ || m_focusMark == 0 || !hasFocus())
        return;
    const QRect r(QPoint(b + 4, 4), QPoint(e - 4 - 1, height() - 4 - 1));
    DrawFocusRect(p, r, SystemColours(palette()).face);
}

void CStyledButton::DrawDefaultFrame(QPainter& p, bool pressed)
{
    // Only push, arrow and split buttons with focus mark 2 get this frame, and only while they are
    // the default button and have the focus.
    if ((m_style != kPush && m_style != kArrow && m_style != kSplit) || m_focusMark != 2 || !hasFocus() ||
        !m_isDefault)
        return;
    const Colours c = SystemColours(palette());
    const int right = width();
    const int bottom = height();
    // A pen line from the first point to the second, the end point excluded.
    auto line = [&p](const QColor& colour, int x1, int y1, int x2, int y2) {
        // Drawing to the left or upwards starts one pixel past the end point: from x 98 to 0 it
        // fills pixels 1 to 98.
        if (y1 == y2)
            p.fillRect(x1 < x2 ? x1 : x2 + 1, y1, std::abs(x2 - x1), 1, colour);
        else
            p.fillRect(x1, y1 < y2 ? y1 : y2 + 1, 1, std::abs(y2 - y1), colour);
    };
    if (pressed) {
        p.setPen(c.darkShadow);
        // The top and left sides fall outside the button, so only a dark line inside the right and
        // bottom edges is seen.
        p.drawRect(QRect(-1, -1, right, bottom).adjusted(0, 0, -1, -1));
    } else {
        line(c.darkShadow, right - 2, 1, right - 2, bottom - 2);
        line(c.darkShadow, right - 2, bottom - 2, 0, bottom - 2);
        line(c.highlight, right - 3, 1, 1, 1);
        line(c.highlight, 1, 1, 1, bottom - 2);
        line(c.shadow, right - 3, 2, right - 3, bottom - 3);
        line(c.shadow, right - 3, bottom - 3, 1, bottom - 3);
    }
    p.setPen(c.darkShadow);
    p.drawRect(QRect(0, 0, right - 1, bottom - 1));
}

void CStyledButton::GradientFillRect(QPainter& p, int left, int top, int right, int bottom, COLORREF c1,
                                     COLORREF c2, bool vertical)
{
    if (right <= left || bottom <= top)
        return;
    if (Shared().systemGradient) {
        QLinearGradient gradient(QPointF(left, top), vertical ? QPointF(left, bottom) : QPointF(right, top));
        gradient.setColorAt(0, ColorRefToQColor(c1));
        gradient.setColorAt(1, ColorRefToQColor(c2));
        p.fillRect(QRect(left, top, right - left, bottom - top), gradient);
        return;
    }
    // Without the system gradient the area is cut into 255 bands. At a height of 51 each band is
    // 0.2 pixels, so most are empty and skipped, and about one in five paints a row.
    const float step = float(vertical ? bottom - top : right - left) / 255.0f;
    const int start = vertical ? top : left;
    auto channel = [](COLORREF c, int shift) { return int((c >> shift) & 0xFF); };
    for (int i = 0; i < 255; ++i) {
        const int from = start + int(float(i) * step);
        const int to = start + int(float(i + 1) * step);
        if (to <= from)
            continue;
        int rgb[3];
        for (int k = 0; k < 3; ++k) {
            const int a = channel(c1, 8 * k);
            const int b = channel(c2, 8 * k);
            // From 255 to 220, band 127 gives 237; the fraction is cut off.
            rgb[k] = int(double(b - a) * i / 255.0 + a);
        }
        const QColor colour(rgb[0], rgb[1], rgb[2]);
        if (vertical)
            p.fillRect(left, from, right - left, to - from, colour);
        else
            p.fillRect(from, top, to - from, bottom - top, colour);
    }
}
