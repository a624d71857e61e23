/*
 * Keeps the prompt line's state (control ids, coordinate mode, the edit's minimum width, the last
 * rejected text) and reaches widgets only through the QBX_PromptLineControls pointer. Each call
 * first checks that pointer and the id, and otherwise does nothing or returns empty or false.
 * ParseTypedPoint hands the edit text to the free ParseCoordinateInput and remembers text it could
 * not read; after the Enter, ReportRejectedInput turns that into a prompt message if the text is
 * still in the field.
 */
#include "framework/view/prompt_line_logic.h"

#include <QByteArray>

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsNumberChar(QChar c)
{
    // '+' and 'e' are not number characters, so they act as separators: "1e5" reads as the two
    // numbers 1 and 5.
    return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
}

// The whole text as one decimal number, locale-independent; trailing white space allowed.
bool ReadWholeNumber(const QString &text, double &value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // The fixed format takes no exponent and the parse must use every byte, so "3-2" or "1.2.3"
    // fails, as does a value too large for a double.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    return error == std::errc() && end == last && std::isfinite(value);
}

} // namespace

bool ParseCoordinateInput(const QString &input, QPointF &point, int mode, QPointF reference)
{
    if (input.isEmpty())
        return false;
    QString text = input;
    // '<' is tested after '@', so "@10<90" ends in polar mode; each marker becomes a space and so
    // a separator.
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0) {
        text[at] = u' ';
        mode = QBX_CoordinateMode::Relative;
    }
    const qsizetype angle = text.indexOf(u'<');
    if (angle >= 0) {
        text[angle] = u' ';
        mode = QBX_CoordinateMode::Polar;
    }
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;

    const qsizetype n = text.size();
    while (i < n && !IsNumberChar(text[i]))
        ++i;
    const qsizetype firstStart = i;
    while (i < n && IsNumberChar(text[i]))
        ++i;
    const qsizetype firstEnd = i;
    while (i < n && !IsNumberChar(text[i]))
        ++i;
    // Fails when no number starts the text or nothing follows the first number's separator: "5"
    // alone gives false.
    if (firstStart == firstEnd || i == n)
        return false;

    double a = 0;
    double b = 0;
    // The second number is the whole rest, so "3,4,5" or "3,4y" fails.
    if (!ReadWholeNumber(text.mid(firstStart, firstEnd - firstStart), a)
        || !ReadWholeNumber(text.mid(i), b))
        return false;

    // DBL_MAX marks a missing reference; "@3,4" then reads as (3,4).
    if (reference.x() == DBL_MAX || reference.y() == DBL_MAX)
        mode = QBX_CoordinateMode::Absolute;
    QPointF read;
    // Polar takes a as the distance and b as the angle: from (1,1), "@2<90" gives about (1,3). A
    // stored mode outside 0 to 2 fails unless a marker overrode it.
    switch (mode) {
    case QBX_CoordinateMode::Absolute:
        read = QPointF(a, b);
        break;
    case QBX_CoordinateMode::Relative:
        read = QPointF(reference.x() + a, reference.y() + b);
        break;
    case QBX_CoordinateMode::Polar:
        read = QPointF(reference.x() + a * std::cos(b * kRadiansPerDegree),
                       reference.y() + a * std::sin(b * kRadiansPerDegree));
        break;
    default:
        return false;
    }
    // Two huge numbers added up run over the largest double: no point to draw to.
    if (!std::isfinite(read.x()) || !std::isfinite(read.y()))
        return false;
    point = read;
    return true;
}

QBX_PromptLineLogic::QBX_PromptLineLogic(QBX_PromptLineControls *controls)
    : m_controls(controls)
{
}

bool QBX_PromptLineLogic::HasControl(int id) const
{
    return m_controls && id != -1 && m_controls->HasControl(id);
}

void QBX_PromptLineLogic::SetControlIds(int editId, int promptId, int modeMenuId, int modeButtonId)
{
    m_editId = editId;
    m_promptId = promptId;
    m_modeMenuId = modeMenuId;
    m_modeButtonId = modeButtonId;
    if (HasModeButton())
        SetMode(m_mode);
}

