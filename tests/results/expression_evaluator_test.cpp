// The formula evaluator: precedence and associativity, signs, functions, numbers as atof reads
// them, variables and assignments, the 200-variable table, every parse error and numerical fault,
// the nesting limit, and garbage input that must come back without a crash.
#include "results/expression_evaluator.h"

#include "comma_decimal_locale.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

// One row of a table: the formula, the value it must give, the parse error GetErrorCode must
// report afterwards, and the numerical fault Evaluate must return.
struct FormulaCase
{
    const char *text;
    double value;
    int error; // ExpressionErrorCode
    int math; // ExpressionMathError
};

// Binds the variables the table below uses.
void BindSample(CExpressionEvaluator &evaluator)
{
    // Resets first, so an entry left by an earlier case (an unbound name stays in the table with
    // the value 0) cannot change the next result.
    evaluator.ResetVariables();
    evaluator.SetVariable("a", 2.0);
    evaluator.SetVariable("b", 3.0);
    evaluator.SetVariable("sxx", 5.0);
    evaluator.SetVariable("s1", -4.0);
    evaluator.SetVariable("pr12", 0.25);
    evaluator.SetVariable("pi", kPi);
}

void ExpectCase(CExpressionEvaluator &evaluator, const FormulaCase &c)
{
    // Starts far from every expected value, so a case passes only if Evaluate actually writes its
    // result.
    double value = -12345.0;
    const int math = evaluator.Evaluate(value, c.text);
    EXPECT_EQ(math, c.math) << c.text;
    EXPECT_EQ(evaluator.GetErrorCode(), c.error) << c.text;
    // An infinite expectation is compared exactly, because a relative tolerance around infinity
    // means nothing; other values allow 1e-12 relative, or absolute below magnitude 1.
    if (std::isinf(c.value))
        EXPECT_EQ(value, c.value) << c.text;
    else
        EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
}

constexpr int kNone = kExpressionNoError;

// a - b x trunc(a / b) in separate roundings, as the evaluator works it out (written as one
// expression, a compiler may fuse the product and the difference into one rounding).
double RemainderOf(double a, double b)
{
    // volatile makes the product be stored and rounded before the subtraction, so for 1e20 % 3 the
    // expected value matches the evaluator bit for bit.
    volatile double whole = b * std::trunc(a / b);
    return a - whole;
}

} // namespace

TEST(ExpressionEvaluator, OperatorsFollowPrecedenceAndAssociativity)
{
    // -2^2 gives 4, so a unary sign binds tighter than ^, while 2^3^2 is 2^9 = 512, so ^ groups to
    // the right; % keeps the sign of its left operand (-7 % 2 is -1).
    const FormulaCase cases[] = {
        {"1+2*3", 7, kNone, 0},
        {"(1+2)*3", 9, kNone, 0},
        {"10-4-3", 3, kNone, 0},
        {"100/10/5", 2, kNone, 0},
        {"2*3^2", 18, kNone, 0},
        {"2^3^2", 512, kNone, 0},
        {"(2^3)^2", 64, kNone, 0},
        {"-2^2", 4, kNone, 0},
        {"--2", -2, kNone, 0},
        {"-+2", 2, kNone, 0},
        {"+-2", -2, kNone, 0},
        {"3--2", 5, kNone, 0},
        {"2*-3", -6, kNone, 0},
        {"7 % 2", 1, kNone, 0},
        {"-7 % 2", -1, kNone, 0},
        {"7.5 % 2", 1.5, kNone, 0},
        {"2 ^ 0.5", std::sqrt(2.0), kNone, 0},
        {"\t 1 +\t2 ", 3, kNone, 0},
        {"a*b+sxx", 11, kNone, 0},
        {"sxx - s1", 9, kNone, 0},
        {"pr12*4", 1, kNone, 0},
        // Text after the first complete expression is ignored.
        {"1 2", 1, kNone, 0},
        {"1)", 1, kNone, 0},
        {"1 # 2", 1, kNone, 0},
    };
    CExpressionEvaluator evaluator;
    BindSample(evaluator);
    for (const FormulaCase &c : cases)
        ExpectCase(evaluator, c);
}

