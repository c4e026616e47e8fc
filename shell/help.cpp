/*
 * Finds the help file for the interface language and shows it at its contents or at the topic of
 * the current tool. A request runs from the frame's command through the choice of topic and the
 * file search to the viewer, which keeps one engine and one window and rebuilds both when the path
 * changes. Page and contents tree follow each other through signals. The viewer has two builds:
 * without Qt Help its methods do nothing, and the frame then holds no viewer at all, so its
 * methods test for null.
 */
#include "shell/help.h"

#include "platform/message_hook.h"
#include "shell/about.h"
#include "shell/app.h"
#include "shell/main_frame.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#ifdef ZEFT_HAVE_QT_HELP
#include <QApplication>
#include <QHelpContentWidget>
#include <QWindow>
#include <QHelpEngine>
#include <QHelpLink>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>
#endif

#include <array>

QString HelpFileName(bool spanish)
{
    return spanish ? QStringLiteral("zeft3d_es.qch") : QStringLiteral("zeft3d_en.qch");
}

QString FindHelpFile(const QString& name, const QString& programDirectory)
{
    QStringList folders{programDirectory, QDir::currentPath()};
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    folders += path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        // QDir takes an empty path as the current folder, so an empty program directory is passed
        // over rather than searched under that meaning.
        if (folder.isEmpty())
            continue;
        const QFileInfo file(QDir(folder), name);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

int ContextHelpTopic(bool hasConstruction, int toolMode, bool runningMacro)
{
    // Indexed by tool mode: mode 12 gives 3003. The topics do not rise with the modes, so a new
    // mode needs its topic at exactly its own index. Raising the size without adding a number
    // would compile and leave a topic of 0.
    static constexpr std::array<int, 55> kTopics = {
        1001, 8010, 8011, 8011, 8025, 2001, 2002, 8005, 2003, 2004,  // 0..9
        3001, 3002, 3003, 3004, 3005, 3007, 3008, 3006, 4001, 4002,  // 10..19
        4003, 4004, 4006, 4007, 4005, 4500, 5001, 5005, 5002, 5003,  // 20..29
        5004, 5006, 6001, 6002, 6003, 6004, 6005, 6010, 7001, 7002,  // 30..39
        7003, 7004, 2005, 7010, 7011, 8001, 1002, 1003, 1004, 8020,  // 40..49
        8002, 8003, 8004, 8006, 8007,                                // 50..54
    };
    if (!hasConstruction || toolMode < 0 || toolMode >= int(kTopics.size()))
        return kHelpContents;
    // Mode 1 is the one mode whose topic depends on more than its number: 8012 replaces the
    // table's 8010 while a macro runs.
    if (toolMode == 1 && runningMacro)
        return 8012;
    return kTopics[std::size_t(toolMode)];
}

QString MakerWebAddress() { return QStringLiteral(ZEFT_WEB_ADDRESS); }
QString MakerMailAddress() { return QStringLiteral(ZEFT_MAIL_ADDRESS); }

// ---- The viewer

#ifdef ZEFT_HAVE_QT_HELP

namespace {

// Reads the pages out of the help engine.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QHelpEngine* engine) : engine_(engine) { setOpenLinks(true); }

    QVariant loadResource(int type, const QUrl& url) override
    {
        // The base class cannot read qthelp addresses, so pages and the images and styles they
        // name are fetched from the engine's registered file.
        if (url.scheme() == QLatin1String("qthelp"))
            return engine_->fileData(url);
        return QTextBrowser::loadResource(type, url);
    }

private:
    // Borrowed, not owned: the engine has to outlive the browser, so the window is always reset
    // before the engine.
    QHelpEngine* engine_;
};

}  // namespace

// The member order matters on destruction, which runs backwards: the window goes before the engine
// it reads from, and the folder goes last, after the engine has let go of its collection file. The
// browser belongs to the window through Qt's parenting, so the plain pointer must be cleared
// whenever the window is reset.
struct HelpViewer::State {
    QTemporaryDir collectionDir;
    std::unique_ptr<QHelpEngine> engine;
    std::unique_ptr<QWidget> window;
    HelpBrowser* browser = nullptr;
    QString file;
    QString nameSpace;

