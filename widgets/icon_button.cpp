/*
 * Paints two kinds of push button itself instead of leaving them to the style. CIconButton keeps a
 * picture, taken from an icon or from a bitmap with one colour made transparent. Layout splits the
 * face into picture and text rectangles, and paintEvent draws the frame, edges, picture and text
 * into them. SubclassDialogButtons replaces a dialog's id-named push buttons with new CIconButtons
 * that it owns; each old button stays hidden and is tied to its replacement through a clicked
 * connection and this object's event filter. CHoverButton handles the left mouse button itself to
 * toggle its checked state, and paints hover, pushed and checked looks.
 */
#include "icon_button.h"

#include <QBitmap>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// One lookup shared by every button; it stays empty until SetToolbarLookup is called, and while it
// is empty SetIconFromToolbar returns false.
CIconButton::ToolbarLookup &toolbarLookup()
{
    static CIconButton::ToolbarLookup lookup;
    return lookup;
}

// A one-pixel 3-D rectangle: top-left in one colour, bottom-right in the other.
void draw3dRect(QPainter &painter, const QRect &rect, const QColor &topLeft,
                const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void drawFrame(QPainter &painter, const QRect &rect, const QColor &colour)
{
    draw3dRect(painter, rect, colour, colour);
}

} // namespace

CIconButton::CIconButton(QWidget *parent)
    : QPushButton(parent)
{
}

CIconButton::CIconButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

CIconButton::~CIconButton()
{
    // Deletes the buttons made by SubclassDialogButtons, newest first.
    for (auto it = m_ownedButtons.rbegin(); it != m_ownedButtons.rend(); ++it)
        delete *it;
}

int CIconButton::SetIconHandle(const QIcon &icon, QSize size)
{
    m_picture = QPixmap();
    m_icon = QIcon();
    m_pictureSize = QSize();
    // The old picture is dropped first, so a null icon leaves the button with no picture and
    // returns 1.
    if (icon.isNull()) {
        update();
        return 1;
    }
    m_icon = icon;
    m_pictureSize = size;
    m_picture = icon.pixmap(size);
    // The QPushButton icon is set as well as the private picture, although paintEvent draws only
    // the private one.
    setIcon(icon); // the size hint makes room for it
    setIconSize(size);
    update();
    return 0;
}

int CIconButton::SetBitmaps(const QImage &bitmap, QRgb transparentColour)
{
    m_picture = QPixmap();
    m_icon = QIcon();
    m_pictureSize = QSize();
    if (bitmap.isNull()) {
        update();
        return 1;
    }
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The key is made opaque and each pixel is compared with its alpha forced to opaque, so the
    // alpha bits play no part in the match; matching pixels become fully transparent.
    const QRgb key = transparentColour | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    m_picture = QPixmap::fromImage(masked);
    m_icon = QIcon(m_picture);
    m_pictureSize = masked.size();
    update();
    return 0;
}

int CIconButton::SetFlat(bool flat, bool repaint)
{
    m_flatLook = flat;
    if (repaint)
        update();
    return 0;
}

int CIconButton::SetAlign(int alignment, bool repaint)
{
    // A value outside 0..3 returns 4 and keeps the current alignment; Layout treats only
    // kAlignLeft (3) differently and centres everything else.
    if (alignment < 0 || alignment > 3)
        return 4;
    m_alignment = alignment;
    if (repaint)
        update();
    return 0;
}

void CIconButton::SetTooltipText(const QString &text, bool activate)
{
    setToolTip(activate ? text : QString());
}

void CIconButton::SetToolbarLookup(ToolbarLookup lookup)
{
    toolbarLookup() = std::move(lookup);
}

bool CIconButton::SetIconFromToolbar(CIconButton &button, int toolbarId, int commandId,
                                     bool firstLineOnly)
{
    QIcon icon;
    QString text;
    // The lookup fills the icon and the command text; without a lookup, or when it returns false,
    // the button is left unchanged.
    if (!toolbarLookup() || !toolbarLookup()(toolbarId, commandId, icon, text))
        return false;
    button.SetIconHandle(icon);
    const qsizetype newline = text.indexOf('\n');
    // With firstLineOnly, "Copy\nCopies the selection" gives the tip "Copy"; text without a
    // newline is used whole.
    button.SetTooltipText(firstLineOnly && newline >= 0 ? text.left(newline) : text, true);
    return true;
}

