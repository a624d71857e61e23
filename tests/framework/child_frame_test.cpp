/*
 * Tests QBX_ChildFrame building its view through a factory callback and following its document.
 * With an empty tab caption the view becomes the frame's widget; with a caption it goes into a
 * one-tab QTabWidget labelled with it. The frame's title tracks the document title, deleting the
 * frame detaches the view from the document, and closing the document removes only the frame,
 * through a deferred delete, leaving the MDI area showing.
 */
#include "framework/app/doc.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class TabDoc : public QBX_Doc
{
public:
    QString caption;
    // The caption returned here decides whether the frame makes a tab window.
    QString GetTabCaption() const override { return caption; }
};

TEST(ChildFrameTest, ViewGoesIntoATabWindowOnlyWithACaption)
{
    // Each pass builds a fresh document and frame, so the two cases cannot affect each other.
    for (const QString caption : {QString(), QStringLiteral("Stage 1")}) {
        TabDoc doc;
        doc.caption = caption;
        doc.SetTitle("tunnel.fez");
        auto *frame = new QBX_ChildFrame;
        ASSERT_TRUE(frame->OnCreateClient(
            &doc, [&doc](QWidget *parent) { return new QBX_View(&doc, parent); }));
        ASSERT_NE(frame->GetView(), nullptr);
        EXPECT_EQ(frame->windowTitle(), "tunnel.fez");
        EXPECT_EQ(doc.GetViews().size(), 1u);
        if (caption.isEmpty()) {
            EXPECT_EQ(frame->GetTabWindow(), nullptr);
            EXPECT_EQ(frame->widget(), frame->GetView());
        } else {
            ASSERT_NE(frame->GetTabWindow(), nullptr);
            EXPECT_EQ(frame->GetTabWindow()->count(), 1);
            EXPECT_EQ(frame->GetTabWindow()->tabText(0), caption);
            EXPECT_EQ(frame->GetTabWindow()->widget(0), frame->GetView());
        }
        doc.SetTitle("renamed");
        EXPECT_EQ(frame->windowTitle(), "renamed");
        delete frame;
        // Deleting the frame must also unregister its view from the document.
        EXPECT_TRUE(doc.GetViews().empty());
    }
}

} // namespace

namespace {

TEST(ChildFrameTest, ClosingTheDocumentClosesItsFrameOnly)
{
    QMdiArea area;
    auto *doc = new QBX_Doc;
    auto *frame = new QBX_ChildFrame;
    frame->OnCreateClient(doc, [doc](QWidget *parent) { return new QBX_View(doc, parent); });
    area.addSubWindow(frame);
    area.show();
    QPointer<QBX_ChildFrame> alive(frame);
    doc->OnCloseDocument();
    // The frame goes through a deferred delete, so those events are flushed before checking that
    // it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(area.isVisible());
}

} // namespace
