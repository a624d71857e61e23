// The framework document's view updates with the object that changed, its File Close command,
// and the coordinate-label switch of a view's transform.
#include "framework/app/doc.h"
#include "framework/files/section_entity.h"
#include "framework/view/view.h"
#include "framework/view/view_transform.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

struct Update
{
    long hint;
    QBX_SectionEntity *object;
    bool withObject;
};

// Sees both forms of the update.
class ObjectView : public QBX_View
{
public:
    using QBX_View::QBX_View;
    void OnUpdate(QBX_View *, long hint) override { updates.push_back({hint, nullptr, false}); }
    void OnUpdate(QBX_View *, long hint, QBX_SectionEntity *object) override
    {
        updates.push_back({hint, object, true});
    }
    std::vector<Update> updates;
};

// Knows only the update without an object, as views written before it do.
class NumberView : public QBX_View
{
public:
    using QBX_View::QBX_View;
    void OnUpdate(QBX_View *, long hint) override { hints.push_back(hint); }
    std::vector<long> hints;
};

class DocUpdateHintTest : public TempEnvironment
{
};

} // namespace

TEST_F(DocUpdateHintTest, UpdateCarriesTheObjectToEveryViewButTheSender)
{
    QBX_Doc doc;
    ObjectView sender(&doc), other(&doc);
    QBX_SectionEntity object;
    doc.UpdateAllViews(&sender, 7, &object);
    EXPECT_TRUE(sender.updates.empty());
    ASSERT_EQ(other.updates.size(), 1u);
    EXPECT_EQ(other.updates[0].hint, 7);
    EXPECT_EQ(other.updates[0].object, &object);
    EXPECT_TRUE(other.updates[0].withObject);
    // The form without an object reaches the same override, with no object.
    doc.UpdateAllViews(nullptr, 3);
    ASSERT_EQ(other.updates.size(), 2u);
    EXPECT_TRUE(other.updates[1].withObject);
    EXPECT_EQ(other.updates[1].object, nullptr);
    EXPECT_EQ(sender.updates.size(), 1u);
}

TEST_F(DocUpdateHintTest, ViewsWithoutTheObjectFormStillGetTheirHint)
{
    QBX_Doc doc;
    NumberView view(&doc);
    QBX_SectionEntity object;
    doc.UpdateAllViews(nullptr, 5, &object);
    doc.UpdateAllViews(nullptr, 6);
    EXPECT_EQ(view.hints, (std::vector<long> {5, 6}));
}

TEST_F(DocUpdateHintTest, FileCloseClosesAnUnchangedDocumentOnly)
{
    QPointer<QBX_Doc> unchanged = new QBX_Doc;
    QPointer<QBX_Doc> changed = new QBX_Doc;
    changed->SetModifiedFlag(true);
    EXPECT_TRUE(unchanged->onCommand(QBX_Doc::kFileClose));
    EXPECT_TRUE(changed->onCommand(QBX_Doc::kFileClose));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unchanged.isNull());
    ASSERT_FALSE(changed.isNull());
    EXPECT_FALSE(changed->IsClosing());
    delete changed.data();
}

TEST_F(DocUpdateHintTest, CoordinateLabelsSwitchOnAndTheStoredChoiceWins)
{
    const QString key = QStringLiteral("Software\\Quillmoore\\Test\\Coordinates");
    CViewTransform t;
    EXPECT_FALSE(t.GetShowCoordinateLabels());
    t.SetShowCoordinateLabels(true);
    EXPECT_TRUE(t.GetShowCoordinateLabels());
    // No stored style: the switch stays.
    EXPECT_FALSE(t.LoadCoordinateLabelStyle(key));
    EXPECT_TRUE(t.GetShowCoordinateLabels());
    CViewTransform stored;
    ASSERT_TRUE(stored.SaveCoordinateLabelStyle(key));
    ASSERT_TRUE(t.LoadCoordinateLabelStyle(key));
    EXPECT_FALSE(t.GetShowCoordinateLabels());
}