bool CIconButton::SubclassDialogButtons(QWidget *dialog, std::initializer_list<int> excludedIds)
{
    if (!dialog)
        return false;
    std::vector<int> excluded(excludedIds);
    // A list whose first id is -1 excludes nothing, which makes the default {-1} take every
    // button.
    if (!excluded.empty() && excluded.front() == -1)
        excluded.clear();
    bool allAttached = true;
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *old : buttons) {
        bool isId = false;
        const int id = old->objectName().toInt(&isId);
        // findChildren also searches nested widgets. Names that are not integers, buttons already
        // converted and checkable buttons are skipped.
        if (!isId || qobject_cast<CIconButton *>(old) || old->isCheckable()
            || std::find(excluded.begin(), excluded.end(), id) != excluded.end())
            continue;
        // Ids and buttons are pushed in step, so GetButtonForId can pair them by index.
        m_ownedIds.push_back(id);
        auto *button = new CIconButton(old->text(), old->parentWidget());
        button->setObjectName(old->objectName());
        button->setIcon(old->icon());
        if (!old->icon().isNull())
            button->SetIconHandle(old->icon(), old->iconSize());
        button->setDefault(old->isDefault());
        button->setAutoDefault(old->autoDefault());
        button->setEnabled(old->isEnabled());
        button->setToolTip(old->toolTip());
        button->setSizePolicy(old->sizePolicy());
        // The geometry covers a parent without a layout; with a layout, replaceWidget puts the new
        // button into the old one's slot.
        button->setGeometry(old->geometry());
        QLayout *layout = old->parentWidget() ? old->parentWidget()->layout() : nullptr;
        QLayoutItem *replaced = nullptr;
        if (layout)
            replaced = layout->replaceWidget(old, button, Qt::FindChildrenRecursively);
        // replaceWidget hands back the old layout item, which the caller must delete; a null item
        // makes this a no-op.
        delete replaced;
        button->setVisible(!old->isHidden());
        // Clearing the name leaves the id only on the new button, so searches by object name find
        // the replacement.
        old->setObjectName(QString());
        // The flag tells eventFilter that this hide is the code's own, so it does not hide the new
        // button as well.
        old->setProperty("iconButtonHiding", true);
        old->hide();
        old->setProperty("iconButtonHiding", false);
        // The old button keeps its connections: it emits clicked whenever the new one does, and
        // changes made through it (enabling, showing, text) reach the new one.
        connect(button, &QAbstractButton::clicked, old, &QAbstractButton::clicked);
        // eventFilter finds the replacement through this property.
        old->setProperty("iconButtonReplacement", QVariant::fromValue<QObject *>(button));
        // This object, not the new button, watches the old button, so the mirroring stops when
        // this object is destroyed.
        old->installEventFilter(this);
        m_ownedButtons.push_back(button);
    }
    // Nothing sets allAttached to false, so the result is true whenever a dialog is given.
    return allAttached;
}

bool CIconButton::eventFilter(QObject *watched, QEvent *event)
{
    auto *old = qobject_cast<QPushButton *>(watched);
    auto *button = old
        ? qobject_cast<CIconButton *>(old->property("iconButtonReplacement").value<QObject *>())
        : nullptr;
    if (button) {
        switch (event->type()) {
        case QEvent::EnabledChange:
            button->setEnabled(old->isEnabled());
            break;
        // Code that shows the old button shows the new one instead and hides the old one again
        // under the flag.
        case QEvent::ShowToParent:
            old->setProperty("iconButtonHiding", true);
            old->hide();
            old->setProperty("iconButtonHiding", false);
            button->show();
            break;
        case QEvent::HideToParent:
            // A hide requested by other code hides the replacement too; the flagged hides made
            // here do not.
            if (!old->property("iconButtonHiding").toBool())
                button->hide();
            break;
        default:
            break;
        }
    }
    // Events are only observed, never consumed: the base filter decides.
    return QPushButton::eventFilter(watched, event);
}

CIconButton *CIconButton::GetButtonForId(int controlId) const
{
    // Linear search over the paired lists; nullptr for an id this object did not convert.
    for (size_t i = 0; i < m_ownedIds.size() && i < m_ownedButtons.size(); ++i)
        if (m_ownedIds[i] == controlId)
            return m_ownedButtons[i];
    return nullptr;
}

