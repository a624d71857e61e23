// libFuzzer target: any bytes as the user-defined functions file, read, and each equation it
// gives evaluated with its variables bound, as a user data quantity is.
#include "fuzz_support.h"
#include "results/expression_evaluator.h"
#include "results/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    const QString path = fuzz::WriteInput(data, size, "cfg");
    if (path.isEmpty())
        return 0;
    CUserDataFunctionList functions;
    ReadUserFunctionsFile(path, functions, [](const QString &) {});
    for (const CUserDataFunction &function : functions) {
        CExpressionEvaluator evaluator;
        for (const char *name : {"s1", "s3", "sxx", "syy", "x", "y"})
            evaluator.SetVariable(name, 1.5);
        double value = 0;
        evaluator.Evaluate(value, function.equation);
    }
    return 0;
}
