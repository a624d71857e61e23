/*
 * Runs the dialog that edits a text box's text, typed or built from a tree of ticked generated
 * items. The caller sets the text, document and tool before showing it. OnInitDialog loads the
 * text into the edit, fills the tree from the document, and selects static mode. Switching between
 * static and dynamic refills the tree, because the document writes different items for each.
 * Insert appends the ticked items to the edit; accept copies the edit back to m_text. Text inside
 * the edit uses line feeds, while m_text and the inserted pieces use CR LF, with the two helpers
 * converting between them.
 */
#include "dialogs/add_text_dlg.h"

#include "reports/info_viewer_report.h"
#include "widgets/icon_button.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The edit keeps line feeds; the tool's text separates its lines with CR LF.
QString toToolText(const QString &edit)
{
    QString text = edit;
    // CR LF is first reduced to LF so that it doesn't become CR CR LF: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(kLineEnd, QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), kLineEnd);
    return text;
}

QString toEditText(const QString &text)
{
    QString edit = text;
    edit.replace(kLineEnd, QStringLiteral("\n"));
    return edit;
}

} // namespace

// ---- CAutoTextTree

CAutoTextTree::CAutoTextTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemChanged, this, &CAutoTextTree::OnItemChanged);
}

// Returns the item's index in m_items, in insertion order, which later calls pass back as a
// parent. A parent index out of range, such as -1, makes a top-level item.
int CAutoTextTree::InsertItem(const QString &text, int parent, bool checked)
{
    QTreeWidgetItem *item = nullptr;
    if (parent >= 0 && parent < int(m_items.size()))
        item = new QTreeWidgetItem(m_items[std::size_t(parent)], QStringList(text));
    else
        item = new QTreeWidgetItem(this, QStringList(text));
    // Keeps OnItemChanged from running while the new item's flags and tick are set, so inserting
    // never spreads ticks.
    const QSignalBlocker quiet(this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_items.push_back(item);
    return int(m_items.size()) - 1;
}

void CAutoTextTree::EnsureVisible(int item)
{
    if (item >= 0 && item < int(m_items.size()))
        scrollToItem(m_items[std::size_t(item)]);
}

void CAutoTextTree::SetCheck(QTreeWidgetItem *item, bool checked)
{
    if (!item)
        return;
    // setCheckState emits itemChanged for each item; the flag makes OnItemChanged ignore those, so
    // the walk runs only once.
    m_settingChecks = true;
    // Depth first, children in order.
    std::vector<QTreeWidgetItem *> stack {item};
    while (!stack.empty()) {
        QTreeWidgetItem *current = stack.back();
        stack.pop_back();
        current->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        // Children are pushed last-first so that they are popped, and ticked, in their own order.
        for (int i = current->childCount() - 1; i >= 0; --i)
            stack.push_back(current->child(i));
    }
    m_settingChecks = false;
    viewport()->update();
}

// Clearing m_items too makes the indices from InsertItem start again at 0.
void CAutoTextTree::Reset()
{
    clear();
    m_items.clear();
}

// Reacts only to a tick change in column 0. The item already has its new state, and only its
// descendants follow it; its parent is left as it is.
void CAutoTextTree::OnItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_settingChecks || column != 0)
        return;
    SetCheck(item, item->checkState(0) == Qt::Checked);
}

// ---- CAddTextDlg

CAddTextDlg::CAddTextDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Add Text"));
    auto *textGroup = new QGroupBox(QStringLiteral("Text to add"), this);
    m_edit = new QPlainTextEdit(textGroup);
    m_edit->setObjectName(QString::number(kTextEdit));
    auto *textLayout = new QVBoxLayout(textGroup);
    textLayout->addWidget(m_edit);

    auto *autoGroup = new QGroupBox(QStringLiteral("Automatically Generated Text"), this);
    m_typeLabel = new QLabel(QStringLiteral("Type of Text:"), autoGroup);
    m_typeLabel->setObjectName(QString::number(kTextTypeLabel));
    // The type label and list stay hidden, with no type selected, until OnInitDialog shows them.
    m_typeLabel->hide();
    m_type = new QComboBox(autoGroup);
    m_type->setObjectName(QString::number(kTextType));
    m_type->addItem(QStringLiteral("Static Text"), int(kStaticText));
    m_type->addItem(QStringLiteral("Dynamic Text"), int(kDynamicText));
    m_type->setCurrentIndex(-1);
    m_type->hide();
    m_tree = new CAutoTextTree(autoGroup);
    m_tree->setObjectName(QString::number(kTree));
    auto *autoLayout = new QGridLayout(autoGroup);
    autoLayout->addWidget(m_typeLabel, 0, 0);
    autoLayout->addWidget(m_type, 0, 1);
    autoLayout->addWidget(m_tree, 1, 0, 1, 2);

    m_insert = new CIconButton(QStringLiteral("<<  Insert Auto-text"), this);
    m_insert->setObjectName(QString::number(kInsertButton));
    // With auto-default off on every visible button, Enter can only reach the hidden default
    // button.
    m_insert->setAutoDefault(false);
    m_ok = new CIconButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    // OK stays disabled until there is text.
    m_ok->setEnabled(false);
    m_ok->setAutoDefault(false);
    m_cancel = new CIconButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setAutoDefault(false);
    // Enter outside the edit presses this hidden default button, which does nothing.
    m_junk = new QPushButton(QStringLiteral("Junk button to grab enter"), this);
    m_junk->setObjectName(QString::number(kJunkButton));
    m_junk->setDefault(true);
    m_junk->hide();

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_insert);
    auto *layout = new QGridLayout(this);
    layout->addWidget(textGroup, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(autoGroup, 0, 2);

    connect(m_ok, &QPushButton::clicked, this, &CAddTextDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CAddTextDlg::reject);
    connect(m_insert, &QPushButton::clicked, this, &CAddTextDlg::OnInsertAutoText);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CAddTextDlg::OnTextChanged);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CAddTextDlg::OnTextTypeChanged);
}