    // The engine and window for another file.
    bool Open(const QString& path)
    {
        if (path == file && engine != nullptr)
            return true;
        window.reset();
        browser = nullptr;
        engine.reset();
        file.clear();
        const QString ns = QHelpEngineCore::namespaceName(path);
        if (ns.isEmpty() || !collectionDir.isValid())
            return false;
        // The collection still lists the help file opened before. Starting from a new one keeps
        // contents and topic numbers of two languages from mixing.
        QFile::remove(collectionDir.filePath(QStringLiteral("zeft3d.qhc")));
        engine = std::make_unique<QHelpEngine>(collectionDir.filePath(QStringLiteral("zeft3d.qhc")));
        engine->setReadOnly(false);  // the collection is made here
        if (!engine->setupData() || !engine->registerDocumentation(path)) {
            // With the engine gone and file still empty, the next Show starts over instead of
            // taking this path as already open.
            engine.reset();
            return false;
        }
        file = path;
        nameSpace = ns;
        MakeWindow();
        return true;
    }

    void MakeWindow()
    {
        // Help windows belong to no frame, as a system viewer's do.
        window = std::make_unique<QWidget>(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(QStringLiteral("ZEFT 3D"));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* splitter = new QSplitter(window.get());
        QHelpContentWidget* contents = engine->contentWidget();
        contents->setObjectName(QStringLiteral("HelpContents"));
        browser = new HelpBrowser(engine.get());
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        splitter->addWidget(contents);
        splitter->addWidget(browser);
        splitter->setStretchFactor(1, 3);
        layout->addWidget(splitter);
        // A single click opens an entry's page, as do a double click and Enter.
        QObject::connect(contents, &QHelpContentWidget::linkActivated, browser,
                         [this](const QUrl& url) { browser->setSource(url); });
        QObject::connect(contents, &QAbstractItemView::clicked, browser, [this](const QModelIndex& index) {
            if (QHelpContentItem* item = engine->contentModel()->contentItemAt(index))
                browser->setSource(item->url());
        });
        // The engine fills the contents model in the background, so the first page may be shown
        // before there is an entry to select; the selection is made up for here. With the contents
        // widget as receiver, the connection ends with the window, although the model belongs to
        // the engine.
        QObject::connect(engine->contentModel(), &QHelpContentModel::contentsCreated, contents, [this, contents] {
            contents->expandToDepth(0);
            FollowPage(browser->source());
        });
        // The contents select the entry of the page shown, however it came
        // (the browser's source() still names the page before while this
        // signal runs).
        QObject::connect(browser, &QTextBrowser::sourceChanged, contents,
                         [this](const QUrl& page) { FollowPage(page); });
        window->resize(760, 500);
    }

    // The deepest entry that shows the page: a tool's own entry rather than
    // its group's, which opens the same page.
    static QModelIndex EntryOf(QHelpContentModel* model, const QModelIndex& parent, const QString& path, int depth,
                               int* bestDepth)
    {
        // Walks the tree depth first, with bestDepth shared by all levels. A group at depth 0 that
        // shows the page is replaced by its child at depth 1 showing the same page; a second match
        // at depth 1 is not deeper, so the first in tree order stays.
        QModelIndex best;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QHelpContentItem* item = model->contentItemAt(index);
            if (item == nullptr)
                continue;
            if (depth > *bestDepth && QDir::cleanPath(item->url().path()) == path) {
                best = index;
                *bestDepth = depth;
            }
            // A valid result was deeper than any match before it, so it replaces best without
            // another comparison.
            const QModelIndex below = EntryOf(model, index, path, depth + 1, bestDepth);
            if (below.isValid())
                best = below;
        }
        return best;
    }

    void FollowPage(const QUrl& page)
    {
        if (engine == nullptr)
            return;
        QHelpContentWidget* contents = engine->contentWidget();
        QHelpContentModel* model = engine->contentModel();
        // Only the path is compared, so a link to a section (page.html#part) still selects the
        // entry of page.html.
        const QString path = QDir::cleanPath(page.path());
        // An entry clicked that shows the page keeps its place.
        if (QHelpContentItem* current = model->contentItemAt(contents->currentIndex());
            current != nullptr && QDir::cleanPath(current->url().path()) == path)
            return;
        // Below the top level's depth of 0, so that a top-level entry can match too.
        int depth = -1;
        const QModelIndex entry = EntryOf(model, QModelIndex(), path, 0, &depth);
        if (!entry.isValid())
            return;
        for (QModelIndex parent = entry.parent(); parent.isValid(); parent = parent.parent())
            contents->expand(parent);
        // Setting the current entry emits neither clicked nor linkActivated, so the browser is not
        // sent to the page again.
        contents->setCurrentIndex(entry);
        contents->scrollTo(entry);
    }

