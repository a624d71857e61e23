#include "framework/draw/pixel_shapes.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// The line as the painter draws it: to the pixel before the end point; a one-pixel step paints
// the start point alone.
void PaintLine(QPainter &painter, QPoint from, int dx, int dy, int steps)
{
    if (steps == 1) {
        painter.drawPoint(from);
        return;
    }
    const double keep = double(steps - 1) / steps;
    const QPoint last(from.x() + int(std::lround(dx * keep)),
                      from.y() + int(std::lround(dy * keep)));
    painter.drawLine(from, last);
}

// Boundaries and markers are drawn as many short lines, and legends as rows of like boxes, most
// of them alike but for their place: on a plain 32-bit picture (no transform, no clip, no
// antialiasing, plain source-over painting) with solid opaque colours, such a shape is painted
// once into a small picture of its own and its pixels are copied to wherever the same shape is
// drawn again. The shape's corners lie on whole pixels, so moving it by whole pixels moves its
// pixels, and the copy gives the pixels painting would.
QImage *PlainPicture(const QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
        && format != QImage::Format_ARGB32)
        return nullptr;
    // Pixels shared with a copy of the picture would be parted from the painter's by writing (the
    // painter and QImage see that none are, but the pixels are written here without either).
    if (!image->isDetached())
        return nullptr;
    if (painter.hasClipping() || painter.testRenderHint(QPainter::Antialiasing)
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0 || !painter.deviceTransform().isIdentity())
        return nullptr;
    return image;
}

bool IsSolidOpaquePen(const QPen &pen)
{
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255;
}

QImage *CopyTarget(const QPainter &painter)
{
    const QPen &pen = painter.pen();
    if (!IsSolidOpaquePen(pen))
        return nullptr;
    // A wide pen's square or flat ends have edges through pixel centres, which the painter takes
    // or leaves depending on where the line lies; round ends and one-pixel pens move as whole
    // pixels do.
    if (pen.capStyle() != Qt::RoundCap && pen.widthF() > 1.0)
        return nullptr;
    return PlainPicture(painter);
}

// Lines longer than this are painted as they are: they seldom repeat, and a copy would cost more
// than it saves.
constexpr int kLongestCopiedStep = 24;

// A shape's pixels as runs of one value along rows, as offsets from its start point or corner.
struct LineCopy
{
    struct Run
    {
        int row, first, last;
        QRgb value;
    };
    int seen = 0; // the shape is copied once it has been drawn twice
    bool made = false;
    bool usable = false; // false when a pixel came out neither opaque nor empty
    QRgb value = 0; // the value of every run, when they share one
    bool oneValue = true;
    QRect reach; // the pixels the runs cover, as offsets from the start point
    std::vector<Run> runs;
};

// The painted pixels of a picture as runs, as offsets from origin; none when a pixel is neither
// opaque nor empty, or lies on the picture's edge (and may have been clipped).
void ReadRuns(const QImage &picture, QPoint origin, LineCopy &copy)
{
    copy.made = true;
    bool found = false;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb value = row[x];
            if (qAlpha(value) == 0)
                continue;
            const bool onEdge
                = x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
            if (qAlpha(value) != 255 || onEdge) {
                copy.runs.clear();
                return;
            }
            if (!found)
                copy.value = value;
            copy.oneValue = copy.oneValue && value == copy.value;
            found = true;
            const int r = y - origin.y(), c = x - origin.x();
            LineCopy::Run *last = copy.runs.empty() ? nullptr : &copy.runs.back();
            if (last && last->row == r && last->last == c - 1 && last->value == value)
                last->last = c;
            else
                copy.runs.push_back({r, c, c, value});
            copy.reach |= QRect(c, r, 1, 1);
        }
    }
    copy.usable = found;
}

