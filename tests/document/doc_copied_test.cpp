// The document's clipboard texts of picked material queries and of query points read from a file.
#include "document/lumiscope_doc.h"
#include "tools/material_query.h"

#include "temp_environment.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Each test starts with a fresh document that already has a pending query. The clipboard is set to
// "before", so a test can tell whether anything was copied.
class DocCopiedTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        doc = std::make_unique<CLumiscopeDoc>();
        doc->CreatePendingQuery();
        QGuiApplication::clipboard()->setText("before");
    }
    void TearDown() override
    {
        doc.reset();
        TempEnvironment::TearDown();
    }
    // A finished query through the points, with a value at each sample but the last, picked.
    CMaterialQuery *pickedQuery(std::initializer_list<std::pair<double, double>> points)
    {
        CMaterialQuery *query = doc->GetPendingQuery();
        for (const auto &[x, y] : points)
            doc->AddQueryPoint(x, y);
        // The last point added only closes the query and is not kept as a vertex.
        doc->AddQueryPoint(0, 0); // the rubber-band vertex
        doc->FinishPendingQuery(false);
        query->GenerateSamples();
        // The loop stops one sample short, so the last sample has no value and is written as
        // NoValue.
        for (int i = 0; i + 1 < query->GetNumSamples(); ++i)
            query->SetValue(i, 0.5 * (i + 1));
        // The query is picked with the same selection arguments used throughout these tests.
        doc->GetEntityManagerObject().ChangeEntitySelection(query, 16, 24);
        return query;
    }

    std::unique_ptr<CLumiscopeDoc> doc;
};

} // namespace

TEST_F(DocCopiedTest, PickedQueriesShareOneTitleAndHeader)
{
    pickedQuery({{0, 0}, {3, 4}});
    pickedQuery({{1, 1}});
    // Both queries share one title and one header. Distance is measured along each query: (3,4)
    // lies 5 from (0,0), and the second query's only sample starts again at 0.
    const std::string expected = "Sigma 1\r\n"
                                 "\tReference_Stage\tMaterial_Query_ID\tPoint_x\tPoint_y\t"
                                 "Distance\tValue\r\n"
                                 "\t2\t1\t0.000\t0.000\t0.000\t0.5\r\n"
                                 "\t2\t1\t3.000\t4.000\t5.000\tNoValue\r\n"
                                 "\t2\t2\t1.000\t1.000\t0.000\tNoValue\r\n"
                                 "\r\n\r\n";
    EXPECT_EQ(doc->FormatQueriesText(6011, -1, 1, 2).toStdString(), expected);
    // CopyQueriesText puts the same text on the clipboard and returns true.
    EXPECT_TRUE(doc->CopyQueriesText(6011, -1, 1, 2));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
}

TEST_F(DocCopiedTest, FileQueriesAreCopiedAlsoWithoutPickedQueries)
{
    // The first record, at (0,0) with value 2, is in group 0. After StartNextQueryGroup the next
    // record is in group 1. Its value DBL_MAX is written as NoValue.
    doc->AddQueryRecord(0, 0, 2);
    doc->StartNextQueryGroup();
    doc->AddQueryRecord(9, 9, DBL_MAX);
    EXPECT_EQ(doc->GetLastQueryRecordIndex(), 1);
    EXPECT_EQ(doc->GetQueryRecord(1).group, 1);
    const std::string title = "Material Query (from file) \r\nPoint_x\tPoint_y\tDistance\tValue";
    // Each group of file records gets its own title and header, and each block starts with an
    // empty line.
    EXPECT_EQ(doc->FormatQueriesText(6018, 0, 1, 0).toStdString(),
              "\r\n" + title + "\r\n0.000\t0.000\t0.000\t2.00000\r\n\r\n" + title
                  + "\r\n9.000\t9.000\t0.000\tNoValue");

    // Leaving the graph-queries mode forgets them.
    doc->SetMouseMode(5020);
    // Going to mode 5020 and then back to 5010 drops the file records. After that no record index
    // is left, and there is nothing to format.
    doc->SetMouseMode(5010);
    EXPECT_EQ(doc->GetLastQueryRecordIndex(), -1);
    EXPECT_TRUE(doc->FormatQueriesText(6011, -1, 1, 0).isEmpty());
}

TEST_F(DocCopiedTest, NothingPickedLeavesTheClipboardAlone)
{
    // With nothing picked, every copy returns false, and the clipboard keeps "before".
    EXPECT_FALSE(doc->CopyBoltsText(0));
    EXPECT_FALSE(doc->CopyJointsText());
    EXPECT_FALSE(doc->CopyLinersText(1));
    EXPECT_FALSE(doc->CopyQueriesText(6011, -1, 1, 0));
    EXPECT_FALSE(doc->CopyBoltsTextForStages({1, 2}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}
