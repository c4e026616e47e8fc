// The text tool: every click opens the text editor for a new text placed at
// the click.
#include "tools/interface_tools.h"

#include "dialogs/text_editor_dialog.h"
#include "tools/tool_click.h"

namespace {

constexpr int kModeText = 45;

void TextStep(ToolClick& click) { OpenTextEditorAt(click.doc, nullptr, click.x, click.y); }

}  // namespace

void InstallTextTool() { InstallToolStep(kModeText, TextStep); }
