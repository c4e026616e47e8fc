/*
 * Holds the application's state and carries it through start-up, opening and closing
 * constructions, and language changes. The constructor registers the element classes and installs
 * the services through which the model calls back; InitInstance then creates the frame, sets
 * factory values, loads the settings and opens the first document. Open constructions sit in a
 * null-terminated array without gaps, which the counting, lookup and macro numbering all rely on.
 * Steps that need windows go through frameHost, which may be null for most methods, while
 * InitInstance fails without it.
 */
#include "shell/app.h"

#include "shell/tool_modes.h"
#include "tools/measure_tools.h"
#include "tools/transformation_tools.h"
#include "dialogs/calculator_dialog.h"
#include "dialogs/element_editors.h"

#include "kernel/helpers.h"
#include "kernel/random.h"
#include "model/element_list.h"
#include "model/elements/registry.h"
#include "model/files/construction_file.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "view/dialog_owner.h"
#include "view/file_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QWidget>

#include <ctime>

int StartupFailure = 0;

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that same
// object, so destroying an older instance does not unregister a newer one.
CGeometryApp* g_app = nullptr;

int CountMacroSlots(const CConstructionDoc* c)
{
    // Counts the filled slots up to the first one without a body. The last slot is never counted,
    // so the result is at most kMacroSlots - 1.
    int n = 0;
    while (n < kMacroSlots - 1 && c->macros[n].body != nullptr)
        ++n;
    return n;
}

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

// ---- Hooks.

ShellHooks& Hooks()
{
    // Created on first use and shared by every caller; a hook assigned through the reference
    // applies from the next call on.
    static ShellHooks hooks;
    return hooks;
}

QString DefaultProgramDirectory()
{
    // Qt gives the folder without a final slash except for a root such as "/", so one is added
    // only when missing. Needs the QCoreApplication to exist already.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString RunFileDialog(const FileDialogRequest& request) { return RunFileDialog(request, Hooks().fileDialog); }

void InstallWidgetMessageBoxes()
{
    SetMessageHook([](const MessageRequest& request) {
        // A message stands over the window that shows it: the modal dialog
        // on top, else the active window (a modeless dialog as well).
        // Never the splash: it goes away by itself, and its children with it.
        QWidget* parent = DialogOwner();
        if (parent != nullptr && parent->windowType() == Qt::SplashScreen)
            parent = nullptr;
        // Without any other owner the main window is used, if the application and its frame exist
        // by then. Early messages may have no parent at all.
        if (parent == nullptr)
            if (CGeometryApp* app = GeometryApp(); app != nullptr && app->frameHost != nullptr)
                parent = app->frameHost->MainWindow();
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        switch (request.buttons) {
        case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
        case MessageButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        default: break;
        }
        QMessageBox box(QtIcon(request.icon),
                        request.caption.isEmpty() ? QStringLiteral("ZEFT 3D 7") : request.caption,
                        request.text, buttons, parent);
        // The choice is translated back to the platform library's result; whatever is not Cancel,
        // Yes or No counts as Ok.
        switch (box.exec()) {
        case QMessageBox::Cancel: return MessageResult::Cancel;
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        default: return MessageResult::Ok;
        }
    });
}

void FrameHost::SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro)
{
    // A plain ModelServices object is used instead of the installed services: those forward to
    // frameHost and would call this method again without end.
    ModelServices defaults;
    defaults.SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
}

// ---- The model's services.

class CGeometryApp::Services : public ModelServices {
public:
    explicit Services(CGeometryApp& app) : app_(app) {}

    void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro) override
    {
        // The frame gets the first say, and its default implementation comes back to the model's
        // part. Without a frame the model's part runs directly.
        if (app_.frameHost != nullptr)
            app_.frameHost->SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
        else
            ModelServices::SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
    }
    void ListReplaced(CConstructionDoc& construction, const CElementList* old) override
    {
        // The picks and the calculator belong to the active construction.
        if (&construction != app_.ActiveConstruction)
            return;
        // By now construction.elements is the new list and old the one it replaced; both are
        // needed to carry references from one to the other.
        CarryPicksOver(app_, construction, old);
        if (CCalculatorDlg* calculator = CalculatorDialog())
            calculator->CarryReferencesOver(ListCorrespondence(old, construction.elements));
    }
    // The model works with Windows-1252 byte strings, the shell with QString, so the text is
    // converted on its way out.
    std::string GetLangText(int id) override { return QStringToWin1252(app_.GetLangText(id)); }
    bool IsListBarVisible() override
    {
        return app_.frameHost != nullptr && app_.frameHost->IsListBarVisible();
    }
    void RebuildList() override
    {
        if (app_.frameHost != nullptr)
            app_.frameHost->RebuildList();
    }
    void EditElementProperties(CConstructionDoc& construction, CElement* element) override
    {
        ::EditElementProperties(construction, element);
    }