bool CAddTextDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    {
        // Blocks textChanged so loading the initial text doesn't run OnTextChanged, which would
        // enable OK even for empty text.
        const QSignalBlocker quiet(m_edit);
        m_edit->setPlainText(toEditText(m_text));
    }
    RebuildTree();
    m_ok->setEnabled(!m_text.isEmpty());
    // Moving from index -1 emits currentIndexChanged, which runs OnTextTypeChanged and refills the
    // tree for static text.
    m_type->setCurrentIndex(kStaticText);
    m_type->show();
    m_typeLabel->show();
    const QString tip
        = QStringLiteral("STATIC text does not change once inserted\n(it acts exactly "
                         "like text you typed in)\n\n")
        + QStringLiteral("DYNAMIC text is updated to reflect the\ncontents of the current "
                         "document\n(dynamic text is marked by the angled brackets)\n\n")
        + QStringLiteral("You can use any combination of\nstatic, dynamic, and text you have "
                         "typed in");
    m_type->setToolTip(tip);
    m_typeLabel->setToolTip(tip);
    m_edit->setFocus();
    return true;
}

bool CAddTextDlg::IsDynamic() const
{
    // Relies on the list's indices matching TextType, since static was added first and dynamic
    // second.
    return m_type->currentIndex() == kDynamicText;
}

void CAddTextDlg::RebuildTree()
{
    m_tree->Reset();
    // Without a document the tree stays empty, and Insert adds nothing.
    if (!m_document)
        return;
    WriteAnalysisInformationTree(*m_document, *m_tree, IsDynamic());
}

void CAddTextDlg::AppendInsertion(QTreeWidgetItem *item, bool root, bool dynamic,
                                  QString &insertion) const
{
    // Ticked items add one line each, in tree order, parent before children. In dynamic mode
    // "Stage" gives "<<Stage>>" at the top level and "Stage: <<Stage>>" below it; in static mode
    // it gives "Stage". Unticked items add nothing, but their children are still visited.
    if (item->checkState(0) == Qt::Checked) {
        const QString text = item->text(0);
        if (root)
            insertion += dynamic ? QStringLiteral("<<") + text + QStringLiteral(">>") : text;
        else if (dynamic)
            insertion += text + QStringLiteral(": <<") + text + QStringLiteral(">>");
        else
            insertion += text;
        insertion += kLineEnd;
    }
    for (int i = 0; i < item->childCount(); ++i)
        AppendInsertion(item->child(i), false, dynamic, insertion);
}

void CAddTextDlg::OnInsertAutoText()
{
    const QString current = toToolText(m_edit->toPlainText());
    QString insertion;
    const bool dynamic = IsDynamic();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        AppendInsertion(m_tree->topLevelItem(i), true, dynamic, insertion);
    // Drops the line end after the last item, so the insertion ends at its text. The insertion is
    // joined straight onto the existing text with no separator: "Note" and "<<Model>>" give
    // "Note<<Model>>".
    if (insertion.endsWith(kLineEnd))
        insertion.chop(kLineEnd.size());
    m_edit->setPlainText(toEditText(current + insertion));
    m_ok->setEnabled(!current.isEmpty() || !insertion.isEmpty());
}

void CAddTextDlg::OnTextChanged()
{
    m_ok->setEnabled(true);
}

void CAddTextDlg::OnTextTypeChanged()
{
    RebuildTree();
}

void CAddTextDlg::accept()
{
    // Stores the text with CR LF line ends, the form GetText returns.
    m_text = toToolText(m_edit->toPlainText());
    CTipsDialog::accept();
}