TEST(ExpressionEvaluator, FunctionsOfTheTable)
{
    // abs(-2.7) gives 2, dropping the fraction that fabs keeps, yet abs(5e9) still gives 5e9, a
    // value beyond a 32-bit int.
    const FormulaCase cases[] = {
        {"acos(0.5)", std::acos(0.5), kNone, 0},
        {"asin(0.5)", std::asin(0.5), kNone, 0},
        // Out-of-range arguments of acos and asin are replaced by 1, also below -1.
        {"asin(2)", kPi / 2, kNone, 0},
        {"asin(-2)", kPi / 2, kNone, 0},
        {"acos(-2)", 0, kNone, 0},
        {"atan(1)*4", kPi, kNone, 0},
        {"cosh(1)", std::cosh(1.0), kNone, 0},
        {"sinh(1)", std::sinh(1.0), kNone, 0},
        {"tanh(1)", std::tanh(1.0), kNone, 0},
        {"cos(pi)", -1, kNone, 0},
        {"sin(pi/2)", 1, kNone, 0},
        {"tan(1)", std::tan(1.0), kNone, 0},
        {"log10(1000)", 3, kNone, 0},
        {"exp(1)", std::exp(1.0), kNone, 0},
        {"log(exp(2))", 2, kNone, 0},
        {"sqrt(fabs(s1))", 2, kNone, 0},
        {"abs(-2.7)", 2, kNone, 0},
        {"fabs(-2.7)", 2.7, kNone, 0},
        {"abs(5e9)", 5e9, kNone, 0},
        {"min(a,b)", 2, kNone, 0},
        {"max(a,b)", 3, kNone, 0},
        {"max(1+1, min(7, 2*4)) + 1", 8, kNone, 0},
        {"sqrt((a+b)*sxx)", 5, kNone, 0},
        // Without "," a two-argument call ends and gives 0.
        {"max(4)", 0, kNone, 0},
        // Names are case-sensitive: SQRT is a variable.
        {"SQRT(4)", 0, kExpressionUnboundVariable, 0},
    };
    CExpressionEvaluator evaluator;
    BindSample(evaluator);
    for (const FormulaCase &c : cases)
        ExpectCase(evaluator, c);
}

TEST(ExpressionEvaluator, NumbersAreReadAsTheCLibraryReadsThem)
{
    // Worked through, 1e-5 is 1 minus 5 = -4 and 2.5e+1 is 2.5 plus 1 = 3.5; 0x10 is read as
    // hexadecimal 16, and 1e999 overflows to HUGE_VAL.
    const FormulaCase cases[] = {
        {"2.5", 2.5, kNone, 0},
        {"1e5", 1e5, kNone, 0},
        // A signed exponent splits into two tokens.
        {"1e-5", -4, kNone, 0},
        {"2.5e+1", 3.5, kNone, 0},
        {"12abc", 12, kNone, 0},
        {"1.5.3", 1.5, kNone, 0},
        {"0x10", 16, kNone, 0},
        {"1e999", HUGE_VAL, kNone, 0},
        // A number cannot start with a dot.
        {".5", 0, kExpressionEmpty, 0},
        {"1+.5", 1, kExpressionSyntaxError, 0},
    };
    CExpressionEvaluator evaluator;
    for (const FormulaCase &c : cases)
        ExpectCase(evaluator, c);
}

TEST(ExpressionEvaluator, NumbersDoNotDependOnTheLocale)
{
    // Switches only the C library's decimal separator to a comma; the assert makes sure it took
    // effect, because otherwise the test would prove nothing.
    const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
    ASSERT_TRUE(comma.cLibraryComma());
    CExpressionEvaluator evaluator;
    double value = 0;
    evaluator.Evaluate(value, "2.5*2");
    EXPECT_DOUBLE_EQ(value, 5.0);
}

TEST(ExpressionEvaluator, EachParseErrorHasItsCode)
{
    // On a parse error the value is whatever was worked out before it: a+ gives 2, (1+2 gives 3,
    // min(1,2 gives 1. A leading underscore is not read as a name, so _a counts as empty.
    const FormulaCase cases[] = {
        {"", 0, kExpressionEmpty, 0},
        {"   ", 0, kExpressionEmpty, 0},
        {"_a", 0, kExpressionEmpty, 0},
        {"a+", 2, kExpressionSyntaxError, 0},
        {"*3", 0, kExpressionSyntaxError, 0},
        {"=3", 0, kExpressionSyntaxError, 0},
        {"(1+2", 3, kExpressionUnbalancedParentheses, 0},
        {"sqrt(4", 2, kExpressionUnbalancedParentheses, 0},
        {"min(1,2", 1, kExpressionUnbalancedParentheses, 0},
        {"(", 0, kExpressionUnbalancedParentheses, 0},
        {"sqrt 4", 0, kExpressionFunctionError, 0},
        {"sqrt", 0, kExpressionFunctionError, 0},
        {"1+max", 1, kExpressionFunctionError, 0},
        {"sxx+unknown", 5, kExpressionUnboundVariable, 0},
        {"SXX", 0, kExpressionUnboundVariable, 0},
    };
    CExpressionEvaluator evaluator;
    for (const FormulaCase &c : cases) {
        // Binding runs before every case because an unbound name from an earlier case would
        // otherwise stay bound with the value 0.
        BindSample(evaluator);
        ExpectCase(evaluator, c);
    }
}