bool QBX_PromptLineLogic::HasModeButton() const
{
    return m_modeMenuId != -1 && HasControl(m_modeButtonId);
}

void QBX_PromptLineLogic::SetMode(int mode)
{
    // The mode is stored before the range check, so GetMode returns any value given.
    m_mode = mode;
    if (mode < QBX_CoordinateMode::Absolute || mode > QBX_CoordinateMode::Polar)
        return;
    if (HasModeButton())
        m_controls->ShowMode(m_modeButtonId, mode);
}

void QBX_PromptLineLogic::SetPromptText(const QString &text)
{
    if (HasControl(m_promptId))
        m_controls->SetControlText(m_promptId, text);
}

QString QBX_PromptLineLogic::GetPromptText() const
{
    return HasControl(m_promptId) ? m_controls->GetControlText(m_promptId) : QString();
}

QString QBX_PromptLineLogic::GetInputText() const
{
    return HasControl(m_editId) ? m_controls->GetControlText(m_editId) : QString();
}

bool QBX_PromptLineLogic::HasInputFocus() const
{
    return HasControl(m_editId) && m_controls->ControlHasFocus(m_editId);
}

void QBX_PromptLineLogic::FocusInput()
{
    if (HasControl(m_editId))
        m_controls->FocusControl(m_editId);
}

void QBX_PromptLineLogic::ClearInput()
{
    m_rejectedInput.clear();
    if (HasControl(m_editId))
        m_controls->SetControlText(m_editId, QString());
}

bool QBX_PromptLineLogic::MatchInput(const QString &word)
{
    if (!HasControl(m_editId))
        return false;
    const QString text = GetInputText().trimmed();
    // Only the text is lowered: "U" matches "u", but a word with capitals matches only exactly.
    if (text != word && text.toLower() != word)
        return false;
    ClearInput();
    return true;
}

bool QBX_PromptLineLogic::ParseTypedPoint(QPointF &point, QPointF reference)
{
    if (!HasControl(m_editId))
        return false;
    const QString text = GetInputText();
    if (!ParseCoordinateInput(text, point, m_mode, reference)) {
        m_rejectedInput = text;
        return false;
    }
    ClearInput();
    return true;
}

void QBX_PromptLineLogic::ReportRejectedInput()
{
    // Cleared first, so a rejection is reported once; a command that consumed the text went
    // through ClearInput and left nothing to report.
    const QString rejected = m_rejectedInput;
    m_rejectedInput.clear();
    if (rejected.isEmpty() || rejected != GetInputText())
        return;
    SetPromptText(RejectedInputMessage(rejected));
}

QString QBX_PromptLineLogic::RejectedInputMessage(const QString &text)
{
    return QStringLiteral("Cannot read \"") + text.trimmed()
        + QStringLiteral("\" as a point: type x,y or @dx,dy or @distance<angle");
}

QBX_PromptLineGeometry QBX_PromptLineLogic::Layout(const QBX_PromptLineGeometry &current)
{
    QBX_PromptLineGeometry g = current;
    // The first call fixes the minimum edit width.
    if (m_editWidth < 0)
        m_editWidth = g.edit.width();

    // Right edges are exclusive here: x + width.
    const int barRight = g.bar.x() + g.bar.width();
    // Example: a bar from x 0 with width 800 and a 200-wide edit puts the edit at 582.
    g.edit.moveLeft(barRight - kEditInset - g.edit.width());
    if (g.pane.width() >= 1) {
        int left = g.pane.x();
        const int right = g.pane.x() + g.pane.width();
        // A pane narrower than the minimum widens leftward: pane x 500 width 120 gives left 420,
        // width 200.
        if (right - left < m_editWidth)
            left = right - m_editWidth;
        g.edit.setLeft(left);
        g.edit.setWidth(right - left);
    }
    // Only x positions change; with the edit at 582, a 400-wide prompt goes to 152 and a 22-wide
    // button to 556.
    g.prompt.moveLeft(g.edit.x() - kPromptGap - g.prompt.width());
    if (!g.button.isNull())
        g.button.moveLeft(g.edit.x() - kButtonGap - g.button.width());
    return g;
}
