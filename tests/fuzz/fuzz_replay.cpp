// Runs a fuzz target without libFuzzer: on a few inputs of its own (nothing, blank lines, a long
// line, every byte value) and then on every file named on the command line or lying in a folder
// named there. The regular build runs each target so as a test, on its seeds from the fixture
// program too, which keeps the targets building and their readers sound on the inputs every
// reader must refuse and on those that once showed a fault.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void Run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                           std::size_t(input.size()));
}

// Every file of the folder (in name order), or the file itself; false when one cannot be read.
bool RunPath(const QString &path)
{
    QStringList files {path};
    if (QFileInfo(path).isDir()) {
        files.clear();
        for (const QFileInfo &file : QDir(path).entryInfoList(QDir::Files, QDir::Name))
            files.append(file.filePath());
    }
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return false;
        }
        Run(file.readAll());
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    const std::vector<QByteArray> inputs {
        QByteArray(),
        QByteArray(5000, '\n'),
        QByteArray("\r\n \t\r\n#\r\n"),
        QByteArray(70000, 'x'),
        bytes,
        bytes + "\n" + bytes,
        QByteArray("1 2 3\n-1e308 1e308 nan\ninf -inf 0\n"),
    };
    for (const QByteArray &input : inputs)
        Run(input);
    for (int i = 1; i < argc; ++i) {
        if (!RunPath(QFile::decodeName(argv[i])))
            return 1;
    }
    return 0;
}
