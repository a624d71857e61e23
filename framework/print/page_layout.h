// The printed page as a tree of bands: a layout item splits its band among its children (top to
// bottom or left to right, by fixed, percentage or shared lengths) or, as a leaf, lets the page
// element with its id draw into it. The root of a page is a page layout with the page's name,
// margins, orientation and units; the header and footer lines are page text elements.
#pragma once

#include "framework/app/header_footer_fields.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CRegistryKey;
class QBX_PrintJob;
class QPainter;

// Anything that can be printed into a band of the page.
class QBX_PageElement
{
public:
    // Element ids of the program's printable things.
    enum : int {
        kResultsViewElement = 1,
        kReportElement = 2,
        kChartElement = 3,
        kHeaderElement = 4,
        kFooterElement = 5
    };

    virtual ~QBX_PageElement() = default;

    // The counting pass, with the leaf's whole band.
    virtual void Paginate(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                          QBX_PrintJob &job);
    // Draws the current page into the band (already reduced by the leaf's margin and clipped).
    virtual void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                          QBX_PrintJob &job);
    // Once when printing or preview ends, for paginating elements only.
    virtual void EndPrinting();
    // A one-unit black outline; the right and bottom lines lie on the band's own right and
    // bottom coordinates.
    virtual void DrawFrame(QPainter &painter, const QRect &band) const;

    int m_nId = -1;
    bool m_bEnabled = true;
    bool m_bPaginates = false;
};

class QBX_LayoutItem
{
public:
    enum SizeKind : int { kFixed = 0, kPercent = 1, kShare = 2 };
    enum Axis : int { kAcross = 0, kDown = 1 };
    enum Mode : int { kDraw = 0, kCount = 1 };
    static constexpr double kInchesPerMillimetre = 0.03937007874015748;
    // The longest margin or band a layout takes, in inches: beyond any paper.
    static constexpr double kMaxLengthInches = 100.0;

    // Whether a margin or band length (in inches, or else millimetres) read from elsewhere can
    // be taken: a finite number from nothing to the longest length.
    static bool IsUsableLength(double length, bool inches);
    // A length in the units as whole device units, truncated toward zero; a length beyond what
    // the device can count stops at that, and one that is not a number is nothing.
    static int ToDeviceUnits(double length, bool inches, int dpi);
    // Reads or writes a margin or band length under the name. A stored number that is no usable
    // length is not read: the length stays as it was and a warning names the setting.
    static void ExchangeLength(CRegistryKey &key, const QString &name, double &length, bool inches);

    QBX_LayoutItem() { QBX_LayoutItem::Reset(); }
    virtual ~QBX_LayoutItem() = default;
    QBX_LayoutItem(const QBX_LayoutItem &) = default;
    QBX_LayoutItem &operator=(const QBX_LayoutItem &) = default;

    // Converts fixed sizes and margins when convert is set and the units change.
    virtual void SetUnits(bool inches, bool recurse, bool convert);
    virtual void Reset();

    void SetLeaf(int elementId, int sizeKind, double size);
    void SetContainer(int axis, int sizeKind, double size);
    void SetMargin(double margin) { m_dMargin = margin; }
    void SetBorder(bool on) { m_bBorder = on; }
    bool GetUnits() const { return m_nUnits == 1; }
    // Appends a deep copy that takes this item's units (its own only, numbers unconverted).
    void AddChild(const QBX_LayoutItem &item);
    void RemoveAllChildren() { m_aChildren.clear(); }

    // kCount lets paginating elements count their pages; kDraw draws the current page.
    void Layout(QPainter &painter, int mode, const QRect &band, QBX_PrintInfo &info,
                QBX_PrintJob &job) const;
    // The band less the margin in device units; empty when the margin consumes it.
    QRect ShrinkByMargin(const QRect &band, int dpiX, int dpiY) const;

    bool m_bContainer = false;
    int m_nAxis = kAcross;
    int m_nElementId = -1;
    int m_nSizeKind = kShare;
    double m_dSize = -1.0;
    bool m_bBorder = false;
    double m_dMargin = 0;
    int m_nUnits = 1;
    std::vector<QBX_LayoutItem> m_aChildren;

private:
    void LayoutChildren(QPainter &painter, int mode, const QRect &band, QBX_PrintInfo &info,
                        QBX_PrintJob &job, int dpiX, int dpiY) const;
};

class QBX_PageLayout : public QBX_LayoutItem
{
public:
    QBX_PageLayout() { QBX_PageLayout::Reset(); }
    QBX_PageLayout(int axis, const QString &name);

    void SetUnits(bool inches, bool recurse, bool convert) override;
    void Reset() override;

    const QString &GetName() const { return m_strName; }
    void SetName(const QString &name) { m_strName = name; }
    void GetMargins(double &left, double &top, double &right, double &bottom) const;
    void SetMargins(double left, double top, double right, double bottom);
    bool IsPortrait() const { return m_bPortrait; }
    void SetPortrait(bool on) { m_bPortrait = on; }
    // Reads or writes the layout below baseKey + "\" + name; false when the key does not open
    // (reading a missing key changes nothing). A stored margin that is no usable length is not
    // read: the margin stays as it was and a warning names the setting.
    bool ExchangeRegistry(bool storing, const QString &baseKey);

    QString m_strName;
    double m_dMarginLeft = 0;
    double m_dMarginTop = 0;
    double m_dMarginRight = 0;
    double m_dMarginBottom = 0;
    bool m_bPortrait = false;
};

// A header or footer line: left, centred and right texts, which may hold field codes.
class QBX_PageText : public QBX_PageElement
{
public:
    QBX_PageText() { ResetStyle(); }

    void SetLeftText(const QString &text) { m_strLeft = text; }
    void SetCenterText(const QString &text) { m_strCenter = text; }
    void SetRightText(const QString &text) { m_strRight = text; }
    const QString &GetLeftText() const { return m_strLeft; }
    const QString &GetCenterText() const { return m_strCenter; }
    const QString &GetRightText() const { return m_strRight; }
    void SetFont(const QString &name, int size, bool bold, bool italic, int charSet,
                 uint32_t colour);
    void GetFont(QString &name, int &size, bool &bold, bool &italic, int &charSet,
                 uint32_t &colour) const;
    void ResetStyle();
    void SetFieldTable(const QBX_HeaderFooterFields *fields) { m_pFields = fields; }
    const QBX_HeaderFooterFields *GetFieldTable() const { return m_pFields; }
    // The key is open and set to its direction.
    void ExchangeRegistry(CRegistryKey &key);

    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;

    QString m_strLeft;
    QString m_strCenter;
    QString m_strRight;
    QString m_strFontName;
    int m_nFontSize = 8;
    bool m_bBold = false;
    bool m_bItalic = false;
    uint8_t m_nCharSet = 1;
    uint32_t m_crColor = 0;
    const QBX_HeaderFooterFields *m_pFields = nullptr;
};

// The frame with which the results view outlines its printed drawing area.
class CPrintAreaFrame
{
public:
    void Draw(QPainter &painter, const QRect &rect) const;

    bool m_bShowOnPaper = true;
    // "Binding on Left", in inches.
    double m_dTop = 0.5;
    double m_dLeft = 1.5;
    double m_dRight = 0.5;
    double m_dBottom = 0.5;
};
