/*
 * Computes a formula's value during a single recursive-descent pass. NextExpressionToken cuts the
 * text into delimiter, number, variable and function tokens, and each Parse method consumes the
 * current token and leaves the next one in m_token. Precedence runs from ParseAssignment through
 * sum, product, right-associative power, unary sign, parenthesis and function call down to
 * ParsePrimary. Parse errors go to m_errorCode through SetError and SetUnbound, while numerical
 * faults go to m_mathError, which keeps only the first. Evaluate resets that state, parses, then
 * drops its view of the caller's text, and the free functions at the end route every call through
 * one static evaluator.
 */
#include "results/expression_evaluator.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// One-argument functions first, then the two-argument ones; the order is the order of the
// function codes ApplyFunction and ApplyFunction2 switch on.
constexpr std::string_view kFunctions1[]
    = {"acos", "asin",  "atan", "cosh", "sinh", "tanh", "cos", "sin",
       "tan",  "log10", "exp",  "log",  "sqrt", "abs",  "fabs"};
constexpr std::string_view kFunctions2[] = {"min", "max"};

// The enumerators follow kFunctions1 position by position, because NextExpressionToken stores the
// table index and ApplyFunction switches on it; a name added to one list without the other shifts
// every later function.
enum Function1 : int {
    kAcos,
    kAsin,
    kAtan,
    kCosh,
    kSinh,
    kTanh,
    kCos,
    kSin,
    kTan,
    kLog10,
    kExp,
    kLog,
    kSqrt,
    kAbs,
    kFabs,
};
enum Function2 : int { kMin, kMax };

