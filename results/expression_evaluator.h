// The evaluator of user data formulas: a recursive-descent parser that computes a formula's value
// while it reads it, over a table of named variables the caller binds beforehand. The program
// shares one evaluator (the free functions below, user-interface thread only); a caller that needs
// its own variable table owns a CExpressionEvaluator.
#pragma once

#include <QString>

#include <array>
#include <string_view>

// The parse error of the last evaluation (GetExpressionErrorCode).
enum ExpressionErrorCode : int {
    kExpressionNoError = -1,
    kExpressionSyntaxError = 0, // an operand was expected
    kExpressionUnbalancedParentheses = 1, // ")" expected
    kExpressionEmpty = 2, // the text holds no token
    kExpressionFunctionError = 3, // a function name not followed by "("
    kExpressionTooManyVariables = 4, // more than 200 variables
    kExpressionUnknownFunction = 5, // a function that is not handled (error text = its name)
    kExpressionUnboundVariable = 6, // a variable that was not bound (error text = its name)
    kExpressionTooDeep = 7, // brackets or powers nested deeper than the evaluator follows
};

// The numerical fault of the last evaluation (the value EvaluateExpression returns).
enum ExpressionMathError : int {
    kExpressionMathOk = 0,
    kExpressionDivisionByZero = 1, // "/" or "%" by exactly 0
    kExpressionLogOfNonPositive = 2, // log or log10 of a value of 0 or less
    kExpressionSqrtOfNegative = 3, // sqrt of a negative value
};

class CExpressionEvaluator
{
public:
    static constexpr int kMaxVariables = 200;
    // Variables are told apart by this many leading characters.
    static constexpr int kSignificantNameLength = 7;
    // The deepest nesting of brackets, function calls and "^" that is followed; deeper input
    // stops the parse with kExpressionTooDeep instead of exhausting the stack.
    static constexpr int kMaxNestingDepth = 200;
    // The longest formula the per-node evaluation works on (its working copy).
    static constexpr int kLongestWorkingFormula = 476;

    // Evaluates the text into value (0 where parts are missing) and returns the math error
    // (ExpressionMathError); the parse error is read with GetErrorCode. Text after the first
    // complete expression is ignored; a zero byte ends the text. The QString form converts the
    // text to UTF-8 first: a caller evaluating one formula many times keeps its own UTF-8 copy.
    int Evaluate(double &value, std::string_view text);
    int Evaluate(double &value, const char *text)
    {
        return Evaluate(value, std::string_view(text ? text : ""));
    }
    int Evaluate(double &value, const QString &text);

    int GetErrorCode() const { return m_errorCode; }
    QString GetErrorText() const { return m_errorText; }

    // Binds the name (its first 7 characters) to the value and returns the entry's index. When
    // all 200 entries are in use a new name sets kExpressionTooManyVariables and takes the last.
    int SetVariable(std::string_view name, double value);
    // Empties the variable table and clears the math error.
    void ResetVariables();
    int GetVariableCount() const { return m_variableCount; }

private:
    enum TokenKind : unsigned char {
        kNoToken = 0,
        kDelimiter = 1,
        kVariable = 2,
        kNumber = 3,
        kFunction1 = 4,
        kFunction2 = 5,
    };
    struct Token
    {
        std::string_view text;
        TokenKind kind = kNoToken;
        int function = -1; // index in the function table for kFunction1 and kFunction2
    };
    struct Variable
    {
        std::array<char, kSignificantNameLength + 1> name {};
        int length = 0;
        double value = 0.0;
    };

    void NextExpressionToken();
    void PutBackToken();
    bool IsDelimiter(char c) const;

    double ParseAssignment();
    double ParseSum();
    double ParseProduct();
    double ParsePower();
    double ParseUnary();
    double ParseParenthesis();
    double ParseFunctionCall();
    double ParsePrimary();

    double ApplyOperator(char op, double a, double b);
    double ApplyFunction(int function, double x);
    double ApplyFunction2(int function, double a, double b);

    int FindVariable(std::string_view name) const;
    int AddVariable(std::string_view name, double value);
    int FindOrAddVariable(std::string_view name);
    double LookupVariable(std::string_view name);

    void SetError(int code);
    void SetUnbound(std::string_view name);
    void SetMathError(int code);
    bool EnterNesting();

    std::array<Variable, kMaxVariables> m_variables {};
    int m_variableCount = 0;
    int m_errorCode = kExpressionNoError;
    QString m_errorText;
    int m_mathError = kExpressionMathOk;
    std::string_view m_text;
    std::size_t m_position = 0;
    Token m_token;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// The shared evaluator behind the free functions.
CExpressionEvaluator &GetExpressionEvaluator();

// Evaluates with the shared evaluator; returns the math error (0: the value is valid).
int EvaluateExpression(double &result, std::string_view text);
int EvaluateExpression(double &result, const char *text);
int EvaluateExpression(double &result, const QString &text);
// The parse error of the shared evaluator's last evaluation (ExpressionErrorCode).
int GetExpressionErrorCode();
// The name that caused error 5 or 6; empty otherwise.
QString GetExpressionErrorText();
// Binds a variable of the shared evaluator; returns its index.
int SetExpressionVariable(std::string_view name, double value);
// Empties the shared evaluator's variable table and clears its math error.
void ResetExpressionVariables();
