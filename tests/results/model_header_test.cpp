#include "results/model_header.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ModelHeaderTest : public TempEnvironment
{
protected:
    QString write(const QByteArray &bytes, const QString &name = "model.fea")
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }
};

} // namespace

TEST_F(ModelHeaderTest, StageCountIsReadFromTheTokenAndChecked)
{
    struct Case
    {
        QByteArray text;
        bool ok;
        int stages;
    };
    const Case cases[] = {
        {"model description:\r\n\r\nstages: 3\r\n", true, 3},
        {"  STAGES:   305  \r\n", true, 305},
        {"stages:7\r\n", true, 7},
        {"stages: 0\r\n", false, 0},
        {"stages: 306\r\n", false, 0},
        {"stages: -2\r\n", false, 0},
        {"stages: many\r\n", false, 0},
        {"stages:\r\nstages: 4\r\n", true, 4}, // a bare keyword is not the line
        {"nothing here\r\n", false, 0},
    };
    for (const Case &c : cases) {
        int stages = -1;
        EXPECT_EQ(ReadNumStages(write(c.text), stages), c.ok) << c.text.constData();
        if (c.ok)
            EXPECT_EQ(stages, c.stages) << c.text.constData();
    }
    int stages = 0;
    EXPECT_FALSE(ReadNumStages(path("missing.fea"), stages));
}

TEST_F(ModelHeaderTest, ElementKindFromTheFirstLineWithAKnownNodeCount)
{
    int nodes = 0;
    bool quadratic = true;
    ASSERT_TRUE(ReadNumElements(write("elements:\n1 [4,5,6]\n"), nodes, quadratic));
    EXPECT_EQ(nodes, 3);
    EXPECT_FALSE(quadratic);

    ASSERT_TRUE(ReadNumElements(
        write("elements:\r\n1 [4,5,6,7,8]\r\nmore\r\nelements:\r\n1 [4,5,6,7,8,9]\r\n"), nodes,
        quadratic));
    EXPECT_EQ(nodes, 6);
    EXPECT_TRUE(quadratic);

    EXPECT_FALSE(ReadNumElements(write("elements:\n[4,5,6]\n"), nodes, quadratic));
    EXPECT_FALSE(ReadNumElements(write("elements:\n"), nodes, quadratic));
}

TEST_F(ModelHeaderTest, DescriptionBlockOptions)
{
    bool axisymmetric = false;
    EXPECT_TRUE(ReadAnalysisOptions(
        write("Model Description:\r\noption: Plane Strain, AXISYMMETRIC\r\n\r\noption: x\r\n"),
        axisymmetric));
    EXPECT_TRUE(axisymmetric);
    EXPECT_TRUE(ReadAnalysisOptions(write("model description:\r\n\r\noption: axisymmetric\r\n"),
                                    axisymmetric));
    EXPECT_FALSE(axisymmetric);
    EXPECT_FALSE(ReadAnalysisOptions(write("stages: 1\r\n"), axisymmetric));

    const QString srf
        = write("# srf list\n# columns\n0.1 1.0 1\n0.2 1.2 1\n0.3 1.5 0\n", "model.srf");
    bool ssr = false;
    int srfStages = -1;
    EXPECT_TRUE(ReadAnalysisHeader(write("model description:\nstrength_reduction_analysis: On\n\n"),
                                   srf, ssr, srfStages));
    EXPECT_TRUE(ssr);
    EXPECT_EQ(srfStages, 3);
    EXPECT_TRUE(ReadAnalysisHeader(
        write("model description:\nstrength_reduction_analysis: off\n\n"), srf, ssr, srfStages));
    EXPECT_FALSE(ssr);
    EXPECT_EQ(srfStages, 0);
    EXPECT_TRUE(ReadAnalysisHeader(write("model description:\nstrength_reduction_analysis: on\n\n"),
                                   path("none.srf"), ssr, srfStages));
    EXPECT_TRUE(ssr);
    EXPECT_EQ(srfStages, 0);
}

TEST_F(ModelHeaderTest, GroundwaterMethod)
{
    bool fe = false;
    ReadGroundwaterSetup(write("groundwater setup:\r\n  gw_type:  finite element analysis \r\n"),
                         fe);
    EXPECT_TRUE(fe);
    ReadGroundwaterSetup(write("gw_type: Finite Element Analysis\r\ngroundwater setup:\r\n"), fe);
    EXPECT_FALSE(fe);
    ReadGroundwaterSetup(write("groundwater setup:\r\ngw_type: Piezometric Lines\r\n"), fe);
    EXPECT_FALSE(fe);
}