TEST(ExpressionEvaluator, NumericalFaultsAreTheReturnValue)
{
    // Faults come back from Evaluate while GetErrorCode stays clear, and the faulted term counts
    // as 0: 3 + sqrt(s1) with s1 = -4 gives 3.
    const FormulaCase cases[] = {
        {"1/0", 0, kNone, kExpressionDivisionByZero},
        {"7 % 0", 0, kNone, kExpressionDivisionByZero},
        {"log(0)", 0, kNone, kExpressionLogOfNonPositive},
        {"log10(-1)", 0, kNone, kExpressionLogOfNonPositive},
        {"sqrt(-1)", 0, kNone, kExpressionSqrtOfNegative},
        {"3 + sqrt(s1)", 3, kNone, kExpressionSqrtOfNegative},
        // The first fault is kept.
        {"sqrt(-1) + 1/0 + log(0)", 0, kNone, kExpressionSqrtOfNegative},
        {"1/(a-2) + sqrt(-1)", 0, kNone, kExpressionDivisionByZero},
        // A quotient no 32-bit integer holds still gives the remainder.
        {"1e20 % 3", RemainderOf(1e20, 3.0), kNone, 0},
    };
    CExpressionEvaluator evaluator;
    BindSample(evaluator);
    for (const FormulaCase &c : cases)
        ExpectCase(evaluator, c);
    // The next evaluation starts clean.
    double value = 0;
    // The fault of the last case is not carried over into this evaluation.
    EXPECT_EQ(evaluator.Evaluate(value, "1+1"), kExpressionMathOk);
}

TEST(ExpressionEvaluator, UnboundVariableNamesItself)
{
    CExpressionEvaluator evaluator;
    BindSample(evaluator);
    // Starts at 1 so the check below shows the value was overwritten.
    double value = 1;
    evaluator.Evaluate(value, "sxx * SXX");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionUnboundVariable);
    EXPECT_EQ(evaluator.GetErrorText(), "SXX");
    EXPECT_EQ(value, 0.0);
    // The whole name is reported, not only its significant characters.
    evaluator.Evaluate(value, "a + averyLongName");
    EXPECT_EQ(evaluator.GetErrorText(), "averyLongName");
    // The unbound name stays in the table with the value 0 until the next reset.
    evaluator.Evaluate(value, "SXX + 1");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_TRUE(evaluator.GetErrorText().isEmpty());
    EXPECT_EQ(value, 1.0);
}

TEST(ExpressionEvaluator, AssignmentBindsTheVariable)
{
    CExpressionEvaluator evaluator;
    BindSample(evaluator);
    double value = 0;
    // A new name on the left gets the value and is bound, yet that same evaluation still reports
    // it as unbound; from the next formula on, x holds 3.
    evaluator.Evaluate(value, "x = 3");
    EXPECT_EQ(value, 3.0);
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionUnboundVariable);
    EXPECT_EQ(evaluator.GetErrorText(), "x");
    evaluator.Evaluate(value, "x*2");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 6.0);

    // The right side uses the old a, 2 + 3*2 = 8, and a now holds 8, so (b = 4) + a below gives 4
    // + 8 = 12.
    evaluator.Evaluate(value, "a = a + b*2");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 8.0);
    // An assignment inside brackets is an operand.
    evaluator.Evaluate(value, "(b = 4) + a");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 12.0);
    evaluator.Evaluate(value, "b");
    EXPECT_EQ(value, 4.0);
}

