#include "child_frame.h"

#include "framework/app/app.h"
#include "framework/app/doc.h"
#include "framework/view/view.h"

#include <QTabWidget>

QBX_ChildFrame::QBX_ChildFrame(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates previous, Qt::WindowStates now) {
                const bool wasActive = previous.testFlag(Qt::WindowActive);
                const bool isActive = now.testFlag(Qt::WindowActive);
                if (wasActive != isActive)
                    OnMDIActivate(isActive);
            });
}

QBX_ChildFrame::~QBX_ChildFrame() = default;

bool QBX_ChildFrame::OnCreateClient(QBX_Doc *document, const ViewFactory &makeView)
{
    if (!makeView)
        return false;
    const QString caption = document ? document->GetTabCaption() : QString();
    if (caption.isEmpty()) {
        m_view = makeView(this);
        if (!m_view)
            return false;
        setWidget(m_view);
    } else {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QString::number(kFirstPaneId));
        m_view = makeView(m_tabs);
        if (!m_view) {
            delete m_tabs;
            m_tabs = nullptr;
            return false;
        }
        m_tabs->addTab(m_view, caption);
        m_tabs->setCurrentIndex(0);
        setWidget(m_tabs);
    }
    if (document) {
        setWindowTitle(document->GetTitle());
        connect(document, &QBX_Doc::TitleChanged, this, &QWidget::setWindowTitle);
    }
    return true;
}

void QBX_ChildFrame::OnMDIActivate(bool active)
{
    Q_UNUSED(active);
    QBX_App::InvalidateMainWindow();
}
