#pragma once

// The main window with a small plastic tunnel open through File Open, for the tests of the
// results window's option panels.

#include "main_road_support.h"

#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "views/results_view.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace mainroad {

class PanelsFixture : public MainRoadTest
{
protected:
    bool OpenModel(const QString &name = "tunnel")
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).plastic().archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        modelFile = fx.archiveFile;
        if (!app)
            StartApp();
        CLumiscopeDoc *opened = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(opened, nullptr) << Said().toStdString();
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        QApplication::processEvents();
        return opened && view;
    }

    COptionPanels &Panels() const { return MainFrame()->GetOptionPanels(); }
    // "Format..." of the legend's pop-up, the results window's way to the old contour panel.
    bool ChooseLegendFormat()
    {
        const CEnt_Legend *legend = view ? view->GetLumiscopeDoc()->GetLegend() : nullptr;
        EXPECT_NE(legend, nullptr);
        if (!legend)
            return false;
        const QBX_PixelRect r = legend->GetRectPixels(*view);
        return ChooseFromContextMenu(view, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2),
                                     44041);
    }

    QString modelFile;
    CLumiscopeView *view = nullptr;
};

} // namespace mainroad
