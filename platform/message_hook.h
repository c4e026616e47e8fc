// Message boxes behind a replaceable hook. The platform library cannot show
// widgets: its default hook writes the message to stderr and answers with the
// first button. The shell installs a real message box; tests script answers.
#pragma once

#include <QString>

#include <functional>

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessageHook = std::function<MessageResult(const MessageRequest&)>;

// Installs a hook and returns the previous one; an empty hook restores the default.
MessageHook SetMessageHook(MessageHook hook);

// Shows a message through the current hook and returns the answer.
MessageResult ShowMessage(const QString& text, MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok, const QString& caption = {});

// The answer of the default hook: the first button of the set.
MessageResult DefaultMessageAnswer(MessageButtons buttons);

// Installs a hook for the life of the object and puts the previous one back.
class ScopedMessageHook {
public:
    explicit ScopedMessageHook(MessageHook hook) : previous_(SetMessageHook(std::move(hook))) {}
    ~ScopedMessageHook() { SetMessageHook(std::move(previous_)); }
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;

private:
    MessageHook previous_;
};
