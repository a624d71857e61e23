// What a test leaves running that would reach into its folders after they are gone, or into the
// next test of the same process: windows (a main frame outlives the application object that made
// it), documents no window holds any more (their caches convert and write on threads of their
// own) and settings writes still under way.
#pragma once

#include <QPointer>

#include <vector>

class QBX_Doc;

namespace testsupport {

// Deletes every top-level window, owners first, and the objects waiting for deletion.
void DeleteLeftoverWindows();

// The documents alive when it is made; EndNewDocuments deletes those made since (their threads
// are joined and their temporary folders removed) and waits for the settings writes.
class DocumentsAlive
{
public:
    DocumentsAlive();
    void EndNewDocuments();

private:
    std::vector<QPointer<QBX_Doc>> m_before;
};

} // namespace testsupport