private:
    CGeometryApp& app_;
};

// ---- The object.

CGeometryApp::CGeometryApp(FrameHost* host)
    : frameHost(host),
      model(ModelApp()),
      currentKindDefaults(model.currentKindDefaults),
      factoryKindDefaults(model.factoryKindDefaults),
      currentFonts(model.currentFonts),
      services_(std::make_unique<Services>(*this))
{
    EnsureElementClassesRegistered();
    InstallConstructionFileHandlers();
    g_app = this;
    // The model receives a plain pointer while services_ keeps ownership, which is why the
    // destructor withdraws it before the member goes away.
    InstallModelServices(services_.get());
    InstallTransformationTools();
    InstallMeasureTools();
    InstallPreselectForTransform(PreselectElementsForTransform);
}

CGeometryApp::~CGeometryApp()
{
    // No construction may count as active while they are being deleted. The loop takes index 0
    // each time and relies on DeleteConstruction to close the gap; the services stay installed
    // until the last one is gone.
    ActiveConstruction = nullptr;
    while (Constructions[0] != nullptr)
        DeleteConstruction(Constructions[0]);
    delete InternalClipboard;
    InternalClipboard = nullptr;
    model.ClearTemporaryPoints();
    InstallModelServices(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

CGeometryApp* GeometryApp() { return g_app; }

void CGeometryApp::InitApplicationState()
{
    // Meant for start-up, before any construction is open: the pointers are overwritten, not
    // deleted. SetDefaultSettings comes last here, and InitInstance calls LoadSettings afterwards
    // so that saved values replace the factory ones.
    UntitledCounter = 0;
    ActiveConstruction = nullptr;
    Constructions[0] = nullptr;
    std::string text;
    GetProgramVersion(&text, &VersionNumber);
    VersionText = QString::fromStdString(text);
    model.programVersion = VersionNumber;
    InternalClipboard = nullptr;
    AssignLengthPending = 0;
    AssignedLength = 1.0;
    const std::int64_t now =
        Hooks().currentTime ? Hooks().currentTime() : static_cast<std::int64_t>(std::time(nullptr));
    // The product is formed unsigned and cut to its low 32 bits: 1000000000 seconds give
    // 100000000000, which leaves 1215752192. A currentTime hook with a fixed value therefore gives
    // a repeatable seed.
    SeedRandom(static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) * 100u));
    RecentFiles.clear();
    RecentFiles.reserve(kRecentFileCount);
    SetDefaultSettings();
}

bool CGeometryApp::InitInstance(const QString& commandLine)
{
    StartupFailure = 0;
    // The path as the user meant it, before the settings move the current
    // directory to the last one used.
    std::string raw = commandLine.toStdString();
    // Quotes go first, since with them a path would not be recognised as absolute. An empty path
    // stays empty and later means "start with a new construction".
    TrimQuotes(&raw);
    QString path = QString::fromStdString(raw);
    if (!path.isEmpty())
        path = QFileInfo(path).absoluteFilePath();

    if (frameHost == nullptr || !frameHost->CreateMainFrame(*this))
        return false;
    frameHost->ShowSplash();
    frameHost->BuildMenus();
    ::SetToolMode(0, 0, 0, 0);
    frameHost->SetFrameTitle();
    InitApplicationState();
    LoadSettings();
    frameHost->ApplyBarSettings();
    // The splash is closed first so that it does not stand over the message. The text is a literal
    // because there is no language table to take it from.
    if (StartupFailure != 0) {
        if (frameHost->IsSplashVisible())
            frameHost->CloseSplash();
        ShowMessage(QStringLiteral("No language files found"), MessageIcon::Error);
        return false;
    }

    if (path.isEmpty()) {
        frameHost->OnFileNew();
    } else {
        // The file is tried as a macro file first. A return of 1 means it is not one, so it is
        // opened as a construction, with a new one as fallback. Otherwise wantNew decides: it
        // stays 1 after a failure and a new construction is made. Starting at 1 means a host that
        // leaves it untouched is treated as failed.
        int wantNew = 1;
        if (frameHost->OpenMacroFile(path, &wantNew) == 1) {
            if (!frameHost->OpenConstructionFile(path))
                frameHost->OnFileNew();
        } else if (wantNew == 1) {
            frameHost->OnFileNew();
        }
    }
    if (ActiveConstruction != nullptr && ActiveConstruction->viewerMode != 0)
        frameHost->EnterViewerMode(ActiveConstruction);
    frameHost->ShowMainWindow();
    // A splash whose time is up closes now; one still running keeps the main window visible but
    // disabled.
    if (frameHost->IsSplashVisible()) {
        if (frameHost->SplashTimerFired())
            frameHost->CloseSplash();
        else
            frameHost->SetMainWindowEnabled(false);
    }
    frameHost->UpdateMainWindow();
    if (!path.isEmpty())
        frameHost->RebuildRecentFilesMenu();
    if (!frameHost->IsSplashVisible())
        frameHost->SetMainWindowEnabled(true);
    return true;
}