TEST(ExpressionEvaluator, VariablesMatchOnTheirFirstSevenCharacters)
{
    CExpressionEvaluator evaluator;
    // Both names begin with the same seven characters abcdefg, so the second call overwrites entry
    // 0 instead of adding a second entry.
    EXPECT_EQ(evaluator.SetVariable("abcdefgh", 5.0), 0);
    EXPECT_EQ(evaluator.SetVariable("abcdefgXYZ", 6.0), 0);
    EXPECT_EQ(evaluator.GetVariableCount(), 1);
    double value = 0;
    evaluator.Evaluate(value, "abcdefg");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 6.0);
    evaluator.Evaluate(value, "abcdefgh_long_name_");
    EXPECT_EQ(value, 6.0);
    // Six characters cannot match a seven-character key.
    evaluator.Evaluate(value, "abcdef");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionUnboundVariable);
    // Digits, dots and underscores belong to the name.
    evaluator.SetVariable("s_1.x", 2.0);
    evaluator.Evaluate(value, "s_1.x*3");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 6.0);
}

TEST(ExpressionEvaluator, TheTableHoldsTwoHundredVariables)
{
    CExpressionEvaluator evaluator;
    // SetVariable returns the table index, and new names take successive indices 0 to 199.
    for (int i = 0; i < CExpressionEvaluator::kMaxVariables; ++i)
        EXPECT_EQ(evaluator.SetVariable(("v" + std::to_string(i)).c_str(), i), i);
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    // A name that is already present returns its existing index and is not counted again.
    EXPECT_EQ(evaluator.SetVariable("v5", 55.0), 5);
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);

    // The 201st name takes the 200th entry.
    EXPECT_EQ(evaluator.SetVariable("extra", 1.5), 199);
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooManyVariables);
    EXPECT_EQ(evaluator.GetVariableCount(), 200);
    double value = 0;
    // extra took slot 199 in place of v199, so this is 1.5 + 55 = 56.5, and v199 is no longer
    // found.
    evaluator.Evaluate(value, "extra + v5");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 56.5);
    evaluator.Evaluate(value, "v199");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooManyVariables);

    // An unbound name in a full table is reported as the full table.
    evaluator.Evaluate(value, "v1 + nothere");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooManyVariables);
    // nothere counts as 0, so the value is just v1 = 1.
    EXPECT_EQ(value, 1.0);

    evaluator.ResetVariables();
    EXPECT_EQ(evaluator.GetVariableCount(), 0);
    evaluator.Evaluate(value, "v1");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionUnboundVariable);
}

TEST(ExpressionEvaluator, DeepNestingStopsWithAnError)
{
    CExpressionEvaluator evaluator;
    double value = 0;
    // 150 levels of brackets are within the limit, and 100000 exceed it.
    const int depth = 150;
    evaluator.Evaluate(value, std::string(depth, '(') + "2" + std::string(depth, ')'));
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 2.0);

    const int deep = 100000;
    evaluator.Evaluate(value, std::string(deep, '(') + "2" + std::string(deep, ')'));
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooDeep);
    // Long runs of unary signs do not count toward the depth limit; the value -2 agrees with the
    // --2 case in the first table.
    evaluator.Evaluate(value, std::string(deep, '-') + "2");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, -2.0);
    std::string powers;
    for (int i = 0; i < deep; ++i)
        powers += "1^";
    // 100000 chained ^ operators and 100000 nested sqrt calls are stopped by the depth limit, like
    // the brackets.
    evaluator.Evaluate(value, powers + "1");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooDeep);
    std::string calls;
    for (int i = 0; i < deep; ++i)
        calls += "sqrt(";
    evaluator.Evaluate(value, calls + "4");
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionTooDeep);

    // The next evaluation starts clean.
    evaluator.Evaluate(value, "1");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
}

TEST(ExpressionEvaluator, LongTextsAndNamesAreReadWhole)
{
    CExpressionEvaluator evaluator;
    const std::string longName(5000, 'q');
    // The name is set and read with the same 5000-character text, so it must be stored and matched
    // whole.
    evaluator.SetVariable(longName, 4.0);
    double value = 0;
    evaluator.Evaluate(value, longName + "+1");
    EXPECT_EQ(evaluator.GetErrorCode(), kNone);
    EXPECT_EQ(value, 5.0);

    std::string sum = "0";
    // 2000 additions in a row do not nest, so they finish without a depth error.
    for (int i = 0; i < 2000; ++i)
        sum += "+1";
    evaluator.Evaluate(value, sum);
    EXPECT_EQ(value, 2000.0);

    // A 4001-digit number overflows to infinity, and 400 zeros after the point underflow to zero
    // or a tiny positive value.
    const std::string longNumber = "1" + std::string(4000, '0');
    evaluator.Evaluate(value, longNumber);
    EXPECT_TRUE(std::isinf(value));
    evaluator.Evaluate(value, "0." + std::string(400, '0') + "1");
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1e-300);
}

