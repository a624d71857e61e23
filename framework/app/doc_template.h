// One kind of document window of the program: how its document, child frame and view are made,
// its shared menu and its file-type strings. The application keeps one per window kind and opens
// every model file through the first (the results window).
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QBX_ChildFrame;
class QBX_Doc;
class QBX_View;
class QMdiArea;
class QWidget;

class CDocTemplate
{
public:
    using DocumentFactory = std::function<QBX_Doc *()>;
    using FrameFactory = std::function<QBX_ChildFrame *()>;
    using ViewFactory = std::function<QBX_View *(QBX_Doc *document, QWidget *parent)>;

    // Indices of GetDocString, in the order of the template text's '\n'-separated fields.
    enum DocStringIndex : int {
        kWindowTitle = 0,
        kDocName,
        kFileNewName,
        kFilterName,
        kFilterExt,
        kRegFileTypeId,
        kRegFileTypeName,
    };

    CDocTemplate(int resourceId, const QString &templateText, DocumentFactory makeDocument,
                 FrameFactory makeFrame, ViewFactory makeView);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate &) = delete;
    CDocTemplate &operator=(const CDocTemplate &) = delete;

    int GetResourceId() const { return m_resourceId; }
    QString GetDocString(int index) const;

    void SetDocumentFactory(DocumentFactory factory) { m_makeDocument = std::move(factory); }
    void SetFrameFactory(FrameFactory factory) { m_makeFrame = std::move(factory); }
    void SetViewFactory(ViewFactory factory) { m_makeView = std::move(factory); }

    void SetSharedMenu(std::unique_ptr<QMenu> menu) { m_menu = std::move(menu); }
    QMenu *GetSharedMenu() const { return m_menu.get(); }

    // A new document of this kind, remembered by the template; null when none could be made.
    QBX_Doc *CreateDocument();
    // A child frame showing a new view of the document, added to the area and shown (left
    // hidden when the caller shows it after the view's initial update); null when no frame or
    // view could be made.
    QBX_ChildFrame *CreateFrame(QBX_Doc *document, QMdiArea *area, bool show = true);
    // The template's documents that are alive and not closing, oldest first.
    std::vector<QBX_Doc *> GetDocuments() const;
    bool OwnsDocument(const QBX_Doc *document) const;
    // Whether the frame is one this template made (so that it shows this template's menu; a
    // document's windows can come from several templates: the results window and its charts).
    bool OwnsFrame(const QWidget *frame) const;

private:
    int m_resourceId;
    QStringList m_strings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<QMenu> m_menu;
    std::vector<QPointer<QBX_Doc>> m_documents;
    std::vector<QPointer<QBX_ChildFrame>> m_frames;
};
