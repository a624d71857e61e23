/*
 * Fills a combo box with a results view's list of quantities, each with a drawn 16-pixel icon, and
 * passes the user's choice back to the view. FillFrom rebuilds the items only when the view's ids
 * or names differ from the current ones, then selects the view's current index; PassSelectionTo
 * sends the selected index to the view. Items that end a group carry kSeparatorRole, which the
 * delegate draws as a line under the item. A data id maps to an image number, and the image number
 * maps to a sign and a colour family.
 */
#include "shell/quantity_combo.h"

#include "framework/app/doc.h"
#include "framework/view/view.h"
#include "views/results_view_link.h"

#include <QPainter>
#include <QPixmap>

#include <map>

namespace {

// What a quantity's picture shows: a sign on a swatch of its family's colour.
struct QuantityPicture
{
    const char *sign;
    QRgb colour;
};

constexpr QRgb kStress = qRgb(40, 90, 200);
constexpr QRgb kEffective = qRgb(20, 140, 170);
constexpr QRgb kDisplacement = qRgb(30, 150, 60);
constexpr QRgb kStrength = qRgb(220, 110, 20);
constexpr QRgb kWater = qRgb(0, 150, 220);
constexpr QRgb kStrain = qRgb(140, 60, 170);
constexpr QRgb kOther = qRgb(110, 110, 110);

// The pictures by number; numbers without a quantity of their own show a plain swatch.
const std::map<int, QuantityPicture> &Pictures()
{
    // Image numbers 16, 19 and 23 have no entry, so GetImage draws them as a plain grey swatch
    // without a sign.
    static const std::map<int, QuantityPicture> pictures = {
        {0, {"\u03c3\u2081", kStress}},     {1, {"\u03c3\u2083", kStress}},
        {2, {"\u03c3z", kStress}},           {3, {"SF", kStrength}},
        {4, {"\u2194", kDisplacement}},      {5, {"\u2195", kDisplacement}},
        {6, {"u", kDisplacement}},           {7, {"UJ", kStrength}},
        {8, {"Y", kStrength}},               {9, {"f", kOther}},
        {10, {"\u03c3\u2081'", kEffective}}, {11, {"\u03c3\u2083'", kEffective}},
        {12, {"\u03c3z'", kEffective}},       {13, {"p", kWater}},
        {14, {"\u03b5v", kStrain}},           {15, {"\u03b3", kStrain}},
        {17, {"hp", kWater}},                {18, {"h", kWater}},
        {20, {"q\u2194", kWater}},           {21, {"q\u2195", kWater}},
        {22, {"q", kWater}},                 {24, {"i\u2194", kWater}},
        {25, {"i\u2195", kWater}},           {26, {"i", kWater}},
        {27, {"k\u2194", kWater}},           {28, {"k\u2195", kWater}},
        {29, {"p'", kStress}},               {30, {"q'", kStress}},
        {31, {"p'", kEffective}},            {32, {"q'", kEffective}},
    };
    return pictures;
}

} // namespace

void CSeparatorItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The item is drawn normally first, and the separator line goes over its bottom edge in the
    // palette's mid colour.
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(CDataTypeComboBox::kSeparatorRole).toBool())
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const int y = option.rect.bottom();
    painter->drawLine(option.rect.left(), y, option.rect.right(), y);
    painter->restore();
}

int CDataTypeComboBox::GetImageOfDataId(int dataId)
{
    // Several data ids share an image, e.g. 6015 and 6037 both give 4.
    static const std::map<int, int> images = {
        {6012, 1},  {6013, 2},  {6014, 3},  {6015, 4},  {6037, 4},  {6016, 5},  {6038, 5},
        {6017, 6},  {6018, 9},  {6019, 7},  {6020, 20}, {6021, 21}, {6022, 18}, {6023, 17},
        {6024, 22}, {6025, 10}, {6026, 11}, {6027, 12}, {6028, 13}, {6029, 0},  {6032, 8},
        {6034, 14}, {6035, 15}, {6039, 24}, {6048, 24}, {6040, 25}, {6049, 25}, {6041, 26},
        {6042, 27}, {6043, 28}, {6044, 29}, {6045, 30}, {6046, 31}, {6047, 32}, {6050, 20},
        {6051, 21},
    };
    const auto found = images.find(dataId);
    // An id not in the table gives image 0.
    return found == images.end() ? 0 : found->second;
}

