// The replaceable message-box hook.
#include "platform/message_hook.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MessageHook, DefaultAnswersWithFirstButton)
{
    EXPECT_EQ(DefaultMessageAnswer(MessageButtons::Ok), MessageResult::Ok);
    EXPECT_EQ(DefaultMessageAnswer(MessageButtons::OkCancel), MessageResult::Ok);
    EXPECT_EQ(DefaultMessageAnswer(MessageButtons::YesNo), MessageResult::Yes);
    EXPECT_EQ(DefaultMessageAnswer(MessageButtons::YesNoCancel), MessageResult::Yes);
    // The default hook prints to stderr, so the output is captured to check that the text is not
    // lost when nobody answers the box.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage(QStringLiteral("Disk full"), MessageIcon::Error, MessageButtons::YesNo), MessageResult::Yes);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Disk full"), std::string::npos);
}

TEST(MessageHook, ScriptedHookSeesRequestAndIsRestored)
{
    // Declared outside the scope below because the hook fills it by reference and the checks run
    // after the hook is gone.
    std::vector<MessageRequest> seen;
    {
        ScopedMessageHook hook([&](const MessageRequest& r) {
            seen.push_back(r);
            return MessageResult::No;
        });
        EXPECT_EQ(ShowMessage(QStringLiteral("Save?"), MessageIcon::Question, MessageButtons::YesNoCancel,
                              QStringLiteral("ZEFT")),
                  MessageResult::No);
        {
            // Hooks nest: the inner one answers alone while it lives, and its destructor puts the
            // outer hook back.
            ScopedMessageHook inner([](const MessageRequest&) { return MessageResult::Cancel; });
            EXPECT_EQ(ShowMessage(QStringLiteral("x")), MessageResult::Cancel);
        }
        EXPECT_EQ(ShowMessage(QStringLiteral("again")), MessageResult::No);
    }
    // The outer hook saw "Save?" and "again"; "x" went to the inner hook and is not recorded.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Save?"));
    EXPECT_EQ(seen[0].caption, QStringLiteral("ZEFT"));
    EXPECT_EQ(seen[0].icon, MessageIcon::Question);
    EXPECT_EQ(seen[0].buttons, MessageButtons::YesNoCancel);
    // The default is back.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage(QStringLiteral("after"), MessageIcon::Warning, MessageButtons::OkCancel), MessageResult::Ok);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("after"), std::string::npos);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(MessageHook, HookMayReplaceItselfWhileRunning)
{
    int calls = 0;
    MessageHook previous;
    // The running hook still has to return its answer after replacing itself, so ShowMessage must
    // keep the callable alive until it returns. The first call therefore answers Yes, and the
    // replacement takes effect from the second.
    previous = SetMessageHook([&](const MessageRequest&) {
        ++calls;
        SetMessageHook([](const MessageRequest&) { return MessageResult::Cancel; });
        return MessageResult::Yes;
    });
    EXPECT_EQ(ShowMessage(QStringLiteral("one")), MessageResult::Yes);
    EXPECT_EQ(ShowMessage(QStringLiteral("two")), MessageResult::Cancel);
    EXPECT_EQ(calls, 1);
    // The hook is shared by the whole process, and this one was set without a scope object, so it
    // must be put back by hand for later tests.
    SetMessageHook(previous);
}
