/*
 * Passes a message to the one shared hook or, when that is empty, prints it to stderr and returns
 * the first button. Installing a hook hands back the earlier one, so that a caller can restore it.
 */
#include "platform/message_hook.h"

#include <cstdio>

namespace {

MessageResult StderrMessage(const MessageRequest& request)
{
    const char* kind = "";
    switch (request.icon) {
    case MessageIcon::Warning: kind = "warning: "; break;
    case MessageIcon::Error: kind = "error: "; break;
    // None, Information and Question print without a prefix.
    default: break;
    }
    const QByteArray caption = request.caption.toLocal8Bit();
    const QByteArray text = request.text.toLocal8Bit();
    if (caption.isEmpty())
        std::fprintf(stderr, "%s%s\n", kind, text.constData());
    else
        std::fprintf(stderr, "%s: %s%s\n", caption.constData(), kind, text.constData());
    std::fflush(stderr);
    return DefaultMessageAnswer(request.buttons);
}

// A function-local static is built on first use, so a hook can be set even during static
// initialisation.
MessageHook& CurrentHook()
{
    static MessageHook hook;
    return hook;
}

}  // namespace

MessageResult DefaultMessageAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageResult::Yes;
    default: return MessageResult::Ok;
    }
}

MessageHook SetMessageHook(MessageHook hook)
{
    // The moved-from hook has an unspecified value until the next line assigns it.
    MessageHook previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

MessageResult ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons, const QString& caption)
{
    MessageRequest request{text, caption, icon, buttons};
    // A copy, so that a hook may replace itself while it runs.
    MessageHook hook = CurrentHook();
    if (hook)
        return hook(request);
    return StderrMessage(request);
}