void WriteRuns(QImage &image, QPoint at, const LineCopy &copy)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const LineCopy::Run &run : copy.runs) {
        auto *row = reinterpret_cast<QRgb *>(bits + (at.y() + run.row) * stride);
        std::fill(row + at.x() + run.first, row + at.x() + run.last + 1, run.value);
    }
}

void MakeCopy(LineCopy &copy, const QPen &pen, int dx, int dy, int steps)
{
    // Room for the pen on every side, and a pixel more, so that nothing is clipped.
    const int margin = int(std::ceil(pen.widthF())) + 3;
    const QRect box
        = QRect(QPoint(std::min(dx, 0), std::min(dy, 0)), QPoint(std::max(dx, 0), std::max(dy, 0)))
              .adjusted(-margin, -margin, margin, margin);
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QPoint start = -box.topLeft();
    {
        QPainter painter(&picture);
        painter.setPen(pen);
        PaintLine(painter, start, dx, dy, steps);
    }
    ReadRuns(picture, start, copy);
    // A line is one colour.
    if (!copy.oneValue) {
        copy.usable = false;
        copy.runs.clear();
    }
}

// The lines kept for one pen, by their step (zero for a one-pixel step: every one paints the
// same point).
struct PenCopies
{
    QPen pen;
    std::unordered_map<int, LineCopy> lines;
    std::size_t runs = 0; // kept by all the lines
};

// The copy kept for the line, or null when it is to be painted. A copy is made when the line is
// seen a second time, or at once when asked to.
const LineCopy *FindCopy(const QPen &pen, int dx, int dy, int steps, bool now = false)
{
    if (std::abs(dx) > kLongestCopiedStep || std::abs(dy) > kLongestCopiedStep)
        return nullptr;
    // A window draws with a few pens at a time, mostly the same one many times over; past that
    // many, the pen kept longest gives way to a new one.
    constexpr std::size_t kPens = 16;
    thread_local std::vector<PenCopies> pens;
    thread_local std::size_t last = 0, next = 0;
    if (last < pens.size() && pens[last].pen == pen) {
        // The painter's pen itself is kept, so that the next line is found by it at once.
        pens[last].pen = pen;
    } else {
        last = pens.size();
        for (std::size_t i = 0; i < pens.size(); ++i) {
            if (pens[i].pen == pen) {
                pens[i].pen = pen;
                last = i;
                break;
            }
        }
        if (last == pens.size()) {
            if (pens.size() < kPens) {
                pens.push_back({pen, {}, 0});
            } else {
                last = next;
                next = (next + 1) % kPens;
                pens[last] = {pen, {}, 0};
            }
        }
    }
    constexpr int kSide = 2 * kLongestCopiedStep + 1;
    const int index = steps > 1 ? (dy + kLongestCopiedStep) * kSide + dx + kLongestCopiedStep : -1;
    // Past this many runs (a very wide pen's), further lines of the pen are painted. The kept
    // ones stay where they are: a caller may hold two at once.
    constexpr std::size_t kRunsPerPen = 50000;
    PenCopies &kept = pens[last];
    LineCopy &copy = kept.lines[index];
    if (!copy.made && (++copy.seen >= 2 || now)) {
        if (kept.runs >= kRunsPerPen)
            return nullptr;
        MakeCopy(copy, pen, dx, dy, steps);
        kept.runs += copy.runs.size();
    }
    return copy.usable ? &copy : nullptr;
}

