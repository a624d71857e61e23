// The Info Viewer on generated models: the analysis information report, saving, copying,
// printing and the log windows.
#include "document/document_open_environment.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "reports/info_viewer.h"

#include <QTextEdit>

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

class InfoViewerTest : public DocumentOpenEnvironment
{
};

TEST_F(InfoViewerTest, Dump)
{
    fixtures::SupportSetup support;
    support.hoekBrown = true;
    support.bolts = 4;
    support.liner = true;
    support.joints = true;
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri3, 400)
                        .materialBoundary()
                        .kirschField(10, 0.5)
                        .stages(3)
                        .support(support)
                        .write(path("m"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    doc.SetPathName(fx.modelFile);
    CInfoViewer viewer(&doc);
    viewer.OnInitialUpdate();
    std::printf("%s\n", qPrintable(viewer.GetReport().ToPlainText()));
    std::printf("%s\n", qPrintable(messages.join("\n")));
}

} // namespace
