#include "leftovers.h"

#include "framework/app/doc.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace testsupport {

void DeleteLeftoverWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    // Owners first: deleting one deletes the windows it owns.
    for (const QPointer<QWidget> &window : windows)
        if (window && !window->parentWidget())
            delete window.data();
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DocumentsAlive::DocumentsAlive()
{
    for (QBX_Doc *document : QBX_Doc::GetAllDocuments())
        m_before.emplace_back(document);
}

void DocumentsAlive::EndNewDocuments()
{
    // A deleted document can leave its address to a new one: only the living count as before.
    const auto isNew = [this](QBX_Doc *document) {
        return std::none_of(m_before.begin(), m_before.end(),
                            [document](const QPointer<QBX_Doc> &old) { return old == document; });
    };
    for (;;) {
        const std::vector<QBX_Doc *> &all = QBX_Doc::GetAllDocuments();
        const auto found = std::find_if(all.begin(), all.end(), isNew);
        if (found == all.end())
            break;
        delete *found;
    }
    platform::SettingsWriteHold::WaitForWrites();
}

} // namespace testsupport