bool CGeometryApp::OnIdle(int, bool frameworkResult)
{
    if (frameHost == nullptr || frameHost->IsAnimationPaused())
        return frameworkResult;
    frameHost->AnimationTick();
    // AnimationTick reports nothing back, so idle calls are requested even when a tick moved
    // nothing; otherwise the animation would stall until the next event.
    return true;
}

int CGeometryApp::ExitInstance(int frameworkResult)
{
    delete InternalClipboard;
    // Cleared because the destructor deletes the same pointer again, which is harmless only for
    // null.
    InternalClipboard = nullptr;
    return frameworkResult;
}

// ---- Open constructions.

int CGeometryApp::CountConstructions() const
{
    int n = 0;
    while (n < kConstructionSlots && Constructions[n] != nullptr)
        ++n;
    return n;
}

int CGeometryApp::CreateConstruction(int isNew, const QString& path)
{
    // The count is also the index of the first free slot. With 98 open, the new one goes to index
    // 98 and the end mark to 99, the last entry; with 99 open there would be no room for the mark,
    // so the call is refused.
    const int n = CountConstructions();
    if (n >= kMaxConstructions) {
        ShowMessage(GetLangText(20006), MessageIcon::Error);
        return 0;
    }
    std::string titleOrPath;
    // The counter rises before the title is made and is not taken back if creation fails, so
    // numbers may be skipped. The third new construction gets text 20005 followed by " 3". The
    // title is Windows-1252, while a path is passed as UTF-8.
    if (isNew) {
        ++UntitledCounter;
        titleOrPath = QStringToWin1252(GetLangText(20005) + QLatin1Char(' ') + QString::number(UntitledCounter));
    } else {
        titleOrPath = path.toStdString();
    }
    int result = 0;
    auto* construction = new CConstructionDoc(isNew, titleOrPath, ndBckCol.current, EOCol.current,
                                              ESCol.current, &result);
    // Any result but 1 is passed on to the caller, and the half-made object is deleted before it
    // ever enters the array.
    if (result != 1) {
        delete construction;
        return result;
    }
    // Entered before the window is made, because CreateChildWindow expects the construction as the
    // last one in the array.
    Constructions[n] = construction;
    Constructions[n + 1] = nullptr;
    if (frameHost != nullptr)
        frameHost->CreateChildWindow(construction);
    return 1;
}

void CGeometryApp::EditElementOnDoubleClick(CConstructionDoc& construction, CElement* element)
{
    ::EditElementOnDoubleClick(construction, element);
}

void CGeometryApp::DeleteConstruction(CConstructionDoc* construction)
{
    // Only addresses are compared, so null, a foreign pointer or one already removed is ignored
    // without being read.
    if (construction == nullptr || ConstructionIndex(construction) < 0)
        return;
    // Taken out of the array before it is destroyed, so that lookups running during its
    // destruction no longer find it.
    ElementPtrListRemove(Constructions, construction);
    delete construction;
}

int CGeometryApp::ConstructionIndex(const CConstructionDoc* construction) const
{
    for (int i = 0; i < kConstructionSlots && Constructions[i] != nullptr; ++i)
        if (Constructions[i] == construction)
            return i;
    return -1;
}

int CGeometryApp::GlobalMacroNumber(int constructionIndex, int macroIndex) const
{
    // Macros are numbered from 1 across all open constructions in array order. If the first has 3
    // macros, macro 0 of the second gets 3 + 0 + 1 = 4. The number changes when an earlier
    // construction is closed or its macro count changes.
    int sum = 0;
    for (int i = 0; i < constructionIndex && i < kConstructionSlots && Constructions[i] != nullptr; ++i)
        sum += CountMacroSlots(Constructions[i]);
    return sum + macroIndex + 1;
}