// '=' marks an assignment and ',' separates the two arguments of min and max; spaces and tabs are
// not delimiters but are skipped by NextExpressionToken.
constexpr std::string_view kDelimiters = "+-*/%^=(),";

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(unsigned char c)
{
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The quotient truncated toward zero as a 32-bit integer would hold it; values no 32-bit integer
// holds (and NaN) are truncated as doubles instead of overflowing the conversion.
double TruncateToInt32(double x)
{
    // The bounds admit every value whose truncation fits an int32, e.g. -2147483648.7 truncates to
    // -2147483648; NaN fails both comparisons and goes to std::trunc.
    if (x > -2147483649.0 && x < 2147483648.0)
        return double(std::int32_t(x));
    return std::trunc(x);
}

// The C library's strtod in the C locale, for the rare numbers from_chars reports out of range.
double StrtodC(const std::string &text)
{
    // The C locale is created once on first use; if newlocale fails, every out-of-range number
    // reads as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!cLocale)
        return 0.0;
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// The value of a number token as atof reads it in the C locale: the longest prefix that is a
// number ("12abc" is 12, "1e" is 1), hexadecimal after "0x", independent of the user's locale.
double ParseNumber(std::string_view token)
{
    const char *begin = token.data();
    const char *end = token.data() + token.size();
    // "0x" counts as a prefix only when a hex digit (or "." and a hex digit) follows, so "0x" or
    // "0xg" is read in general format, where from_chars stops after the "0" and gives 0.
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')
        && (IsHexDigit(static_cast<unsigned char>(token[2]))
            || (token[2] == '.' && token.size() > 3
                && IsHexDigit(static_cast<unsigned char>(token[3]))));
    if (hex)
        begin += 2;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    // On overflow or underflow from_chars leaves value unset, but ptr still ends the matched
    // characters, so that prefix is re-read by strtod_l to get the C library's overflow or
    // underflow result instead of 0.
    if (result.ec == std::errc::result_out_of_range)
        return StrtodC((hex ? std::string("0x") : std::string())
                       + std::string(begin, std::size_t(result.ptr - begin)));
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

} // namespace

// ---- tokens

bool CExpressionEvaluator::IsDelimiter(char c) const
{
    return c != '\0' && kDelimiters.find(c) != std::string_view::npos;
}

void CExpressionEvaluator::NextExpressionToken()
{
    m_token = Token {};
    while (m_position < m_text.size() && (m_text[m_position] == ' ' || m_text[m_position] == '\t'))
        ++m_position;
    if (m_position >= m_text.size())
        return;
    const char first = m_text[m_position];
    if (IsDelimiter(first)) {
        m_token.text = m_text.substr(m_position, 1);
        m_token.kind = kDelimiter;
        ++m_position;
        return;
    }
    const bool name = IsAsciiLetter(static_cast<unsigned char>(first));
    // A token may not start with any other character, so ".5" or "$x" gives kNoToken without
    // moving the position; the parse then reports a syntax error and the rest of the text is never
    // read.
    if (!name && !IsAsciiDigit(static_cast<unsigned char>(first)))
        return;
    std::size_t end = m_position;
    // A name or number runs to the next space, tab, newline or delimiter, so "2x" is one number
    // token read as 2. Likewise "1e-5" splits into "1e", "-" and "5", and "1e" reads as 1.
    while (end < m_text.size()) {
        const char c = m_text[end];
        if (c == ' ' || c == '\t' || c == '\n' || IsDelimiter(c))
            break;
        ++end;
    }
    m_token.text = m_text.substr(m_position, end - m_position);
    m_position = end;
    if (!name) {
        m_token.kind = kNumber;
        return;
    }
    m_token.kind = kVariable;
    // Function names match whole tokens with exact case only, so "Sin" or "sine" is a variable.
    for (std::size_t i = 0; i < std::size(kFunctions1); ++i) {
        if (m_token.text == kFunctions1[i]) {
            m_token.kind = kFunction1;
            m_token.function = int(i);
            return;
        }
    }
    for (std::size_t i = 0; i < std::size(kFunctions2); ++i) {
        if (m_token.text == kFunctions2[i]) {
            m_token.kind = kFunction2;
            m_token.function = int(i);
            return;
        }
    }
}

void CExpressionEvaluator::PutBackToken()
{
    if (m_token.kind == kNoToken)
        return;
    // Only the token's own characters are given back, not the blanks skipped before it; the next
    // NextExpressionToken skips them again. At end of text (kNoToken) nothing moves.
    m_position -= m_token.text.size();
}

// ---- errors

void CExpressionEvaluator::SetError(int code)
{
    // Once the nesting limit stopped the parse, the unwinding levels report nothing more.
    if (!m_tooDeep)
        m_errorCode = code;
}

// Called for every name not yet in the table, including the target of an assignment, before the
// name is added with value 0.
void CExpressionEvaluator::SetUnbound(std::string_view name)
{
    if (m_tooDeep)
        return;
    m_errorCode = kExpressionUnboundVariable;
    m_errorText = QString::fromUtf8(name.data(), qsizetype(name.size()));
}

void CExpressionEvaluator::SetMathError(int code)
{
    // Only the first numerical fault of an evaluation is kept.
    if (m_mathError == kExpressionMathOk)
        m_mathError = code;
}

bool CExpressionEvaluator::EnterNesting()
{
    if (m_tooDeep)
        return false;
    // ParseAssignment takes one level for the whole formula, each parenthesis and each function
    // argument, and each "^" takes one more, so 200 nested "(" reach the limit.
    if (m_depth >= kMaxNestingDepth) {
        m_errorCode = kExpressionTooDeep;
        m_errorText.clear();
        m_tooDeep = true;
        // Nothing more is read: every level returns what it has.
        m_position = m_text.size();
        m_token = Token {};
        return false;
    }
    ++m_depth;
    return true;
}

namespace {

// Created only after EnterNesting returned true, so a refused entry never decrements the depth.
struct NestingLevel
{
    explicit NestingLevel(int &depth)
        : m_depth(depth)
    {
    }
    ~NestingLevel() { --m_depth; }
    int &m_depth;
};

bool IsDelimiterToken(std::string_view text, char c)
{
    return text.size() == 1 && text[0] == c;
}

} // namespace

// ---- grammar

double CExpressionEvaluator::ParseAssignment()
{
    if (!EnterNesting())
        return 0.0;
    NestingLevel level(m_depth);
    if (m_token.kind == kVariable) {
        const Token variable = m_token;
        // The name is looked up before it is known whether "=" follows, so "y = 2" with y unbound
        // still sets kExpressionUnboundVariable while storing 2 in y.
        const int index = FindOrAddVariable(variable.text);
        NextExpressionToken();
        if (m_token.kind == kDelimiter && IsDelimiterToken(m_token.text, '=')) {
            NextExpressionToken();
            // The right side is a sum rather than another assignment, so "x = y = 3" stops at the
            // second "="; "x = (y = 3)" assigns both.
            const double value = ParseSum();
            m_variables[std::size_t(index)].value = value;
            return value;
        }
        // The position goes back to the start of the token after the name and the name becomes
        // current again, so ParseSum reads it as an operand and then re-reads that token.
        PutBackToken();
        m_token = variable;
    }
    return ParseSum();
}

double CExpressionEvaluator::ParseSum()
{
    // The loop makes "+" and "-" left-associative: "8-3-2" gives (8-3)-2 = 3.
    double value = ParseProduct();
    while (m_token.kind == kDelimiter
           && (IsDelimiterToken(m_token.text, '+') || IsDelimiterToken(m_token.text, '-'))) {
        const char op = m_token.text[0];
        NextExpressionToken();
        const double right = ParseProduct();
        value = ApplyOperator(op, value, right);
    }
    return value;
}

double CExpressionEvaluator::ParseProduct()
{
    double value = ParsePower();
    while (m_token.kind == kDelimiter
           && (IsDelimiterToken(m_token.text, '*') || IsDelimiterToken(m_token.text, '/')
               || IsDelimiterToken(m_token.text, '%'))) {
        const char op = m_token.text[0];
        NextExpressionToken();
        const double right = ParsePower();
        value = ApplyOperator(op, value, right);
    }
    return value;
}

double CExpressionEvaluator::ParsePower()
{
    // The operand comes from ParseUnary, so a sign binds tighter than "^": "-2^2" gives (-2)^2 =
    // 4. The recursive exponent makes "^" right-associative: 2^3^2 = 2^9 = 512, and "2^-1" = 0.5.
    const double value = ParseUnary();
    if (m_token.kind != kDelimiter || !IsDelimiterToken(m_token.text, '^'))
        return value;
    if (!EnterNesting())
        return value;
    NestingLevel level(m_depth);
    NextExpressionToken();
    const double exponent = ParsePower();
    return ApplyOperator('^', value, exponent);
}

double CExpressionEvaluator::ParseUnary()
{
    char sign = 0;
    // Only the last of several signs counts: "- -3" gives -3 and "-+3" gives 3.
    while (m_token.kind == kDelimiter
           && (IsDelimiterToken(m_token.text, '+') || IsDelimiterToken(m_token.text, '-'))) {
        sign = m_token.text[0];
        NextExpressionToken();
    }
    const double value = ParseParenthesis();
    return sign == '-' ? -value : value;
}

double CExpressionEvaluator::ParseParenthesis()
{
    if (m_token.kind != kDelimiter || !IsDelimiterToken(m_token.text, '('))
        return ParseFunctionCall();
    NextExpressionToken();
    // The bracket contents may hold an assignment; a missing ")" is reported, but the value inside
    // is still returned.
    const double value = ParseAssignment();
    if (m_token.kind == kDelimiter && IsDelimiterToken(m_token.text, ')'))
        NextExpressionToken();
    else
        SetError(kExpressionUnbalancedParentheses);
    return value;
}

double CExpressionEvaluator::ParseFunctionCall()
{
    if (m_token.kind != kFunction1 && m_token.kind != kFunction2)
        return ParsePrimary();
    const bool twoArguments = m_token.kind == kFunction2;
    const int function = m_token.function;
    NextExpressionToken();
    // The token after the name stays current, so "sin 3" gives 0 with kExpressionFunctionError and
    // the "3" is left unread.
    if (m_token.kind != kDelimiter || !IsDelimiterToken(m_token.text, '(')) {
        SetError(kExpressionFunctionError);
        return 0.0;
    }
    NextExpressionToken();
    const double first = ParseAssignment();
    if (!twoArguments) {
        if (m_token.kind == kDelimiter && IsDelimiterToken(m_token.text, ')'))
            NextExpressionToken();
        else
            SetError(kExpressionUnbalancedParentheses);
        return ApplyFunction(function, first);
    }
    // Without "," the call ends here and contributes 0.
    if (m_token.kind != kDelimiter || !IsDelimiterToken(m_token.text, ','))
        return 0.0;
    NextExpressionToken();
    const double second = ParseAssignment();
    if (m_token.kind == kDelimiter && IsDelimiterToken(m_token.text, ')'))
        NextExpressionToken();
    else
        SetError(kExpressionUnbalancedParentheses);
    return ApplyFunction2(function, first, second);
}

double CExpressionEvaluator::ParsePrimary()
{
    // An unbound name adds an entry with value 0, so the formula goes on with 0 and error 6.
    if (m_token.kind == kVariable) {
        const double value = LookupVariable(m_token.text);
        NextExpressionToken();
        return value;
    }
    if (m_token.kind == kNumber) {
        const double value = ParseNumber(m_token.text);
        NextExpressionToken();
        return value;
    }
    // No token is consumed, so the caller sees the same unexpected token.
    SetError(kExpressionSyntaxError);
    return 0.0;
}

// ---- arithmetic

double CExpressionEvaluator::ApplyOperator(char op, double a, double b)
{
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        // Only an exact zero divisor is caught; a tiny divisor gives a huge or infinite quotient.
        if (b == 0.0) {
            SetMathError(kExpressionDivisionByZero);
            return 0.0;
        }
        return a / b;
    case '%':
        if (b == 0.0) {
            SetMathError(kExpressionDivisionByZero);
            return 0.0;
        }
        // The remainder takes the sign of a: 7 % 3 = 7 - 3*2 = 1, -7 % 3 = -7 - 3*(-2) = -1, 7.5 %
        // 2 = 7.5 - 2*3 = 1.5.
        return a - b * TruncateToInt32(a / b);
    case '^':
        return std::pow(a, b);
    default:
        return 0.0;
    }
}

double CExpressionEvaluator::ApplyFunction(int function, double x)
{
    switch (function) {
    case kAcos:
        // An argument outside [-1, 1] is replaced by 1.0 with no math error, so acos gives 0 and
        // asin gives pi/2.
        return std::acos(x > 1.0 || x < -1.0 ? 1.0 : x);
    case kAsin:
        return std::asin(x > 1.0 || x < -1.0 ? 1.0 : x);
    case kAtan:
        return std::atan(x);
    case kCosh:
        return std::cosh(x);
    case kSinh:
        return std::sinh(x);
    case kTanh:
        return std::tanh(x);
    case kCos:
        return std::cos(x);
    case kSin:
        return std::sin(x);
    case kTan:
        return std::tan(x);
    case kLog10:
        if (x <= 0.0) {
            SetMathError(kExpressionLogOfNonPositive);
            return 0.0;
        }
        return std::log10(x);
    case kExp:
        return std::exp(x);
    case kLog:
        if (x <= 0.0) {
            SetMathError(kExpressionLogOfNonPositive);
            return 0.0;
        }
        return std::log(x);
    case kSqrt:
        if (x < 0.0) {
            SetMathError(kExpressionSqrtOfNegative);
            return 0.0;
        }
        return std::sqrt(x);
    case kAbs:
        // abs truncates first: abs(-2.7) = 2, while fabs(-2.7) = 2.7.
        return std::fabs(TruncateToInt32(x));
    case kFabs:
        return std::fabs(x);
    default:
        return 0.0;
    }
}

double CExpressionEvaluator::ApplyFunction2(int function, double a, double b)
{
    switch (function) {
    case kMin:
        return a < b ? a : b;
    case kMax:
        return a > b ? a : b;
    default:
        return 0.0;
    }
}

// ---- variables

namespace {

std::string_view SignificantPart(std::string_view name)
{
    // Names longer than 7 characters share an entry when their first 7 agree: "length1" and
    // "length12" are one variable.
    return name.substr(0, CExpressionEvaluator::kSignificantNameLength);
}

} // namespace

int CExpressionEvaluator::FindVariable(std::string_view name) const
{
    const std::string_view key = SignificantPart(name);
    // A linear search over the entries in use, matching length and bytes of the shortened name.
    for (int i = 0; i < m_variableCount; ++i) {
        const Variable &variable = m_variables[std::size_t(i)];
        if (variable.length == int(key.size())
            && std::memcmp(variable.name.data(), key.data(), key.size()) == 0)
            return i;
    }
    return -1;
}

int CExpressionEvaluator::AddVariable(std::string_view name, double value)
{
    int index = m_variableCount;
    // With the table full, the new name overwrites entry 199 and the variable held there is lost.
    if (m_variableCount >= kMaxVariables) {
        SetError(kExpressionTooManyVariables);
        index = kMaxVariables - 1;
    } else {
        ++m_variableCount;
    }
    const std::string_view key = SignificantPart(name);
    Variable &variable = m_variables[std::size_t(index)];
    // Zero-filling keeps the 8-byte name terminated whatever the previous occupant was.
    variable.name.fill('\0');
    std::memcpy(variable.name.data(), key.data(), key.size());
    variable.length = int(key.size());
    variable.value = value;
    return index;
}

int CExpressionEvaluator::FindOrAddVariable(std::string_view name)
{
    const int index = FindVariable(name);
    if (index >= 0)
        return index;
    // Once added, the name stays bound to 0 for later lookups and evaluations until
    // ResetVariables, which reports it only on first use.
    SetUnbound(name);
    return AddVariable(name, 0.0);
}

double CExpressionEvaluator::LookupVariable(std::string_view name)
{
    return m_variables[std::size_t(FindOrAddVariable(name))].value;
}

int CExpressionEvaluator::SetVariable(std::string_view name, double value)
{
    const int index = FindVariable(name);
    if (index >= 0) {
        m_variables[std::size_t(index)].value = value;
        return index;
    }
    return AddVariable(name, value);
}

void CExpressionEvaluator::ResetVariables()
{
    // Only the count is reset; old entries are overwritten as names are added again, and the parse
    // error is left as it was.
    m_variableCount = 0;
    m_mathError = kExpressionMathOk;
}

// ---- evaluation

int CExpressionEvaluator::Evaluate(double &value, std::string_view text)
{
    // Each evaluation starts with fresh error and nesting state, but the variable table carries
    // over.
    m_errorCode = kExpressionNoError;
    m_errorText.clear();
    m_mathError = kExpressionMathOk;
    m_depth = 0;
    m_tooDeep = false;
    value = 0.0;
    // find returns npos when there is no zero byte, and substr then keeps the whole text.
    m_text = text.substr(0, text.find('\0'));
    m_position = 0;
    NextExpressionToken();
    // Empty or blank text, or text starting with an unrecognised character, gives kExpressionEmpty
    // and value 0.
    if (m_token.kind == kNoToken)
        m_errorCode = kExpressionEmpty;
    else
        value = ParseAssignment();
    // The text belongs to the caller: keep no view of it.
    m_text = {};
    m_token = Token {};
    m_position = 0;
    m_tooDeep = false;
    return m_mathError;
}

int CExpressionEvaluator::Evaluate(double &value, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 copy lives for the whole call, and Evaluate clears its view before returning.
    return Evaluate(value, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// ---- the shared evaluator

CExpressionEvaluator &GetExpressionEvaluator()
{
    // A function-local static, built on first use and shared by all the free functions below.
    static CExpressionEvaluator evaluator;
    return evaluator;
}

int EvaluateExpression(double &result, std::string_view text)
{
    return GetExpressionEvaluator().Evaluate(result, text);
}

int EvaluateExpression(double &result, const char *text)
{
    return GetExpressionEvaluator().Evaluate(result, text);
}

int EvaluateExpression(double &result, const QString &text)
{
    return GetExpressionEvaluator().Evaluate(result, text);
}

int GetExpressionErrorCode()
{
    return GetExpressionEvaluator().GetErrorCode();
}

QString GetExpressionErrorText()
{
    return GetExpressionEvaluator().GetErrorText();
}

int SetExpressionVariable(std::string_view name, double value)
{
    return GetExpressionEvaluator().SetVariable(name, value);
}

void ResetExpressionVariables()
{
    GetExpressionEvaluator().ResetVariables();
}
