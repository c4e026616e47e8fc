/*
 * Evaluates a typed formula over numbers picked in the construction and turns the result into a
 * new number in the view, or writes the formula back to an existing calculation. OnEquals compiles
 * the text to a reverse Polish program, fills m_values and finds the result in slot 0; reference
 * i, letter i of m_letters and slot i + 1 belong together. m_resultValid tells whether the result
 * may be dropped, and editing the text withdraws it. Hiding restores the tool mode and empties the
 * references, so whatever needs them must read them first.
 */
#include "dialogs/calculator_dialog.h"

#include "dialogs/controls/color_controls.h"
#include "dialogs/controls/styled_button.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/calculation.h"
#include "model/elements/number.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "platform/window_manager.h"
#include "view/app_state.h"
#include "view/child_frame.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QHideEvent>
#include <QMargins>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Not owned here: SetCalculatorDialog stores what it is given, and the destructor resets it only
// while it still points to the dialog being destroyed.
CCalculatorDlg* g_calculator = nullptr;

constexpr int kMaxExpression = 100;
constexpr int kTitleCalculate = 20580;
constexpr int kTitleParameter = 20590;
constexpr int kTextTooLong = 20600;
constexpr int kTextBadFormula = 20610;
constexpr int kTextNoValue = 20620;
constexpr int kDropCursor = 164;

QString Lang(int id)
{
    AppState* app = TheAppState();
    // Without an application state the titles and messages come out as empty strings.
    return app != nullptr ? app->GetLangText(id) : QString();
}

QFont FontOf(const char* family, const char* fallback, int points)
{
    QFont font(QString::fromLatin1(family), points);
    if (!QFontInfo(font).exactMatch())
        font = QFont(QString::fromLatin1(fallback), points);
    return font;
}

struct InsertButton {
    int id;
    const char* label;
    const char* text;
    const char* inverse;  // with the arc button down
};

// The label is not always what gets inserted: "x" puts in "*". Where the last field is null, the
// arc button has no effect and stays down.
constexpr InsertButton kInsertButtons[] = {
    {1086, "sin", "sin(", "asin("}, {1087, "cos", "cos(", "acos("}, {1088, "tan", "tan(", "atan("},
    {1089, "log", "log(", nullptr},  {1090, "ln", "ln(", nullptr},    {1091, "^", "^", nullptr},
    {1092, "sqr", "sqr(", nullptr},  {1093, "abs", "abs(", nullptr},  {1094, "int", "int(", nullptr},
    {1097, "+", "+", nullptr},       {1098, "-", "-", nullptr},       {1099, "x", "*", nullptr},
    {1100, "/", "/", nullptr},       {1101, "(", "(", nullptr},       {1102, ")", ")", nullptr},
    {1103, "pi", "pi", nullptr},
};

QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

// A button that the layout can narrow down to its label: the style's least
// width of a labelled button (80 pixels in some) would keep the dialog wider
// than a small screen. The width the layout prefers stays the style's.
void LetNarrow(QPushButton* button)
{
    const QStyle* style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    // An explicit minimum width overrides the style's own minimum hint. A label 20 pixels wide
    // with a margin of 5 may shrink to 30.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin);
}

}  // namespace

CCalculatorDlg* CalculatorDialog() { return g_calculator; }
void SetCalculatorDialog(CCalculatorDlg* dialog) { g_calculator = dialog; }

CCalculatorDlg::CCalculatorDlg(ViewFrame* frame, QWidget* parent) : QDialog(parent), frame_(frame)
{
    setObjectName(QStringLiteral("id167"));
    setModal(false);
    BuildControls();
    SetCalculatorLetterSource(this);
}

CCalculatorDlg::~CCalculatorDlg()
{
    // Another object may have registered itself as the letter source since; its registration must
    // survive this dialog.
    if (GetCalculatorLetterSource() == this)
        SetCalculatorLetterSource(nullptr);
    if (g_calculator == this)
        g_calculator = nullptr;
    frame_ = nullptr;
}