    QUrl PageOf(int topic) const
    {
        // Topic 3003 is looked up as the identifier "3003" and the first link wins. The fallback
        // needs the help file to keep its start page as index.html in a virtual folder named doc.
        if (topic != kHelpContents) {
            const QList<QHelpLink> links = engine->documentsForIdentifier(QString::number(topic));
            if (!links.isEmpty())
                return links.first().url;
        }
        return QUrl(QStringLiteral("qthelp://%1/doc/index.html").arg(nameSpace));
    }
};

HelpViewer::HelpViewer() : state_(std::make_unique<State>()) {}
// Defined here because the header only declares State, and destroying the unique_ptr needs the
// full type.
HelpViewer::~HelpViewer() { CloseAll(); }

bool HelpViewer::Available() { return true; }
bool HelpViewer::Ready() const { return true; }

bool HelpViewer::Show(const QString& path, int topic)
{
    if (!state_->Open(path))
        return false;
    state_->browser->setSource(state_->PageOf(topic));
    // A modal dialog blocks every window but its own: while one is open the
    // help window becomes one of its windows, so that it can still be used.
    QWidget* modal = QApplication::activeModalWidget();
    // Asking for the id creates the native window, without which windowHandle() would still be
    // null on the first show. The parent is set anew each time, so a dialog that has since closed
    // does not stay the parent.
    state_->window->winId();
    if (QWindow* window = state_->window->windowHandle())
        window->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
    // Closing the window by hand only hides it, so this brings the same window back; raise and
    // activate matter when it is already open behind others.
    state_->window->show();
    state_->window->raise();
    state_->window->activateWindow();
    return true;
}

void HelpViewer::CloseAll()
{
    state_->window.reset();
    state_->browser = nullptr;
    state_->engine.reset();
    state_->file.clear();
}

QWidget* HelpViewer::Window() const { return state_->window.get(); }
QUrl HelpViewer::CurrentPage() const { return state_->browser != nullptr ? state_->browser->source() : QUrl(); }
QString HelpViewer::PageText() const
{
    return state_->browser != nullptr ? state_->browser->toPlainText() : QString();
}

#else  // without Qt Help: never ready

struct HelpViewer::State {};
HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;
bool HelpViewer::Available() { return false; }
bool HelpViewer::Ready() const { return false; }
bool HelpViewer::Show(const QString&, int) { return false; }
void HelpViewer::CloseAll() {}
QWidget* HelpViewer::Window() const { return nullptr; }
QUrl HelpViewer::CurrentPage() const { return {}; }
QString HelpViewer::PageText() const { return {}; }

#endif

// ---- The main frame's help

// The Help menu's commands: contents, the current tool's topic, the web
// site and the About box.
void CMainFrame::CreateHelp()
{
    if (HelpViewer::Available())
        help_ = std::make_shared<HelpViewer>();
    CommandMap& m = appCommands_;
    m.Add(kCmdHelpContents, [this](std::uint32_t) { Help(kHelpContents); });
    m.Add(kCmdHelp, [this](std::uint32_t) { ShowContextHelp(*this); });
    m.Add(kCmdVisitWebSite, [](std::uint32_t) { QDesktopServices::openUrl(QUrl(MakerWebAddress())); },
          [](CommandState& s) { s.enabled = !MakerWebAddress().isEmpty(); });
    m.Add(kCmdAbout, [this](std::uint32_t) { OnAppAbout(*app_, this); });
}

void CMainFrame::Help(int topic)
{
    // Text 1 is the value of the language file's "Language" line. It is read on each call, so help
    // follows a change of the interface language.
    const bool spanish = IsSpanishLanguage(app_->GetLangText(1)) != 0;
    const QString path = FindHelpFile(HelpFileName(spanish), app_->GetProgramDirectory());
    if (path.isEmpty()) {
        ShowMessage(app_->GetLangText(20021), MessageIcon::Warning);
        return;
    }
    if (help_ != nullptr && help_->Ready())
        help_->Show(path, topic);
}

void ShowContextHelp(CMainFrame& frame)
{
    const CGeometryApp& app = frame.App();
    frame.Help(ContextHelpTopic(app.ActiveConstruction != nullptr, app.ToolMode, app.pick.RunningMacro != nullptr));
}

void CMainFrame::CloseHelp()
{
    if (help_ != nullptr)
        help_->CloseAll();
}