// A long line along a row or a column, drawn with a pen a pixel wide, covers the pixels of the
// same line cut short, and as many more at its far end as it is longer. Where the kept lines of
// the two longest copied lengths show just that, reach is the long line's run of pixels (as
// offsets from its start point) and value their value.
bool FindLongStraightRun(const QPen &pen, int dx, int dy, int steps, QRect &reach, QRgb &value)
{
    if ((dx != 0 && dy != 0) || steps <= kLongestCopiedStep || steps >= (1 << 24))
        return false;
    const int ux = (dx > 0) - (dx < 0), uy = (dy > 0) - (dy < 0);
    const int n = kLongestCopiedStep;
    const LineCopy *longer = FindCopy(pen, ux * n, uy * n, n, true);
    const LineCopy *shorter = FindCopy(pen, ux * (n - 1), uy * (n - 1), n - 1, true);
    if (!longer || !shorter || longer->value != shorter->value)
        return false;
    const auto oneRun = [dx](const LineCopy &copy) {
        return dx != 0
            ? copy.reach.height() == 1 && copy.runs.size() == 1
            : copy.reach.width() == 1 && copy.runs.size() == std::size_t(copy.reach.height());
    };
    const auto longerBy = [ux, uy](const QRect &run, int extra) {
        return run.adjusted(std::min(ux, 0) * extra, std::min(uy, 0) * extra,
                            std::max(ux, 0) * extra, std::max(uy, 0) * extra);
    };
    if (!oneRun(*longer) || !oneRun(*shorter) || longerBy(shorter->reach, 1) != longer->reach)
        return false;
    reach = longerBy(longer->reach, steps - n);
    value = longer->value;
    return true;
}

} // namespace

void DrawPixelLine(QPainter &painter, QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    // Points this far out are left to the painter, away from the pixel arithmetic's limits.
    constexpr int kFar = 1 << 24;
    QImage *image
        = std::abs(from.x()) < kFar && std::abs(from.y()) < kFar ? CopyTarget(painter) : nullptr;
    QRect run;
    QRgb value = 0;
    if (image && FindLongStraightRun(painter.pen(), dx, dy, steps, run, value)) {
        run.translate(from);
        if (!image->rect().contains(run)) {
            PaintLine(painter, from, dx, dy, steps);
            return;
        }
        uchar *bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        for (int y = run.top(); y <= run.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
            std::fill(row + run.left(), row + run.right() + 1, value);
        }
        return;
    }
    const LineCopy *copy = image ? FindCopy(painter.pen(), dx, dy, steps) : nullptr;
    if (!copy) {
        PaintLine(painter, from, dx, dy, steps);
        return;
    }
    const QRect picture = image->rect();
    const QRect reach = copy->reach.translated(from);
    if (!picture.contains(reach)) {
        // A line wholly off the picture paints nothing; one across its edge is clipped by the
        // painter.
        if (picture.adjusted(-2, -2, 2, 2).intersects(reach))
            PaintLine(painter, from, dx, dy, steps);
        return;
    }
    WriteRuns(*image, from, *copy);
}

QRect StrokeRect(const QBX_PixelRect &rect)
{
    const QBX_PixelRect r = rect.Normalized();
    return QRect(r.left, r.top, std::max(0, r.right - r.left - 1),
                 std::max(0, r.bottom - r.top - 1));
}