QIcon CDataTypeComboBox::GetImage(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto picture = Pictures().find(image);
    // An image number without a picture falls back to the grey family colour.
    const QColor colour(picture == Pictures().end() ? kOther : picture->second.colour);
    // A swatch shaded like a contour band, the sign over it.
    QLinearGradient shade(0, 0, 0, 16);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour);
    painter.setPen(colour.darker(150));
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    if (picture != Pictures().end()) {
        QFont font(QStringLiteral("Sans"));
        const QString sign = QString::fromUtf8(picture->second.sign);
        // Signs longer than two characters use a smaller font to fit in 16 pixels, e.g. "SF" is
        // drawn at 10 pixels and a three-character sign at 7.
        font.setPixelSize(sign.size() > 2 ? 7 : 10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, sign);
    }
    // Painting ends before the pixmap is wrapped in an icon.
    painter.end();
    return QIcon(pixmap);
}

CDataTypeComboBox::CDataTypeComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QString::number(kControlId));
    setToolTip(QString::fromLatin1(kToolTip));
    setItemDelegate(new CSeparatorItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setIconSize(QSize(16, 16));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    setFont(small);
}

void CDataTypeComboBox::SetItemSeparator(int index, bool separator)
{
    setItemData(index, separator, kSeparatorRole);
}

bool CDataTypeComboBox::HasItemSeparator(int index) const
{
    return itemData(index, kSeparatorRole).toBool();
}

int CDataTypeComboBox::GetItemDataId(int index) const
{
    return itemData(index).toInt();
}

bool CDataTypeComboBox::MatchesList(const CQuantityListLink &view) const
{
    // The list is compared by size, then item by item on both id and name, so a renamed quantity
    // also forces a rebuild.
    const std::vector<CDataListEntry> list = view.GetDataList();
    if (count() != int(list.size()))
        return false;
    for (int i = 0; i < count(); ++i) {
        if (GetItemDataId(i) != list[size_t(i)].dataId || itemText(i) != list[size_t(i)].name)
            return false;
    }
    return true;
}

void CDataTypeComboBox::FillFrom(QBX_View *activeView)
{
    // Without a view or a document the box keeps only the error item, and its enabled state is
    // left unchanged.
    if (!activeView || !activeView->GetDocument()) {
        clear();
        addItem(QString::fromLatin1(kErrorItem));
        return;
    }
    auto *results = dynamic_cast<CQuantityListLink *>(activeView);
    // A view that does not offer a quantity list empties and disables the box.
    if (!results) {
        clear();
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (!MatchesList(*results)) {
        clear();
        const std::vector<CDataListEntry> list = results->GetDataList();
        for (const CDataListEntry &entry : list) {
            addItem(GetImage(GetImageOfDataId(entry.dataId)), entry.name, entry.dataId);
            if (entry.groupEnd)
                SetItemSeparator(count() - 1, true);
        }
    }
    const int current = results->GetCurrentDataListIndex();
    // The view's index is applied only when it lies within the items and differs from the current
    // one, so an out-of-range index leaves the selection as it is.
    if (current >= 0 && current < count() && current != currentIndex())
        setCurrentIndex(current);
}

bool CDataTypeComboBox::PassSelectionTo(QBX_View *activeView) const
{
    auto *results = dynamic_cast<CQuantityListLink *>(activeView);
    // Nothing is sent when the view offers no quantity list or nothing is selected; the item count
    // is sent along with the index.
    if (!results || currentIndex() < 0)
        return false;
    results->SelectDataListItem(currentIndex(), count());
    return true;
}

void CDataTypeComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // The signal is emitted after the base handler has processed the focus event.
    Q_EMIT focusGained();
}