MacroSlot* CGeometryApp::MacroByGlobalNumber(int n) const
{
    if (n < 1)
        return nullptr;
    // The reverse of GlobalMacroNumber: sum holds the macros of the constructions already passed.
    // For n = 4 and counts 3 and 2, the first is passed with sum = 3, then 3 + 2 >= 4 selects the
    // second and index 4 - 3 - 1 = 0. Numbers past the last macro give null.
    int sum = 0;
    for (int i = 0; i < kConstructionSlots && Constructions[i] != nullptr; ++i) {
        const int count = CountMacroSlots(Constructions[i]);
        if (sum + count >= n)
            return &Constructions[i]->macros[n - sum - 1];
        sum += count;
    }
    return nullptr;
}

// ---- Language.

QString CGeometryApp::LanguageFolder() const { return GetProgramDirectory() + QStringLiteral("Languages/"); }

int CGeometryApp::LoadLanguageFile(const QString& name)
{
    // Names are plain file names of the language folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return 0;
    QByteArray bytes;
    // A file that cannot be read leaves the present language table untouched.
    if (!ReadLanguageFileBytes(LanguageFolder() + name, &bytes))
        return 0;
    // Must come before the locale is worked out, since GetLangText(1) below already reads from the
    // new table.
    LanguageTable.Fill(name, bytes);
    // One translator is kept for the object's life and used again at each language change.
    if (qtTexts_ == nullptr)
        qtTexts_ = std::make_unique<QTranslator>();
    // Qt's own texts, dates and numbers in the file's language; a language
    // Qt does not know keeps the system's.
    const QLocale locale = LanguageFileLocale(GetLangText(1), name);
    QLocale::setDefault(locale.language() == QLocale::C ? QLocale::system() : locale);
    InstallQtTranslation(*qtTexts_, locale);
    // Comes last, when the new texts are in the table, because menus and kind names are copies
    // that do not follow it by themselves.
    ApplyLanguageToMenus();
    return 1;
}

int CGeometryApp::ListLanguageFiles(std::vector<LanguageFileRecord>* records) const
{
    return ::ListLanguageFiles(LanguageFolder(), records);
}

QString CGeometryApp::FirstLanguageFile() const { return ::FirstLanguageFile(LanguageFolder()); }

int KindNameTextId(int kind)
{
    // Indexed by the element kind, so the order must follow the kinds and not the text numbers:
    // kind 12 gives 50170, kind 13 gives 50165 and kind 19 gives 50105. A missing entry at the end
    // would silently become 0.
    static constexpr int kKindTexts[kKindCount] = {
        0,     50100, 50110, 50111, 50115, 50120, 50125, 50130, 50135, 50150, 50155, 50160,
        50170, 50165, 50166, 50167, 50200, 50210, 50250, 50105, 50255, 50260, 50300,
    };
    return kind > 0 && kind < kKindCount ? kKindTexts[kind] : 0;
}

void CGeometryApp::FillKindNames()
{
    KindNames[0].clear();
    for (int k = 1; k < kKindCount; ++k)
        KindNames[k] = GetLangText(KindNameTextId(k));
}

void CGeometryApp::ApplyLanguageToMenus()
{
    // Kind names come first because the frame may use them in its own texts.
    FillKindNames();
    if (frameHost != nullptr)
        frameHost->ApplyLanguageToMenus();
}

void CGeometryApp::SetMenuItemText(int command, int textId)
{
    if (frameHost != nullptr)
        frameHost->SetMenuText(command, GetLangText(textId));
}

void CGeometryApp::SetMenuItemTextTab(int command, int textId, const QString& suffix)
{
    // In a menu text the tab separates the label from the shortcut column, so suffix is shown
    // there.
    if (frameHost != nullptr)
        frameHost->SetMenuText(command, GetLangText(textId) + QLatin1Char('\t') + suffix);
}

void CGeometryApp::SetMenuItemTextSuffix(int command, int textId, const QString& suffix)
{
    // Joined without a separator; any space or dots must be part of suffix.
    if (frameHost != nullptr)
        frameHost->SetMenuText(command, GetLangText(textId) + suffix);
}

void CGeometryApp::SetMenuItemTextAt(int position, int textId)
{
    if (frameHost != nullptr)
        frameHost->SetPopupText(position, GetLangText(textId));
}

void CGeometryApp::SetOwnerDrawnItemText(int popup, int item, int textId)
{
    // The text is looked up here, so the frame receives finished words and must be given them
    // again after a language change.
    if (frameHost != nullptr)
        frameHost->SetOwnerDrawnText(popup, item, GetLangText(textId));
}
