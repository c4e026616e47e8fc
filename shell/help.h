// Help: compiled Qt Help files in the language of the interface
// (zeft3d_en.qch, zeft3d_es.qch), found on the search path and shown in the
// program's own help window at their contents or at a numbered topic.
#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class CMainFrame;
class QWidget;

inline constexpr int kHelpContents = -1;
inline constexpr int kCmdHelpContents = 32784;
inline constexpr int kCmdVisitWebSite = 32827;
inline constexpr int kCmdAbout = 57664;

// "zeft3d_es.qch" for Spanish, else "zeft3d_en.qch".
QString HelpFileName(bool spanish);
// The full path of the file along the search path: the program's folder, the
// current folder, then each folder of PATH; empty when none holds it.
QString FindHelpFile(const QString& name, const QString& programDirectory);
// The topic of the F1 command: the contents without a construction or for a
// mode outside 0..54, else the topic of the tool mode.
int ContextHelpTopic(bool hasConstruction, int toolMode, bool runningMacro);
// F1 (command 32785): the frame's help at the current tool's topic.
void ShowContextHelp(CMainFrame& frame);

// The maker's web and mail addresses, settings of the build (empty when unset).
QString MakerWebAddress();
QString MakerMailAddress();

// The help window and what it reads. Without Qt Help in the build, it is
// never ready and shows nothing.
class HelpViewer {
public:
    HelpViewer();
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // True when the build has a help viewer.
    static bool Available();
    bool Ready() const;
    // Shows the file at its contents (kHelpContents) or at the topic's page
    // (the contents when the file has no such topic); false when the file
    // cannot be read as help.
    bool Show(const QString& path, int topic);
    // Closes the help window and forgets the file.
    void CloseAll();

    // The window (null until help was shown) and the page it shows.
    QWidget* Window() const;
    QUrl CurrentPage() const;
    // The text of the page shown, as plain text.
    QString PageText() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
