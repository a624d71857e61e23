// Runs a fuzz target without libFuzzer: on the files named on the command line, or, without any,
// on a few inputs of its own (nothing, blank lines, a long line, every byte value). The regular
// build runs each target so as a test, which keeps the targets building and their readers
// sound on the inputs every reader must refuse.
#include <QByteArray>
#include <QFile>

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

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            QFile file(QFile::decodeName(argv[i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            Run(file.readAll());
        }
        return 0;
    }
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
    return 0;
}