void CIconButton::Layout(const QRect &item, bool pressed, QRect &picture, QRect &text) const
{
    const bool hasText = m_showText && !this->text().isEmpty();
    const QSize size = HasPicture() ? m_pictureSize : QSize(0, 0);
    text = item;
    // Without text the picture is centred. Item 100 x 24 with a 16 x 16 picture and text: the
    // picture sits at x 3, y 4, and the text area starts at x 19.
    int x = item.left() + (item.width() - size.width()) / 2;
    if (HasPicture() && hasText) {
        x = item.left() + 3;
        text.setLeft(text.left() + size.width() + 3);
    }
    const int y = item.top() + (item.height() - size.height()) / 2;
    picture = QRect(QPoint(x, y), size);
    // Only non-checkable buttons shift one pixel down and right while pressed.
    const bool movesWhenPressed = pressed && !isCheckable();
    if (movesWhenPressed) {
        picture.translate(1, 1);
        text.translate(1, 1);
    }
    if (!hasText) {
        text = QRect();
        return;
    }
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic
        | (m_alignment == kAlignLeft ? Qt::AlignLeft : Qt::AlignHCenter);
    // The text is measured word-wrapped within the text area, then the block is centred vertically
    // and either centred or set 4 pixels in from the left.
    const QRect measured = fontMetrics().boundingRect(text, flags, this->text());
    QRect block(0, 0, measured.width(), measured.height());
    block.moveTop(text.top() + (text.height() - block.height()) / 2);
    block.moveLeft(m_alignment == kAlignLeft ? text.left() + 4
                                             : text.left() + (text.width() - block.width()) / 2);
    text = block;
}

void CIconButton::DrawPicture(QPainter &painter, const QRect &rect) const
{
    if (!HasPicture())
        return;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // A disabled icon is drawn in its greyed Disabled mode; a button with no icon draws its stored
    // pixmap as it is.
    if (!m_icon.isNull() && (isEnabled() || m_greyDisabledBitmap))
        m_icon.paint(&painter, rect, Qt::AlignCenter, mode);
    else
        painter.drawPixmap(rect.topLeft(), m_picture);
}

void CIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    // A checkable button looks pressed while checked as well as while held down.
    const bool pressed = isCheckable() ? (isDown() || isChecked()) : isDown();
    const bool focused = hasFocus();
    // The rectangle is inclusive for line drawing; each frame drawn shrinks it by one pixel before
    // the next.
    QRect rect = this->rect().adjusted(0, 0, -1, -1);

    if (!m_flatLook) {
        if (focused || isDefault()) {
            drawFrame(painter, rect, Qt::black);
            rect.adjust(1, 1, -1, -1);
        }
    } else if (isDefault() && !focused) {
        draw3dRect(painter, rect, pal.color(QPalette::Button), pal.color(QPalette::Highlight));
        rect.adjust(1, 1, -1, -1);
    } else if (focused) {
        drawFrame(painter, rect, Qt::black);
        rect.adjust(1, 1, -1, -1);
    }
    // fillRect takes width and height, so the inclusive rectangle is grown by one pixel to reach
    // the last row and column.
    painter.fillRect(rect.adjusted(0, 0, 1, 1), pal.color(QPalette::Button));

    // Non-flat buttons get a dark frame when pressed or a double raised edge otherwise; flat
    // buttons get a thin sunken or raised edge only with the border on.
    if (pressed && !m_flatLook) {
        drawFrame(painter, rect, pal.color(QPalette::Dark));
    } else if (pressed && m_border) {
        draw3dRect(painter, rect, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    } else if (!pressed && !m_flatLook) {
        draw3dRect(painter, rect, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        draw3dRect(painter, rect.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight),
                   pal.color(QPalette::Dark));
    } else if (!pressed && m_border) {
        draw3dRect(painter, rect, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }

    QRect pictureRect, textRect;
    // Layout gets the whole widget rectangle, not the inset one, so frames do not move the picture
    // or text.
    Layout(this->rect(), pressed, pictureRect, textRect);
    DrawPicture(painter, pictureRect);
    if (!textRect.isNull()) {
        // "&" marks the mnemonic, as on every push button: underlined (or hidden, as the style
        // asks), never shown.
        int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
            flags |= Qt::TextHideMnemonic;
        if (isEnabled()) {
            painter.setPen(pal.color(QPalette::ButtonText));
            painter.drawText(textRect, flags, text());
        } else {
            // Disabled text is embossed: a light copy one pixel down and right, with the dark text
            // drawn over it.
            painter.setPen(pal.color(QPalette::Light));
            painter.drawText(textRect.translated(1, 1), flags, text());
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawText(textRect, flags, text());
        }
    }
    if (!m_flatLook && focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = this->rect().adjusted(3, 3, -3, -3);
        // The style's focus rectangle is inset 3 pixels and drawn only on non-flat buttons; flat
        // ones show focus through the black frame above.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// --- CHoverButton

CHoverButton::CHoverButton(QWidget *parent)
    : QPushButton(parent)
{
    // Tracking sends move events even with no button held, so mouseMoveEvent keeps the hover state
    // current.
    setMouseTracking(true);
}

void CHoverButton::SetDrawOptions(bool showText, bool dimUncheckedText)
{
    m_showText = showText;
    m_dimUncheckedText = dimUncheckedText;
    update();
}

void CHoverButton::SetChecked(bool checked)
{
    m_checked = checked;
    // repaint draws at once rather than queueing as update does.
    repaint();
}

void CHoverButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void CHoverButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void CHoverButton::mousePressEvent(QMouseEvent *event)
{
    // A left press is kept from QPushButton, so its own pressed and clicked handling does not run
    // for the left button; other buttons go to the base class.
    if (event->button() != Qt::LeftButton)
        return QPushButton::mousePressEvent(event);
    m_pressed = true;
    update();
}

void CHoverButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // While the left button is held the widget keeps getting moves outside itself, so pressedOver
    // drops as the mouse leaves and the pushed look goes with it.
    if (inside != m_hover) {
        m_hover = inside;
        update();
    }
}

void CHoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QPushButton::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Releasing outside the button only ends the press; the checked state toggles and clicked
    // carries the new state only for a release inside.
    if (rect().contains(event->position().toPoint())) {
        SetChecked(!m_checked);
        Q_EMIT clicked(m_checked);
    }
}

void CHoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const QRect rect = this->rect().adjusted(0, 0, -1, -1);
    const bool pressedOver = m_pressed && m_hover;
    if (pressedOver) {
        painter.fillRect(this->rect(), pal.color(QPalette::Light));
    } else if (m_checked) {
        painter.fillRect(this->rect(), pal.color(QPalette::Button));
        // A checked button gets the button colour with a dense light dither pattern over it.
        painter.fillRect(this->rect(), QBrush(pal.color(QPalette::Light), Qt::Dense4Pattern));
    } else {
        painter.fillRect(this->rect(), pal.color(QPalette::Button));
    }
    // Sunken edges while checked or held over it; raised edges while hovered without a press, or
    // always with SetAlwaysFramed.
    if (m_checked || pressedOver)
        draw3dRect(painter, rect, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    else if ((m_hover && !m_pressed) || m_alwaysFramed)
        draw3dRect(painter, rect, pal.color(QPalette::Light), pal.color(QPalette::Dark));

    // The 16 x 16 icon sits 4 pixels from the left when there is text, else centred, and moves one
    // pixel down and right while pushed in.
    int x = m_showText ? 4 : (width() - 16) / 2;
    int y = (height() - 16) / 2;
    if (m_checked || pressedOver) {
        ++x;
        ++y;
    }
    m_icon.paint(&painter, QRect(x, y, 16, 16), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!m_showText)
        return;
    QColor colour = pal.color(QPalette::ButtonText);
    // The first matching case wins: disabled, then hovered, then dimmed while unchecked.
    if (!isEnabled())
        colour = pal.color(QPalette::Disabled, QPalette::WindowText);
    else if (m_hover)
        colour = pal.color(QPalette::Highlight);
    else if (m_dimUncheckedText && !m_checked)
        colour = pal.color(QPalette::Dark);
    painter.setPen(colour);
    // Width 120 with x 4 gives text from 24 over 94 pixels, elided on the right; the width never
    // goes below 0.
    const QRect textRect(x + 20, 0, std::max(0, width() - 2 - (x + 20)), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}