void CCalculatorDlg::BuildControls()
{
    const QFont big = FontOf("Ms Sans Serif", "Arial", 14);
    const QFont small = FontOf("Arial", "System", 10);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(6, 6, 6, 6);

    m_expressionEdit = new CColorEdit(this);
    m_expressionEdit->setObjectName(IdName(1081));
    m_expressionEdit->setMaxLength(kMaxExpression);
    m_expressionEdit->setFont(big);
    m_expressionEdit->SetTextColor(0xFFFFFF);
    m_expressionEdit->SetBkColor(0x000000);
    // textChanged fires for changes made by code as well as for typing. Code that sets the text
    // and must not withdraw the result blocks the field's signals around the call.
    connect(m_expressionEdit, &QLineEdit::textChanged, this, [this] { OnExpressionChanged(); });

    m_closeButton = new QPushButton(QStringLiteral("\u00D7"), this);
    m_closeButton->setObjectName(IdName(1096));
    m_closeButton->setAutoDefault(false);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedWidth(28);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { reject(); });

    m_resultLabel = new CColorLabel(this);
    m_resultLabel->setObjectName(IdName(1095));
    m_resultLabel->setFont(big);
    m_resultLabel->SetTextColor(0x00FFFF);
    m_resultLabel->SetBkColor(0x000000);
    m_resultLabel->setMinimumHeight(QFontMetrics(big).height() + 6);
    m_resultLabel->installEventFilter(this);

    m_equalsButton = new QPushButton(QStringLiteral("="), this);
    m_equalsButton->setObjectName(IdName(1085));
    // Enter evaluates. The plain push buttons around it switch autoDefault off, because otherwise
    // the one with the focus would take Enter over.
    m_equalsButton->setDefault(true);
    m_equalsButton->setFont(big);
    LetNarrow(m_equalsButton);
    connect(m_equalsButton, &QPushButton::clicked, this, [this] { OnEquals(); });

    m_clearButton = new QPushButton(QStringLiteral("C"), this);
    m_clearButton->setObjectName(IdName(1084));
    m_clearButton->setAutoDefault(false);
    m_clearButton->setFont(big);
    LetNarrow(m_clearButton);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { Clear(); });

    m_arcButton = new CStyledButton(this);
    m_arcButton->setObjectName(IdName(1083));
    m_arcButton->setText(QStringLiteral("arc"));
    m_arcButton->setFont(small);
    m_arcButton->SetStyle(CStyledButton::kToggle);

    grid->addWidget(m_expressionEdit, 0, 0, 1, 5);
    grid->addWidget(m_closeButton, 0, 5);
    grid->addWidget(m_resultLabel, 1, 0, 1, 4);
    grid->addWidget(m_equalsButton, 1, 4);
    grid->addWidget(m_clearButton, 1, 5);
    grid->addWidget(m_arcButton, 2, 0);
    // Cell 0 of the six-column block is taken by the arc button in row 2. The sixth entry, "^",
    // gets cell 6 and so starts row 3 at column 0.
    int cell = 1;
    for (const InsertButton& b : kInsertButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.label), this);
        button->setObjectName(IdName(b.id));
        button->setAutoDefault(false);
        button->setFont(small);
        LetNarrow(button);
        // The entry is captured by value, since the loop's reference ends with each pass. The arc
        // button works for one function only: it is released after an inverse has been inserted.
        connect(button, &QPushButton::clicked, this, [this, b] {
            if (b.inverse != nullptr && m_arcButton->m_checked) {
                InsertText(QString::fromLatin1(b.inverse));
                m_arcButton->SetChecked(0);
            } else {
                InsertText(QString::fromLatin1(b.text));
            }
        });
        grid->addWidget(button, 2 + cell / 6, cell % 6);
        ++cell;
    }
    UpdateResultCursor();
}

// ---- Showing and hiding

void CCalculatorDlg::ShowForMode(int mode)
{
    m_mode = mode == 1 ? 1 : 0;
    m_editedNumber = nullptr;
    // Calling show() on a visible window would send no show event, and showEvent is where the
    // title, the position and the empty expression are set up.
    if (isVisible())
        hide();
    show();
    raise();
    activateWindow();
}

void CCalculatorDlg::ShowForEdit(CCalculation* number)
{
    m_mode = 0;
    m_editedNumber = number;
    if (isVisible())
        hide();
    show();
    // Showing focuses the expression as a Tab key would, which selects all of
    // it: the caret goes back after the formula's end.
    CaretTo(m_expressionEdit->text().size());
    raise();
    activateWindow();
}

void CCalculatorDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored; the
    // expression and references must outlast those.
    if (event->spontaneous())
        return;
    m_resultValid = false;
    setWindowTitle(Lang(m_mode == 1 ? kTitleParameter : kTitleCalculate));
    PlaceOverView();
    // Has to come before the edited number is loaded below, because it empties both the text and
    // m_references.
    Clear();
    CConstructionDoc* doc = Construction();
    if (doc == nullptr || doc->elements == nullptr)
        return;
    doc->elements->ClearReferenceLocks();
    if (m_editedNumber != nullptr) {
        {
            const QSignalBlocker block(m_expressionEdit);
            m_expressionEdit->setText(Win1252ToQString(m_editedNumber->formula.value_or(std::string())));
        }
        CaretTo(m_expressionEdit->text().size());
        // The parents go in by position, so that each gets back the letter the stored formula uses
        // for it.
        for (int i = 0; i < m_editedNumber->parentCount && i < kMaxCalculatorReferences; ++i)
            m_references.push_back(m_editedNumber->parents[i]);
        doc->elements->LockDependentNumbers(m_editedNumber);
    }
}

void CCalculatorDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous() || frame_ == nullptr)
        return;
    // Closing, rejecting and dropping all end in a hide, so leaving the calculator's tool mode and
    // releasing the locks is done here once for all of them.
    frame_->SetToolMode(0, 0, 1, 0);
    frame_->CheckMainToolbarButton(5000, true);
    m_references.clear();
    m_editedNumber = nullptr;
    if (CConstructionDoc* doc = Construction(); doc != nullptr && doc->elements != nullptr)
        doc->elements->ClearReferenceLocks();
}

// Accepting evaluates and leaves the dialog open; it closes through reject().
void CCalculatorDlg::accept() { OnEquals(); }

void CCalculatorDlg::reject() { hide(); }

// Centred over the view, its lower edge near the view's, inside the screen's
// available area, narrowed as far as its buttons allow where the area is
// narrower.
void CCalculatorDlg::PlaceOverView()
{
    ConstructionWindow* window = frame_ != nullptr ? frame_->ActiveWindow() : nullptr;
    auto* view = dynamic_cast<CChildFrame*>(window);
    if (view == nullptr)
        return;
    // The size must be settled first, as the position is computed from width() and height().
    adjustSize();
    QWidget* client = view->Client();
    const QPoint centre = client->mapToGlobal(client->rect().center());
    // Shifts the centred dialog down until its lower edge meets the view's. In a view 600 high, a
    // dialog 200 high moves by 300 - 100 = 200, so its top is at 400 and its bottom at 600.
    const int down = client->height() / 2 - height() / 2;
    QRect own(QPoint(centre.x() - width() / 2, centre.y() - height() / 2 + down), size());
    // The frame is known once the window manager has framed the window, after
    // the first showing; until then the main window's stands for it.
    std::optional<QMargins> frame = WindowFrameExtents(windowHandle());
    if (!frame && parentWidget() != nullptr)
        frame = WindowFrameExtents(parentWidget()->window()->windowHandle());
    const QMargins margins = frame.value_or(QMargins());
    const QScreen* on = client->screen();
    const QRect area = on != nullptr ? on->availableGeometry() : QRect();
    // The fitting is done on the framed rectangle, so the least size needs the frame added as
    // well; otherwise the title bar or borders could end up off the screen.
    const QSize least = minimumSize().grownBy(margins);
    const QRect outer = FittedWherePositionsKnown(own.marginsAdded(margins), area, least);
    // The window itself is placed, not its frame.
    setGeometry(outer.marginsRemoved(margins));
}

CConstructionDoc* CCalculatorDlg::Construction() const
{
    AppState* app = TheAppState();
    return app != nullptr ? app->ActiveConstruction : nullptr;
}

// ---- Editing the expression

void CCalculatorDlg::Clear()
{
    m_references.clear();
    {
        // With the signals blocked OnExpressionChanged does not run, so the label, the flag and
        // the cursor are reset by hand below.
        const QSignalBlocker block(m_expressionEdit);
        m_expressionEdit->clear();
    }
    m_resultLabel->clear();
    m_expressionEdit->setFocus();
    m_resultValid = false;
    UpdateResultCursor();
    if (CConstructionDoc* doc = Construction())
        doc->UpdateViews();
}

