// libFuzzer target: a stage's means file as a load left it in the private folder, then damaged:
// the input's first bytes choose the averager (nodes, width, elements, slots beyond the inline
// ones), the rest are edits to the file (bytes changed, the file cut short or lengthened). A file
// whose size changed must be refused; one that is read must give counts that fit the stage: a
// load trusts nothing else in it.
#include "fuzz_support.h"
#include "results/nodal_averager.h"
#include "results/stage_means_file.h"

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

struct Shape
{
    int nodes = 0;
    int width = 1;
    int elements = 0;
    int overflowEvery = 0; // every n-th node has a second material's slot; 0: none
    std::int64_t yielded = -1;
};

Shape ShapeOf(const std::uint8_t *data)
{
    Shape shape;
    shape.nodes = 1 + data[0] % 48; // a stage without nodes has no means file
    shape.width = 1 + data[1] % 8;
    shape.elements = data[2] % 48;
    shape.overflowEvery = data[3] % 4;
    shape.yielded = shape.elements > 0 ? std::int64_t(data[3] >> 2) % (shape.elements + 1) - 1 : -1;
    return shape;
}

stagemeans::Key KeyOf(const Shape &shape)
{
    stagemeans::Key key;
    key.fileSize = 4096;
    key.fileModified = 1234567890;
    key.shapes = 0x51;
    key.fileNumber = 2;
    key.nodeCount = shape.nodes;
    key.elementCount = shape.elements;
    key.width = shape.width;
    return key;
}

bool WriteMeans(const QString &path, const Shape &shape)
{
    CNodalAverager averager(shape.width);
    averager.Resize(shape.nodes);
    std::vector<double> sample(std::size_t(shape.width), 1.5);
    for (int node = 0; node < shape.nodes; ++node) {
        averager.Add(node, 1, sample);
        if (shape.overflowEvery > 0 && node % shape.overflowEvery == 0)
            averager.Add(node, 2 + node % 3, sample);
    }
    averager.Finish();
    const std::atomic<bool> stop {false};
    return stagemeans::Write(
        path, KeyOf(shape), shape.yielded, averager,
        [](int first, int count, stagemeans::ElementEntry *entries) {
            for (int i = 0; i < count; ++i)
                entries[i] = {(first + i) % 2, (first + i) % 3, 1};
        },
        stop);
}

// Edits of five bytes each: what, where (two bytes), a value (two bytes).
bool Damage(const QString &path, const std::uint8_t *edits, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype original = bytes.size();
    for (std::size_t i = 0; i + 5 <= size && i < 5 * 32; i += 5) {
        const int where = edits[i + 1] | edits[i + 2] << 8;
        const int value = edits[i + 3] | edits[i + 4] << 8;
        switch (edits[i] % 3) {
        case 0:
            if (!bytes.isEmpty())
                bytes[where % bytes.size()] = char(bytes[where % bytes.size()] ^ value);
            break;
        case 1:
            bytes.truncate(where % (bytes.size() + 1));
            break;
        case 2:
            bytes.append(QByteArray(value % 64 + 1, char(value >> 8)));
            break;
        }
    }
    file.resize(0);
    file.write(bytes);
    return bytes.size() != original;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    if (size < 4)
        return 0;
    const Shape shape = ShapeOf(data);
    const QString path = fuzz::ScratchPath("means");
    if (!WriteMeans(path, shape))
        std::abort();
    const bool resized = Damage(path, data + 4, size - 4);
    stagemeans::CReader reader;
    if (reader.Open(path, KeyOf(shape))) {
        if (resized || reader.GetYieldedElements() < -1
            || reader.GetYieldedElements() > shape.elements)
            std::abort();
        CNodalAverager averager(shape.width);
        averager.Resize(shape.nodes);
        averager.Allocate();
        if (reader.ReadMeans(averager)) {
            for (int node = 0; node < shape.nodes; ++node) {
                for (int key = 0; key < 6; ++key)
                    averager.Get(node, key, 0);
            }
        }
        int next = 0;
        reader.ReadElements([&](int first, int count, const stagemeans::ElementEntry *entries) {
            if (first != next || count < 1 || first + count > shape.elements)
                std::abort();
            for (int i = 0; i < count; ++i)
                (void)entries[i].yield;
            next = first + count;
            return true;
        });
    }
    QFile::remove(path);
    return 0;
}
