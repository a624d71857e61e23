/*
 * Builds the documents and child frames of one window kind from the factories given at
 * construction. It keeps QPointer lists of what it made, so later queries see objects already
 * deleted as null and skip them. CreateFrame needs a document, usually one from CreateDocument,
 * and passes the frame a callback that builds the view as its client. GetDocuments, OwnsDocument
 * and OwnsFrame only read those lists.
 */
#include "framework/app/doc_template.h"

#include "framework/app/doc.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"

#include <QMdiArea>
#include <algorithm>

CDocTemplate::CDocTemplate(int resourceId, const QString &templateText,
                           DocumentFactory makeDocument, FrameFactory makeFrame,
                           ViewFactory makeView)
    : m_resourceId(resourceId)
    , m_strings(templateText.split(QLatin1Char('\n')))
    , m_makeDocument(std::move(makeDocument))
    , m_makeFrame(std::move(makeFrame))
    , m_makeView(std::move(makeView))
{
}

CDocTemplate::~CDocTemplate() = default;

QString CDocTemplate::GetDocString(int index) const
{
    // Negative indices and fields missing from the template text give an empty string; a text with
    // three fields returns empty for index 4.
    return index >= 0 && index < m_strings.size() ? m_strings[index] : QString();
}

QBX_Doc *CDocTemplate::CreateDocument()
{
    if (!m_makeDocument)
        return nullptr;
    QBX_Doc *document = m_makeDocument();
    // The documents gone are forgotten: files opened by the thousand would otherwise leave as
    // many empty entries for every later look through the list.
    std::erase_if(m_documents, [](const QPointer<QBX_Doc> &made) { return !made; });
    if (document)
        m_documents.emplace_back(document);
    return document;
}

QBX_ChildFrame *CDocTemplate::CreateFrame(QBX_Doc *document, QMdiArea *area, bool show)
{
    if (!document || !m_makeFrame || !m_makeView)
        return nullptr;
    QBX_ChildFrame *frame = m_makeFrame();
    if (!frame)
        return nullptr;
    const ViewFactory makeView = m_makeView;
    // The frame makes its view through this callback; when client creation fails, the frame is
    // deleted here before it joins m_frames or an area.
    if (!frame->OnCreateClient(document, [&makeView, document](QWidget *parent) {
            return makeView(document, parent);
        })) {
        delete frame;
        return nullptr;
    }
    // The frame deletes itself when closed, and its entry in m_frames then turns null until the
    // next CreateFrame prunes it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    std::erase_if(m_frames, [](const QPointer<QBX_ChildFrame> &made) { return !made; });
    m_frames.emplace_back(frame);
    if (area) {
        area->addSubWindow(frame);
        // A new window takes most of the area, as windows of a multi-document frame do.
        const QSize size = area->viewport()->size();
        if (!size.isEmpty())
            frame->resize(size.width() * 3 / 4, size.height() * 3 / 4);
    }
    if (show)
        frame->show();
    return frame;
}

std::vector<QBX_Doc *> CDocTemplate::GetDocuments() const
{
    std::vector<QBX_Doc *> documents;
    for (const QPointer<QBX_Doc> &document : m_documents)
        if (document && !document->IsClosing())
            documents.push_back(document.data());
    return documents;
}

bool CDocTemplate::OwnsDocument(const QBX_Doc *document) const
{
    if (!document)
        return false;
    for (const QPointer<QBX_Doc> &owned : m_documents)
        if (owned.data() == document)
            return true;
    return false;
}

bool CDocTemplate::OwnsFrame(const QWidget *frame) const
{
    return frame
        && std::any_of(
               m_frames.begin(), m_frames.end(),
               [frame](const QPointer<QBX_ChildFrame> &made) { return made.data() == frame; });
}
