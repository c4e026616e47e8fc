// The frame budget of iterations: files at the depths the reader accepts are
// drawn, picked and exported only as deep as the budget allows, and are
// written back as they were read.
#include "model/elements/iteration.h"

#include "model/elements/locus.h"
#include "model/files/dxf_export.h"
#include "platform/binary_io.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include "document_bytes.h"
#include "gl_scene.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>

using document_bytes::Bytes;
using document_bytes::Read;

namespace {

// 1 + b + ... + b^depth.
long long Copies(int b, int depth)
{
    long long copies = 1, level = 1;
    for (int i = 0; i < depth; ++i) {
        level *= b;
        copies += level;
    }
    return copies;
}

QByteArray Corpus(const char* name)
{
    QFile f(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

CIteration* FindIteration(CConstructionDoc* d)
{
    for (CElement* e = d->elements->head; e != nullptr; e = e->next)
        if (auto* it = dynamic_cast<CIteration*>(e))
            return it;
    return nullptr;
}

bool HasLocusInPass(const CIteration* it)
{
    for (CElement* e = it->privateList->head; e != nullptr; e = e->next)
        if (e->iterationPass && dynamic_cast<CLocus*>(e) != nullptr)
            return true;
    return false;
}

class IterationBudget : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fakes::ResetApp();
        target = std::make_unique<ExportTarget>(QSize(160, 120));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        DeleteGLContext();
        target.reset();
    }
    std::unique_ptr<ExportTarget> target;
};

}  // namespace

TEST(IterationBudgetDepth, CopiesTimesWeightStayWithinTheBudget)
{
    struct Case { long long weight; int b; int depth; };
    const Case cases[] = {
        // 1 + 2 + ... + 2^14 = 32767 fits 60000; 2^15 more does not.
        {1, 2, 14}, {2, 2, 13}, {6, 3, 8},
        // One row: depth + 1 copies.
        {1, 1, 59999}, {1000, 1, 59},
        // A single level of 99 copies is already over the budget.
        {601, 99, 0}, {600, 99, 1}, {kIterationFrameBudget, 2, 0}, {kIterationFrameBudget + 1, 1, 0},
        // Weights below 1 count as 1; no rows, no depth.
        {0, 2, 14}, {1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IterationBudgetDepth(c.weight, c.b), c.depth) << c.weight << " " << c.b;
        if (c.depth > 0 && c.b > 0) {
            EXPECT_LE(Copies(c.b, c.depth) * std::max(1LL, c.weight), kIterationFrameBudget);
            EXPECT_GT(Copies(c.b, c.depth + 1) * std::max(1LL, c.weight), kIterationFrameBudget);
        }
    }
}

TEST_P(IterationBudget, AcceptedFileDrawsPicksAndExportsWithinTheBudgetAndIsWrittenBackUnchanged)
{
    const QByteArray file = Corpus(GetParam());
    std::unique_ptr<CConstructionDoc> d;
    ASSERT_EQ(Read(file, &d), kFileRead);
    CIteration* it = FindIteration(d.get());
    ASSERT_NE(it, nullptr);
    const int stored = it->iterationDepth;
    d->elements->RecomputeAll(d->angleMode, d->unitScale, 0, nullptr, nullptr);
    ASSERT_TRUE(it->privateList);
    const QByteArray computed = Bytes(d.get());
    const int b = it->rows;
    const long long weight = it->PassWeight();
    const int drawn = it->DrawnDepth();
    ASSERT_GT(weight, 0);
    if (std::string(GetParam()) == "ok-iteration-over-locus.z3d") {
        EXPECT_TRUE(HasLocusInPass(it));
        EXPECT_GT(weight, 100) << "a locus counts as its samples";
    }

    // The budget is what bounds these files; the depth drawn is the largest within it.
    EXPECT_LT(drawn, stored);
    EXPECT_LE(Copies(b, drawn) * weight, kIterationFrameBudget);
    EXPECT_GT(Copies(b, drawn + 1) * weight, kIterationFrameBudget);

    // The passes run exactly the copies of the drawn depth.
    long long visited = 0;
    it->RunPasses([&](int level) {
        EXPECT_LT(level, drawn);
        ++visited;
        return false;
    });
    const long long expected = it->onlyLastLevel ? Copies(b, drawn) - Copies(b, drawn - 1) : Copies(b, drawn) - 1;
    EXPECT_EQ(visited, expected);

    // Drawn into a picture, picked (a miss runs every level) and exported.
    fakes::BeginWhiteScene(160, 120);
    const RenderTarget dc = target->info();
    it->Draw(it->style.colour, 0, &dc);
    glFinish();
    EXPECT_FALSE(target->ReadBack().isNull());
    Point3 out;
    it->HitTest(-1000, -1000, BoundVector{Point3{1e6, 1e6, 1e6}, Point3{1e6 + 1, 1e6, 1e6}}, 0, &out);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string dxf = dir.filePath("out.dxf").toStdString();
    EXPECT_EQ(ExportDxf(d.get(), dxf), 0);
    EXPECT_GT(QFileInfo(QString::fromStdString(dxf)).size(), 0);

    // The stored depth stays: what is written is what the computed file
    // gave before the frame, its iteration record as it was read.
    EXPECT_EQ(it->iterationDepth, stored);
    EXPECT_EQ(Bytes(d.get()), computed);
    QByteArray record;
    {
        BinaryWriter w(record);
        it->Save(w);
    }
    EXPECT_TRUE(file.contains(record));
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, IterationBudget,
                         ::testing::Values("ok-iteration-deep.z3d", "ok-iteration-wide.z3d",
                                           "ok-iteration-deep-points.z3d", "ok-iteration-over-locus.z3d"),
                         [](const auto& info) {
                             std::string n = info.param;
                             n = n.substr(3, n.size() - 7);
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });
