/*
 * Checks how QBX_CADContext resolves its links through a chain of parents. A context with a parent
 * answers every link from the root of its chain and ignores its own, while one without a parent
 * answers its own links, null ones included. SetParent refuses any parent that would make a loop.
 */
#include "interaction_fakes.h"

#include "framework/settings/display_precision.h"
#include "framework/settings/unit_system.h"
#include "framework/view/cad_context.h"
#include "framework/view/state_machine.h"

#include <gtest/gtest.h>

using namespace interactiontest;

TEST(CADContextTest, AViewContextWithEmptyLinksReachesTheDocumentsObjects)
{
    QBX_CADContext document;
    FakeEntityManager manager;
    FakeToolEntity tool;
    CUnitSystem units;
    QBX_DisplayPrecision precision;
    document.SetEntityManager(&manager);
    document.SetToolEntity(&tool);
    document.SetUnitSystem(&units);
    document.SetDisplayPrecision(&precision);
    // The state machine is built on the document context and then registered with it.
    QBX_StateMachine machine(&document);
    document.SetStateMachine(&machine);

    QBX_CADContext view;
    view.SetParent(&document);
    EXPECT_EQ(view.GetEntityManager(), &manager);
    EXPECT_EQ(view.GetToolEntity(), &tool);
    EXPECT_EQ(view.GetUnitSystem(), &units);
    EXPECT_EQ(view.GetDisplayPrecision(), &precision);
    EXPECT_EQ(view.GetStateMachine(), &machine);
    // No slot table was set on the document, so the view gets null as well.
    EXPECT_EQ(view.GetSharedSlotTable(), nullptr);
    // The state machine's own context asks the document's too.
    EXPECT_EQ(machine.GetContext().GetEntityManager(), &manager);

    // Whatever a child's own links hold, the root answers.
    FakeEntityManager other;
    view.SetEntityManager(&other);
    EXPECT_EQ(view.GetEntityManager(), &manager);
}

TEST(CADContextTest, AContextWithoutParentAnswersItsOwnLinksEmptyOnesIncluded)
{
    QBX_CADContext context;
    FakeToolEntity tool;
    context.SetToolEntity(&tool);
    EXPECT_EQ(context.GetToolEntity(), &tool);
    EXPECT_EQ(context.GetEntityManager(), nullptr);
    EXPECT_EQ(context.GetStateMachine(), nullptr);
    EXPECT_EQ(context.GetDocument(), nullptr);
}

TEST(CADContextTest, AParentThatWouldCloseALoopIsRefused)
{
    QBX_CADContext root;
    QBX_CADContext child;
    QBX_CADContext grandchild;
    ASSERT_TRUE(child.SetParent(&root));
    ASSERT_TRUE(grandchild.SetParent(&child));
    // The grandchild lies below root, so making it root's parent would close a loop; root as its
    // own parent is refused the same way, and root keeps no parent.
    EXPECT_FALSE(root.SetParent(&grandchild));
    EXPECT_FALSE(root.SetParent(&root));
    EXPECT_EQ(root.GetParent(), nullptr);
    FakeEntityManager manager;
    root.SetEntityManager(&manager);
    // The grandchild reaches root's manager through two levels of parents.
    EXPECT_EQ(grandchild.GetEntityManager(), &manager);
}