namespace {

// The boxes kept for one pen and brush, by their size.
struct RectCopies
{
    QPen pen;
    QBrush brush;
    std::unordered_map<int, LineCopy> boxes;
    std::size_t runs = 0; // kept by all the boxes
};

// Boxes larger than this are drawn as they are: reading a large box's pixels costs more than a
// few drawings of it, and the painter fills large boxes quickly.
constexpr int kLargestCopiedBox = 1023;
constexpr int kLargestCopiedBoxArea = 64 * 64;

// The copy kept for a box of the pen and brush, or null when it is to be painted; a copy is
// made when the box is drawn a second time.
const LineCopy *FindRectCopy(const QPen &pen, const QBrush &brush, QRect box)
{
    if (box.width() > kLargestCopiedBox || box.height() > kLargestCopiedBox
        || box.width() * box.height() > kLargestCopiedBoxArea)
        return nullptr;
    constexpr std::size_t kKinds = 32;
    thread_local std::vector<RectCopies> kinds;
    thread_local std::size_t last = 0, next = 0;
    const auto same
        = [&pen, &brush](const RectCopies &k) { return k.pen == pen && k.brush == brush; };
    if (last >= kinds.size() || !same(kinds[last])) {
        last = kinds.size();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (same(kinds[i])) {
                last = i;
                break;
            }
        }
        if (last == kinds.size()) {
            if (kinds.size() < kKinds) {
                kinds.push_back({pen, brush, {}, 0});
            } else {
                last = next;
                next = (next + 1) % kKinds;
                kinds[last] = {pen, brush, {}, 0};
            }
        }
    }
    // Boxes of ever new sizes (a rubber band's while it is dragged) start the kept ones again.
    constexpr std::size_t kBoxesPerKind = 1024, kRunsPerKind = 50000;
    RectCopies &kind = kinds[last];
    if (kind.boxes.size() >= kBoxesPerKind || kind.runs >= kRunsPerKind) {
        kind.boxes.clear();
        kind.runs = 0;
    }
    LineCopy &copy = kind.boxes[box.width() * (kLargestCopiedBox + 1) + box.height()];
    if (!copy.made && ++copy.seen >= 2) {
        constexpr int kMargin = 3;
        QImage picture(box.size() + QSize(1 + 2 * kMargin, 1 + 2 * kMargin),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setPen(pen);
            painter.setBrush(brush);
            painter.drawRect(QRect(QPoint(kMargin, kMargin), box.size()));
        }
        ReadRuns(picture, QPoint(kMargin, kMargin), copy);
        kind.runs += copy.runs.size();
    }
    return copy.usable ? &copy : nullptr;
}

// A box's outline and fill move by whole pixels with its corner when the pen is at most a pixel
// wide and both are solid and opaque (or absent).
bool CanCopyBox(const QPainter &painter)
{
    const QPen &pen = painter.pen();
    if (pen.style() != Qt::NoPen && !(IsSolidOpaquePen(pen) && pen.widthF() <= 1.0))
        return false;
    const QBrush &brush = painter.brush();
    return brush.style() == Qt::NoBrush
        || (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255);
}

} // namespace

void DrawPixelRect(QPainter &painter, const QBX_PixelRect &rect)
{
    const QRect box = StrokeRect(rect);
    constexpr int kFar = 1 << 24;
    QImage *image = std::abs(box.left()) < kFar && std::abs(box.top()) < kFar && CanCopyBox(painter)
        ? PlainPicture(painter)
        : nullptr;
    const LineCopy *copy = image ? FindRectCopy(painter.pen(), painter.brush(), box) : nullptr;
    if (!copy) {
        painter.drawRect(box);
        return;
    }
    const QRect picture = image->rect();
    const QRect reach = copy->reach.translated(box.topLeft());
    if (!picture.contains(reach)) {
        if (picture.adjusted(-2, -2, 2, 2).intersects(reach))
            painter.drawRect(box);
        return;
    }
    WriteRuns(*image, box.topLeft(), *copy);
}

void DrawPixelEllipse(QPainter &painter, const QBX_PixelRect &rect)
{
    painter.drawEllipse(StrokeRect(rect));
}

void DrawPixelPolygon(QPainter &painter, std::span<const QPoint> points)
{
    if (points.empty())
        return;
    painter.drawPolygon(points.data(), int(points.size()));
}

void DrawPixelChord(QPainter &painter, const QBX_PixelRect &rect, QPoint radial1, QPoint radial2)
{
    const QRect box = StrokeRect(rect);
    const QPointF centre = QRectF(box).center();
    // Angles of the radial points, counter-clockwise on screen (y down), in degrees.
    const double a1 = std::atan2(centre.y() - radial1.y(), radial1.x() - centre.x()) * 180.0 / M_PI;
    const double a2 = std::atan2(centre.y() - radial2.y(), radial2.x() - centre.x()) * 180.0 / M_PI;
    double span = a2 - a1;
    while (span <= 0)
        span += 360.0;
    painter.drawChord(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}
