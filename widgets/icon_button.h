// Owner-drawn push buttons of the program's dialogs, panels and print previews.
// CIconButton: an icon or bitmap beside the text, a flat look by default, its own tool tip;
// SubclassDialogButtons dresses every push button of a dialog. CHoverButton: a flat toggle button
// with a 16 x 16 icon that lights up under the mouse and stays pushed in while checked.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <vector>

class CIconButton : public QPushButton
{
    Q_OBJECT
public:
    enum Align : int { kAlignCentre = 0, kAlignLeft = 3 };

    explicit CIconButton(QWidget *parent = nullptr);
    explicit CIconButton(const QString &text, QWidget *parent = nullptr);
    ~CIconButton() override;

    // 1 (and no picture kept) for an empty icon, else 0.
    int SetIconHandle(const QIcon &icon, QSize size = QSize(16, 16));
    // The picture is the bitmap with the transparent colour's pixels let through; 1 for an empty
    // bitmap (no picture kept), else 0.
    int SetBitmaps(const QImage &bitmap, QRgb transparentColour);
    int SetFlat(bool flat, bool repaint = true);
    bool IsFlatLook() const { return m_flatLook; }
    // Values above 3 are refused with 4.
    int SetAlign(int alignment, bool repaint = true);
    int GetAlign() const { return m_alignment; }
    void SetTooltipText(const QString &text, bool activate = true);
    void SetShowText(bool show)
    {
        m_showText = show;
        update();
    }
    void SetBorder(bool border)
    {
        m_border = border;
        update();
    }
    bool HasPicture() const { return !m_picture.isNull(); }
    QSize GetPictureSize() const { return m_pictureSize; }

    // A toolbar command's image and status text, as the program's toolbars give them; false
    // when the command is not on the toolbar.
    using ToolbarLookup
        = std::function<bool(int toolbarId, int commandId, QIcon &icon, QString &commandText)>;
    static void SetToolbarLookup(ToolbarLookup lookup);
    // Gives the button the command's image and its text as tip (with firstLineOnly, the text
    // before the first "\n"); changes nothing for a command that is not on the toolbar.
    static bool SetIconFromToolbar(CIconButton &button, int toolbarId, int commandId,
                                   bool firstLineOnly);

    // Turns every push button of the dialog (objectName = its id) into an icon button, except the
    // listed ids (a list starting with -1 excludes nothing). Check boxes and radio buttons are
    // never taken. The new button takes the old one's place, text, icon, id and state; the old
    // one stays hidden and still emits clicked, so existing connections keep working.
    bool SubclassDialogButtons(QWidget *dialog, std::initializer_list<int> excludedIds = {-1});
    CIconButton *GetButtonForId(int controlId) const;

    // The rectangles of the layout, for the item rectangle given: picture and text block.
    void Layout(const QRect &item, bool pressed, QRect &picture, QRect &text) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawPicture(QPainter &painter, const QRect &rect) const;

    bool m_greyDisabledBitmap = true;
    bool m_flatLook = true;
    int m_alignment = kAlignCentre;
    bool m_border = true;
    bool m_showText = true;
    std::vector<CIconButton *> m_ownedButtons;
    std::vector<int> m_ownedIds;
    QPixmap m_picture; // icon or masked bitmap
    QIcon m_icon;
    QSize m_pictureSize;
};

class CHoverButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CHoverButton(QWidget *parent = nullptr);

    void SetIconImage(const QIcon &icon)
    {
        m_icon = icon;
        update();
    }
    void SetDrawOptions(bool showText, bool dimUncheckedText);
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    void SetAlwaysFramed(bool framed)
    {
        m_alwaysFramed = framed;
        update();
    }
    bool IsHovered() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QIcon m_icon;
    bool m_alwaysFramed = false;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checked = false;
    bool m_showText = false;
    bool m_dimUncheckedText = false;
};