void CCalculatorDlg::InsertText(const QString& text)
{
    m_expressionEdit->insert(text);
    // An opening bracket brings its closing one, with the caret left between them: "sin(" becomes
    // "sin()" and typing goes on inside. The "(" button works the same way.
    if (text.endsWith(QLatin1Char('('))) {
        const int caret = m_expressionEdit->cursorPosition();
        m_expressionEdit->insert(QStringLiteral(")"));
        CaretTo(caret);
    }
    m_equalsButton->setDefault(true);
    activateWindow();
    m_expressionEdit->setFocus();
}

void CCalculatorDlg::InsertLetter(char letter) { InsertText(QString(QLatin1Char(letter))); }

int CCalculatorDlg::AddReference(CElement* number)
{
    // A number picked twice keeps its first place, and so its letter: adding a, b, a returns 0, 1,
    // 0. The result is -1 when the list is full, and nothing is added then.
    const auto it = std::find(m_references.begin(), m_references.end(), number);
    if (it != m_references.end())
        return static_cast<int>(it - m_references.begin());
    if (static_cast<int>(m_references.size()) >= kMaxCalculatorReferences)
        return -1;
    m_references.push_back(number);
    return static_cast<int>(m_references.size()) - 1;
}

void CCalculatorDlg::CarryReferencesOver(const ListCorrespondence& map)
{
    if (m_references.empty() && m_editedNumber == nullptr)
        return;
    // All or nothing: letters go by position, so leaving out one lost reference would shift the
    // letters of those after it. If one counterpart is missing, or that of the edited number, the
    // references, the edited number and the result are all given up; the typed text stays.
    std::vector<CElement*> references;
    for (CElement* r : m_references)
        references.push_back(map.Counterpart(r));
    CElement* edited = m_editedNumber != nullptr ? map.Counterpart(m_editedNumber) : nullptr;
    if (std::find(references.begin(), references.end(), nullptr) == references.end() &&
        (m_editedNumber == nullptr || edited != nullptr)) {
        m_references = references;
        m_editedNumber = static_cast<CCalculation*>(edited);
        return;
    }
    m_references.clear();
    m_editedNumber = nullptr;
    m_resultValid = false;
    m_resultLabel->clear();
    UpdateResultCursor();
}

CElement* CCalculatorDlg::Reference(int i) const
{
    return i >= 0 && i < ReferenceCount() ? m_references[static_cast<std::size_t>(i)] : nullptr;
}

void CCalculatorDlg::OnExpressionChanged()
{
    if (m_resultLabel->text().isEmpty())
        return;
    // A result belongs to the text it was computed from, so the first edit after "=" withdraws it.
    // With the label already empty there is nothing to withdraw.
    m_resultLabel->clear();
    m_resultValid = false;
    UpdateResultCursor();
}

void CCalculatorDlg::UpdateResultCursor()
{
    // The cursor shows whether the result can be dropped, so this has to be called after
    // m_resultValid changes.
    if (m_resultValid && frame_ != nullptr)
        m_resultLabel->setCursor(frame_->NumberedCursor(kDropCursor));
    else
        m_resultLabel->setCursor(Qt::ForbiddenCursor);
}

void CCalculatorDlg::CaretTo(int position)
{
    m_expressionEdit->setCursorPosition(position);
}

// ---- "="

std::string CCalculatorDlg::Formula() const
{
    // Built from the text of the last "=", not from what the field holds now. Only the letters A
    // to Z are lowered, byte by byte: "2*A+PI" gives "2*a+pi".
    std::string f = m_upperText;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}

int CCalculatorDlg::ValueCount() const
{
    // Slot 0 for the result, one slot for each reference and one for each constant: two references
    // and three constants make 6. A negative count from CountConstants is taken as 0.
    const int constants = CountConstants(m_upperText);
    return static_cast<int>(m_references.size()) + std::max(constants, 0) + 1;
}

