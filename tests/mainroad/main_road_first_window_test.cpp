// The first window a user sees on the example tunnel: the results window fills the main window,
// the legend's labels tell its bands apart, and the quantity combo shows the active window's
// quantity.
#include "main_road_support.h"

#include "document/data_ids.h"
#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "views/ent_legend.h"

#include "recording_paint_device.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class FirstWindowTest : public MainRoadTest
{
protected:
    CLumiscopeDoc *Open(const QString &name)
    {
        const fixtures::FixtureResult fx = KirschTunnel(1500).archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        if (!app)
            StartApp();
        return OpenThroughFileOpen(fx.archiveFile);
    }

    // The numbers the legend of the active results view writes beside its colour bar.
    QStringList LegendNumbers(CLumiscopeDoc *doc)
    {
        auto *view = qobject_cast<QBX_ViewCAD *>(app->GetActiveResultsView());
        EXPECT_NE(view, nullptr);
        QStringList numbers;
        if (!view || !doc->GetLegend())
            return numbers;
        view->grab(); // the view lays out its legend as it paints
        RecordingPaintDevice device(view->width(), view->height());
        {
            QPainter painter(&device);
            view->GetTransform().SetDC(&painter);
            doc->GetLegend()->Draw(painter, view->GetTransform());
        }
        static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+\\.\\d+\\s*$"));
        for (const QString &text : device.texts())
            if (number.match(text).hasMatch())
                numbers << text.trimmed();
        return numbers;
    }
};

TEST_F(FirstWindowTest, ResultsWindowOpensMaximisedInTheMainWindow)
{
    ASSERT_NE(Open("tunnel"), nullptr) << Said().toStdString();
    QMdiSubWindow *frame = app->GetMdiArea()->currentSubWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->size(), app->GetMdiArea()->viewport()->size());
}

TEST_F(FirstWindowTest, LegendLabelsTellEveryBandApart)
{
    CLumiscopeDoc *doc = Open("tunnel");
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    struct Case
    {
        const char *name;
        int command;
        int stage;
        bool uniform;
    };
    const Case cases[] = {
        {"Sigma 1 of the in-situ stage", 44011, 1, true},
        {"Sigma 1 around the opening", 44011, 2, false},
        {"Total Displacement", 44016, 2, false},
        {"X Displacement", 44014, 3, false},
        {"Maximum Shear Strain", 0, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command)
            ASSERT_TRUE(ChooseFromMenuWithMouse(c.command));
        else
            ASSERT_TRUE(ChooseQuantityFromCombo("Maximum Shear Strain"));
        ASSERT_TRUE(ChooseStage(c.stage));
        const QStringList numbers = LegendNumbers(doc);
        if (c.uniform) {
            EXPECT_EQ(numbers, QStringList {QStringLiteral("10.000")});
            continue;
        }
        EXPECT_GE(numbers.size(), 5) << numbers.join(" | ").toStdString();
        EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size())
            << numbers.join(" | ").toStdString();
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(FirstWindowTest, QuantityComboFollowsTheActiveWindow)
{
    ASSERT_NE(Open("first"), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44010)); // Sigma 3 in the first model's window
    CDataTypeComboBox *combo = MainFrame()->GetQuantityCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Sigma 3");
    ASSERT_NE(Open("second"), nullptr) << Said().toStdString();
    EXPECT_EQ(combo->currentText(), "Sigma 1");
    // Back to the first window through the Window menu's list.
    ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_MainFrame::kFirstWindowListItem));
    EXPECT_EQ(combo->currentText(), "Sigma 3");
}

} // namespace
