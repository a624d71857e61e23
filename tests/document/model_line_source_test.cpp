// The named-value lookups of the model reader: the one-pass and copy-free forms give what the
// token-by-token lookup gives, on the lines the model file has and on odd spacing.
#include "document/model_line_source.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The reference: the value after the first token equal to name, tokens split at single blanks
// and trimmed.
bool Reference(QByteArrayView name, QByteArrayView line, QByteArray &value)
{
    const QList<QByteArray> tokens = line.toByteArray().split(' ');
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].trimmed() == name) {
            value = tokens[i + 1].trimmed();
            return true;
        }
    }
    return false;
}

TEST(ModelLineSource, NamedValuesAreTheTokenAfterTheFirstMatchingName)
{
    const char *const lines[] = {
        "4 x: -2.5 y: -2.5",
        "5 x: 1e-3\ty: 7 ",
        "6 x:  3 y: 4", // two blanks: the value is the empty token
        "7 x: y: 5", // "y:" is x's value and a name of its own
        "8 y: 1 x: 2",
        "9 x: 1",
        "x:",
        "",
        "10 x: 1 y: 2 x: 3 y: 4",
        "11 X: 1 y: 2",
        "1 type: lst_element material: rock1 nodes: [4,96557,5,96558,114,96559]",
        "2 nodes: [1,2,3] type: material: rock2", // "material:" is type's value and a name
        "3 material: rock1  nodes: [1,2,3]",
        "4 type:\tcst_element nodes: [5,6,7]\r",
        "12 x: 1 y: ", // a trailing blank: y's value is the empty token after it
        " x: 1 y: 2",
        "13 x: 1 y:",
        "14 x:\t1 y:2 y: 3",
        "x: x: y: y: 1",
    };
    for (const char *text : lines) {
        SCOPED_TRACE(text);
        const QByteArrayView line(text);
        for (const char *name : {"x:", "y:", "type:", "nodes:", "material:"}) {
            QByteArray expected;
            const bool has = Reference(name, line, expected);
            QByteArray value;
            EXPECT_EQ(GetNamedValue(name, line, value), has) << name;
            QByteArrayView view;
            EXPECT_EQ(GetNamedView(name, line, view), has) << name;
            if (has) {
                EXPECT_EQ(value, expected) << name;
                EXPECT_EQ(view.toByteArray(), expected) << name;
            }
        }
        // The element line's three names in one pass.
        const QByteArrayView names[3] = {"nodes:", "type:", "material:"};
        QByteArrayView views[3];
        const unsigned found = GetNamedViewSet(names, line, views);
        for (int i = 0; i < 3; ++i) {
            QByteArray expected;
            const bool has = Reference(names[i], line, expected);
            EXPECT_EQ(bool(found & (1u << i)), has) << i;
            if (has)
                EXPECT_EQ(views[i].toByteArray(), expected) << i;
        }
        QByteArray x, y;
        const bool both = Reference("x:", line, x) && Reference("y:", line, y);
        QByteArrayView xView, yView;
        ASSERT_EQ(GetNamedViews("x:", "y:", line, xView, yView), both);
        if (both) {
            EXPECT_EQ(xView.toByteArray(), x);
            EXPECT_EQ(yView.toByteArray(), y);
        }
    }
}

// A single number reads as the scanner reads it with "%lg" or "%d": blanks first, a sign, the
// number up to its first stranger, saturation of huge integers, and no number at all.
TEST(ModelLineSource, SingleNumbersReadAsTheScannerReadsThem)
{
    const char *texts[] = {"-2.3529411764705883", "  12.5 rest", "+3", "-0", "1e5", "1e999",
                           "-1e999", "inf", "nan", "", "   ", "x1", ".5", "5.", "-", "+-1",
                           "99999999999999999999", "-99999999999999999999", "2147483648",
                           "\t7\r", "0x10", "1,5"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        double scanned = -7.0;
        double single = -7.0;
        const bool readReal = ScanValues(text, "%lg", {&scanned}) == 1;
        EXPECT_EQ(ScanDouble(text, single), readReal);
        if (readReal && !std::isnan(scanned))
            EXPECT_EQ(single, scanned);
        int scannedInt = -7;
        int singleInt = -7;
        const bool readInt = ScanValues(text, "%d", {&scannedInt}) == 1;
        EXPECT_EQ(ScanInt(text, singleInt), readInt);
        EXPECT_EQ(singleInt, scannedInt);
    }
}

} // namespace