void CCalculatorDlg::OnEquals()
{
    // 1..3: the text without outer blanks, written back.
    m_expression = m_expressionEdit->text().trimmed();
    {
        // Writing the trimmed text back is no edit by the user, and must not withdraw the result.
        const QSignalBlocker block(m_expressionEdit);
        m_expressionEdit->setText(m_expression);
    }
    // Taken before the inner blanks are removed from m_expression. The field keeps those blanks,
    // and the caret position at the end is measured against the field.
    const int length = static_cast<int>(m_expression.size());
    if (length > kMaxExpression) {
        ShowMessage(Lang(kTextTooLong), MessageIcon::Warning);
    } else if (length > 0) {
        QString upper = m_expression;
        upper.remove(QLatin1Char(' '));
        upper = upper.toUpper();
        m_expression = upper;
        m_upperText = QStringToWin1252(upper);
        const int n = static_cast<int>(m_references.size());
        // Just the letters of references that exist are handed to the tokenizer: with two
        // references, the first two of m_letters.
        m_variableLetters.assign(m_letters, static_cast<std::size_t>(n));

        // Each stage reads what the one before it wrote, so the chain stops at the first failure.
        // The constants are collected only for a program that passed.
        bool compiled = TokenizeExpression(m_upperText, m_variableLetters, m_tokens) &&
                        InfixToRpn(m_tokens, m_program) && ValidateRpn(m_program);
        if (compiled)
            compiled = CollectConstants(m_upperText, n, m_values) >= 0;
        if (!compiled) {
            ShowMessage(Lang(kTextBadFormula), MessageIcon::Warning);
            m_resultValid = false;
            m_resultLabel->clear();
        } else {
            bool failed = false;
            // The references' values are read afresh at each "=", since the numbers may have
            // changed since they were picked. Slot 0 is left to the result, hence i + 1.
            for (int i = 0; i < n; ++i) {
                double v = 0.0;
                if (!NumberHasValue(m_references[static_cast<std::size_t>(i)], &v))
                    failed = true;
                m_values[static_cast<std::size_t>(i + 1)] = v;
            }
            CConstructionDoc* doc = Construction();
            const int angleMode = doc != nullptr ? doc->angleMode : kAngleDegrees;
            if (!failed)
                failed = EvaluateRpn(m_program, m_values, angleMode) != -1;
            if (!failed) {
                m_resultValid = true;
                std::string text;
                FormatNumber(&text, m_values[0], 4, 0, 0);
                m_resultLabel->setText(Win1252ToQString(text));
            } else if (m_mode == 0) {
                // A calculation keeps its formula and can be worked out again later, so it may be
                // dropped without a value now. A parameter has nothing but its initial value, so
                // in mode 1 the same failure is refused with a message.
                m_resultValid = true;
                m_resultLabel->setText(Lang(kTextNoValue));
            } else {
                m_resultValid = false;
                m_resultLabel->clear();
                ShowMessage(Lang(kTextBadFormula), MessageIcon::Warning);
            }
        }
        // While a calculation is edited, "=" itself stores the formula in it, even one that has no
        // value at present.
        if (m_resultValid && m_editedNumber != nullptr)
            CommitEdit();
    }
    activateWindow();
    m_expressionEdit->setFocus();
    CaretTo(std::min(length, static_cast<int>(m_expressionEdit->text().size())));
    UpdateResultCursor();
}

