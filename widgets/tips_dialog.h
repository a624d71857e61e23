// The base of nearly every dialog of the program: tool tips for its controls with texts the
// dialog gives in code (several lines separated by "\n"; tips also work for static texts, for the
// caption line of group boxes, for disabled controls and for free rectangles of the window), and
// context help (the title-bar help button and F1 show the topic of the dialog itself).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class CTipsHelper : public QObject
{
public:
    // What a tip is attached to.
    enum Kind : int { kWindowTool = 0, kStaticText = 1, kGroupBox = 2, kFreeRect = 3 };

    struct TipRecord
    {
        int kind = kWindowTool;
        QPointer<QWidget> window; // the control; for free rectangles the owner
        QString text;
        int toolId = 0; // 0 for window tools, else unique among the records
        QRect rect; // free rectangles, in the owner's coordinates
    };

    static constexpr int kInitialDelayMs = 250;
    static constexpr int kAutoPopDelayMs = 10000;
    static constexpr int kHelpContextBase = 0x20000;

    explicit CTipsHelper(QWidget *owner);
    ~CTipsHelper() override;

    // Starts the tips (the dialog calls it when it is set up) and lets AddCustomTips register.
    void CreateTips();
    bool AreTipsCreated() const { return m_created; }
    virtual void AddCustomTips() { }

    // The tip of the owner's child whose objectName is the id; false when there is none.
    bool SetControlTip(int controlId, const QString &text);
    bool SetControlTips(const QString &text, std::initializer_list<int> controlIds);
    bool AddControlTip(QWidget *control, const QString &text);
    // Adds (or, with an empty text, only removes) the tip of an exact rectangle of the owner.
    bool AddRectTip(const QRect &rect, const QString &text);
    void RemoveAllTips();

    // The tip shown for a point of a widget (the owner or a registered control); empty for none.
    QString TipTextAt(QWidget *widget, const QPoint &pos) const;
    const std::vector<TipRecord> &GetRecords() const { return m_records; }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int NextFreeToolId() const;

    // Context help: true when handled. The help request counts as handled whether or not the
    // owner asks for context help; only an owner with the context-help button shows the topic.
    bool OnHelpRequest(int helpId);
    void ShowHelp(int helpId);

    // The process-wide switch and the application's help routine (given the context id).
    static void SetUseHtmlHelp(bool use);
    static bool GetUseHtmlHelp();
    using HelpRoutine = std::function<void(int context)>;
    static void SetHelpRoutine(HelpRoutine routine);
    // The application's answer to "has this help id a page?": a dialog whose id has one shows
    // the help button and opens the page on F1.
    using HelpTopicTest = std::function<bool(int helpId)>;
    static void SetHelpTopicTest(HelpTopicTest test);
    static bool HasHelpTopic(int helpId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int KindOf(const QWidget *control);
    QRect GroupCaptionRect(const QWidget *box) const;

    QWidget *m_owner;
    std::vector<TipRecord> m_records;
    bool m_enabled = true;
    bool m_created = false;
};

class CTipsDialog : public QDialog
{
    Q_OBJECT
public:
    // The template id is the dialog's help id and its objectName.
    explicit CTipsDialog(int templateId = 0, QWidget *parent = nullptr);
    ~CTipsDialog() override;

    CTipsHelper &Tips() { return *m_tips; }
    int GetHelpId() const { return m_helpId; }
    // A dialog that serves several purposes shows the page of the one it serves.
    void SetHelpId(int helpId);
    bool SetControlTip(int controlId, const QString &text)
    {
        return m_tips->SetControlTip(controlId, text);
    }

    // Derived dialogs call this first from their own set-up; after it tips can be registered.
    virtual bool OnInitDialog();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    // Registers tips as the tips start; the default registers none.
    virtual void AddCustomTips() { }

private:
    class Helper;
    int m_helpId;
    CTipsHelper *m_tips;
    bool m_initialised = false;
};

class CTipsPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit CTipsPropertyPage(int pageId, QWidget *parent = nullptr);
    ~CTipsPropertyPage() override;

    CTipsHelper &Tips() { return *m_tips; }
    int GetHelpId() const { return m_pageId; }
    virtual bool OnInitDialog();
    bool OnHelpRequest() { return m_tips->OnHelpRequest(m_pageId); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_pageId;
    CTipsHelper *m_tips;
    bool m_initialised = false;
};

// A dialog of pages: help requests go to the active page when it is a tips page.
class CTipsPropertySheet : public QDialog
{
    Q_OBJECT
public:
    explicit CTipsPropertySheet(const QString &caption, QWidget *parent = nullptr);

    void AddPage(QWidget *page, const QString &title);
    QTabWidget *Pages() const { return m_pages; }
    // True when the active page handled the request.
    bool OnHelpRequest();

protected:
    bool event(QEvent *event) override;

private:
    QTabWidget *m_pages;
};