TEST(ExpressionEvaluator, ZeroByteEndsTheText)
{
    CExpressionEvaluator evaluator;
    double value = 0;
    // The view covers six characters, but the zero byte ends the text, so only 1+2 is read.
    evaluator.Evaluate(value, std::string_view("1+2\0+4", 6));
    EXPECT_EQ(value, 3.0);
    // A null pointer is treated as an empty text.
    evaluator.Evaluate(value, static_cast<const char *>(nullptr));
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionEmpty);
}

TEST(ExpressionEvaluator, SharedInstanceKeepsOneTableForAllCallers)
{
    // The free functions share one table across all callers, so it is reset before and after the
    // test to keep other tests from seeing these names.
    ResetExpressionVariables();
    SetExpressionVariable("sxx", 16.0);
    double value = 0;
    EXPECT_EQ(EvaluateExpression(value, QStringLiteral("sqrt(sxx)")), kExpressionMathOk);
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(GetExpressionErrorCode(), kNone);
    // An unbound name is a parse error, not a numerical fault, so the return value is still ok.
    EXPECT_EQ(EvaluateExpression(value, "unbound + 1"), kExpressionMathOk);
    EXPECT_EQ(GetExpressionErrorCode(), kExpressionUnboundVariable);
    EXPECT_EQ(GetExpressionErrorText(), "unbound");
    EXPECT_EQ(EvaluateExpression(value, std::string_view("1/0")), kExpressionDivisionByZero);

    // An evaluator of its own does not see the shared table.
    CExpressionEvaluator own;
    own.Evaluate(value, "sxx");
    EXPECT_EQ(own.GetErrorCode(), kExpressionUnboundVariable);
    // The error of the separate evaluator does not touch the shared error code.
    EXPECT_EQ(GetExpressionErrorCode(), kNone);

    ResetExpressionVariables();
    EvaluateExpression(value, "sxx");
    EXPECT_EQ(GetExpressionErrorCode(), kExpressionUnboundVariable);
    ResetExpressionVariables();
}

TEST(ExpressionEvaluator, NonAsciiTextIsSafe)
{
    CExpressionEvaluator evaluator;
    double value = 0;
    // A text that starts with a non-ASCII letter has no name to read, so it counts as empty, like
    // _a.
    evaluator.Evaluate(value, QStringLiteral("\u00e9t\u00e9 + 1"));
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionEmpty);
    evaluator.Evaluate(value, QStringLiteral("s\u00e9\u00e9\u00e9\u00e9\u00e9 + 1"));
    // The name starts with an ASCII letter and is reported unbound, and the value 1 shows that the
    // + 1 after it was still read.
    EXPECT_EQ(evaluator.GetErrorCode(), kExpressionUnboundVariable);
    EXPECT_EQ(value, 1.0);
}

TEST(ExpressionEvaluator, GarbageNeverCrashes)
{
    // A fixed seed makes every run check the same 20000 texts.
    std::mt19937 random(20261212);
    const std::string alphabet = "+-*/%^=(),.0123456789eExXabcdsqrtminaxlog _\t\n\r#\"'";
    CExpressionEvaluator evaluator;
    for (int round = 0; round < 20000; ++round) {
        if (round % 500 == 0)
            evaluator.ResetVariables();
        const int length = int(random() % 600);
        std::string text(std::size_t(length), ' ');
        // Every third round uses any byte, including zero and non-ASCII bytes; the other rounds
        // draw from characters the parser knows, to reach deeper paths.
        const bool anyByte = round % 3 == 0;
        for (char &c : text)
            c = anyByte ? char(random() % 256) : alphabet[random() % alphabet.size()];
        double value = 0;
        const int math = evaluator.Evaluate(value, text);
        // Only ranges are checked: the return value and the error code must stay inside their
        // enumerations, and the table must never grow past its limit.
        ASSERT_GE(math, kExpressionMathOk);
        ASSERT_LE(math, kExpressionSqrtOfNegative);
        ASSERT_GE(evaluator.GetErrorCode(), kExpressionNoError);
        ASSERT_LE(evaluator.GetErrorCode(), kExpressionTooDeep);
        ASSERT_LE(evaluator.GetVariableCount(), CExpressionEvaluator::kMaxVariables);
    }
}