void CCalculatorDlg::CommitEdit()
{
    CConstructionDoc* doc = Construction();
    if (doc == nullptr || doc->elements == nullptr)
        return;
    CElementList* current = doc->elements;
    // Both lists are numbered so that an element and its copy carry the same index; the lookup
    // below depends on that. All changes are made to the copy, and the document's list stays in
    // use until the replacement at the end.
    current->NumberElements();
    auto* copy = new CElementList(current, 0);
    copy->NumberElements();
    auto counterpart = [copy](const CElement* e) { return e != nullptr ? copy->FindByIndex(e->index, 0) : nullptr; };
    auto* edited = static_cast<CCalculation*>(counterpart(m_editedNumber));
    std::vector<CElement*> references;
    for (CElement* r : m_references)
        references.push_back(counterpart(r));
    // Each refusal from here to the replacement deletes the copy, which nothing else holds yet.
    if (edited == nullptr || std::find(references.begin(), references.end(), nullptr) != references.end()) {
        delete copy;
        return;
    }

    // The number and what depends on it go after everything else, so that
    // references that stood after it now precede it. A reference among them
    // would make the number depend on itself: nothing is committed.
    copy->MarkDescendants(edited, 1);
    for (CElement* r : references) {
        if (r->mark) {
            copy->ClearMarks();
            delete copy;
            return;
        }
    }
    copy->MoveMarkedToEnd();

    const int n = static_cast<int>(references.size());
    const std::string formula = Formula();
    if (formula.empty())
        edited->formula.reset();
    else
        edited->formula = formula;
    // Just the used part of the program buffer and of the values is stored. The value count
    // follows from the references and constants of the last "=", limited to the size of m_values.
    const int programLength = ProgramLength(m_program);
    edited->tokens.assign(m_program.begin(), m_program.begin() + programLength);
    const int values = std::min(ValueCount(), static_cast<int>(m_values.size()));
    edited->values.assign(m_values.begin(), m_values.begin() + values);
    edited->parentCount = n;
    edited->parents = std::make_unique<CElement*[]>(static_cast<std::size_t>(n));
    edited->parentIndices = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The parents have to be the copy's own elements; pointers from m_references would lead
        // into the list that is about to be replaced.
        edited->parents[static_cast<std::size_t>(i)] = references[static_cast<std::size_t>(i)];
        edited->parentIndices[static_cast<std::size_t>(i)] = -1;
    }
    // Checked after the new parents are set, because they decide which elements must stand before
    // the number.
    if (!copy->CheckOrder()) {
        delete copy;
        return;
    }
    doc->ReplaceElementList(copy, 1);

    // The dialog goes on with the new list: its number, its references and
    // the locks against referencing what depends on the number.
    m_editedNumber = edited;
    m_references = references;
    copy->ClearReferenceLocks();
    copy->LockDependentNumbers(edited);
}

// ---- Dropping the result

bool CCalculatorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on the label starts the drop and is consumed here; other buttons and events
    // take their normal way.
    if (watched == m_resultLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DropResultAsNumber();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CCalculatorDlg::DropResultAsNumber()
{
    // The label takes presses at any time, so a press before a successful "=" or after an edit has
    // to be ignored here.
    if (!m_resultValid)
        return;
    CConstructionDoc* doc = Construction();
    auto* view = dynamic_cast<CChildFrame*>(frame_ != nullptr ? frame_->ActiveWindow() : nullptr);
    AppState* app = TheAppState();
    if (doc == nullptr || doc->elements == nullptr || view == nullptr || app == nullptr)
        return;
    QPoint mouse = view->CursorClientPos();
    // Where the press's place in the view cannot be known, the number waits
    // at the view's centre until the view's own events put it under the pointer.
    if (!WindowPositionsKnown() && !view->Client()->rect().contains(mouse))
        mouse = view->Client()->rect().center();
    const KindDefaultStyle row = doc->kindDefaults[kKindNumber];
    const int decimals = app->NumberDecimals();
    CNumber* number = nullptr;
    // Mode 1 makes an independent number that starts at the computed value. Otherwise the number
    // keeps the formula, the program and its references, and follows them when they change.
    if (m_mode == 1) {
        auto* free = new CFreeNumber(row, doc->numberColour, &doc->numberFont, decimals);
        free->step = app->ParameterStep();
        free->SetInitialValue(m_values[0]);
        number = free;
    } else {
        const int programLength = ProgramLength(m_program);
        const int values = std::min(ValueCount(), static_cast<int>(m_values.size()));
        number = new CCalculation(row, static_cast<int>(m_references.size()), m_references.data(), Formula(),
                                  programLength, m_program.data(), values, m_values.data(), doc->numberColour,
                                  &doc->numberFont, decimals);
    }
    // Must come after the number is built: hideEvent empties m_references, which the CCalculation
    // constructor reads.
    hide();  // the pointer tool again, no references
    // The number is placed 10 pixels left of and above the pointer, so that the pointer lies over
    // it when the drag begins.
    number->x = mouse.x() - 10;
    number->y = mouse.y() - 10;
    CElement* added = doc->AddNewElements(number, nullptr);
    // Gives the new number its computed state within the construction before it is drawn.
    doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
    doc->hovered = added;
    doc->hoverValid = 0;
    doc->dragSnapshot = 1;
    // Starts from the same point the number was placed by, so the two keep their distance during
    // the drag.
    view->BeginScreenObjectDrag(mouse);
    view->Redraw();
}
