#include "model/document.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A document's label charset is registered with the context host; deleting the
// document first must leave no pointer into it for the context's deletion.
TEST(DocumentCharset, DeletedDocumentLeavesTheContextHostNothingToReset)
{
    OffscreenTarget target(QSize(64, 64));
    ASSERT_TRUE(InitOpenGL(target));
    int result = 0;
    auto* doc = new CConstructionDoc(1, "labels", 0, 0, 0, &result);
    LogFont font{};
    font.height = -12;
    std::strcpy(font.faceName.data(), "DejaVu Sans");
    const RenderTarget rt = CurrentRenderTarget();
    ASSERT_NE(PrepareCharset2D(&rt, &doc->labelListBase, &font), 0u);
    delete doc;
    DeleteGLContext();  // would write through a dangling base pointer
    EXPECT_FALSE(HasGLContext());
}

}  // namespace
