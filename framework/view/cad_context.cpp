/*
 * Walks parent links: SetParent refuses a parent whose ancestors include this context, and Root
 * follows parents to the top.
 */
#include "framework/view/cad_context.h"

bool QBX_CADContext::SetParent(QBX_CADContext *parent)
{
    for (const QBX_CADContext *c = parent; c; c = c->m_parent) {
        if (c == this)
            return false;
    }
    m_parent = parent;
    return true;
}

const QBX_CADContext &QBX_CADContext::Root() const
{
    const QBX_CADContext *c = this;
    while (c->m_parent)
        c = c->m_parent;
    return *c;
}
