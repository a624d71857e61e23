// The command bar: what the command box reads from typed text, where Enter, Escape and the key
// letters go, the text commands, the refusals shown in the prompt, and the prompt label's looks.
#include "shell/command_box_input.h"
#include "shell/main_frame.h"
#include "shell/prompt_label.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/settings/registry_key.h"
#include "framework/view/prompt_line_logic.h"
#include "resources/string_table.h"

#include "main_frame_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace commandbox;

namespace {

// One row of the coordinates table: the text, whether ParseCoordinates must accept it, and the x
// and y it must give when it does.
struct CoordinatesCase
{
    const char *text;
    bool read;
    double x;
    double y;
};

TEST(CommandBoxInput, CoordinatesAreTwoNumbersAnywhereInTheTextButNeverRelative)
{
    // Accepted rows show that commas, blanks, semicolons, letters and brackets all separate the
    // two numbers. Refused rows cover exponents, lone or doubled signs, a second decimal point, a
    // third number, digit groups, hex, a single number, the "@" relative forms, values that
    // overflow or underflow a double, and the infinity and NaN words.
    const CoordinatesCase cases[] = {
        {"10,20", true, 10, 20},    {"10 20", true, 10, 20},   {"x=10 y=20", true, 10, 20},
        {"(10; 20)", true, 10, 20}, {"12.5,3", true, 12.5, 3}, {"-3.5 -2", true, -3.5, -2},
        {"10,20abc", true, 10, 20}, // letters after the second number separate like others
        {"1.,-.5", true, 1, -0.5},
        // Each number is read wholly: none is half read or made up from a sign alone, and a
        // third number (an exponent's digits among them) leaves the point unknown.
        {"1e3,2", false, 0, 0},     {"-,-", false, 0, 0},      {"1,-", false, 0, 0},
        {"--1,2", false, 0, 0},     {"1.2.3,4", false, 0, 0},  {"1,2-3", false, 0, 0},
        {"10,20,30", false, 0, 0},  {"1 000,2", false, 0, 0},  {"0x10,2", false, 0, 0},
        {"10", false, 0, 0},        {"3-2", false, 0, 0},      {"", false, 0, 0},
        {"@2,0", false, 0, 0},      {"@5<30", false, 0, 0},    {"10,20@", false, 0, 0},
        {"1,1e999", false, 0, 0}, // beyond a double
        {"1,1e-400", false, 0, 0},  {"1,-inf", false, 0, 0},   {"nan,nan", false, 0, 0},
    };
    for (const CoordinatesCase &c : cases) {
        // Both outputs start at -7, a value no accepted row expects, so a refused text can be seen
        // to have left x untouched.
        double x = -7, y = -7;
        EXPECT_EQ(ParseCoordinates(QString::fromLatin1(c.text), x, y), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(x, c.x) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
        } else {
            // A refused text must leave x at its starting value, so the parser writes no partial
            // result into it.
            EXPECT_EQ(x, -7) << c.text;
        }
    }
    // Digits of another script are no separators; numbers beyond the largest coordinate either
    // way, or beyond a double, are no coordinates.
    const QString largest = QStringLiteral("1") + QString(300, u'0');
    // Non-Latin digits must not be read as separators that split the text into more numbers.
    // Appending a digit to largest gives more than ten times the bound, on either side. Ten
    // thousand nines overflow a double.
    const QString refused[] = {
        QStringLiteral("\u0661\u0662,3,4"),
        QStringLiteral("3,\uff14"),
        largest + QStringLiteral("1,0"),
        QStringLiteral("0,-") + largest + QStringLiteral("1"),
        QString(10000, u'9') + QStringLiteral(",1"),
    };
    for (const QString &text : refused) {
        double x = -7, y = -7;
        // Only the first 20 characters go into the failure message, so the ten-thousand-character
        // case cannot flood it.
        EXPECT_FALSE(ParseCoordinates(text, x, y)) << text.left(20).toStdString();
        EXPECT_EQ(x, -7);
    }
    double x = 0, y = 0;
    // Exactly 1e300 on each side, one of them negative, is still a point.
    ASSERT_TRUE(ParseCoordinates(largest + QStringLiteral(",-") + largest, x, y));
    EXPECT_EQ(x, 1e300);
    EXPECT_EQ(y, -1e300);
}

TEST(CommandBoxInput, NumberIsOneNumberWithBlanksAndTabsAround)
{
    // A comma is no decimal point ("12,5"), a lone "-0" is refused, and the bound holds both ways:
    // ±1e300 is read, while 1e301 and -1.5e300 are not.
    const std::pair<const char *, bool> cases[] = {
        {"12.5", true},   {"  7\t", true}, {"0", true},     {"-4e2", true},
        {"7 8", false},   {"", false},     {"abc", false},  {"-0", false},
        {"1e999", false}, {"inf", false},  {"12,5", false},
        {"nan", false},   {"1e-400", false}, {"0x10", false}, {"+-1", false},
        {"12abc", false}, {"\x01", false},  {"1e301", false}, {"-1.5e300", false},
        {"1e300", true},  {"-1e300", true},
    };
    for (const auto &[text, read] : cases) {
        // The loop checks only acceptance. The value read is checked once below.
        double value = -1;
        EXPECT_EQ(ParseNumber(QString::fromLatin1(text), value), read) << text;
    }
    double value = 0;
    // A leading blank and an exponent together: " -4e2" is -4 × 10² = -400.
    ASSERT_TRUE(ParseNumber(QStringLiteral(" -4e2"), value));
    EXPECT_EQ(value, -400);
}

TEST(CommandBoxInput, KeyLettersAreExactlyStarUAndC)
{
    // A key letter must be the whole text, in either case. A doubled letter, a leading blank or
    // any other letter gives 0, meaning no key.
    const std::pair<const char *, int> cases[] = {
        {"*", kAsterixKey}, {"u", kUndoKey}, {"U", kUndoKey}, {"c", kCloseKey},
        {"C", kCloseKey},   {"uu", 0},       {" u", 0},       {"x", 0},
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(KeyLetterEvent(QString::fromLatin1(text)), code) << text;
}

TEST(CommandBoxInput, EditorCommandsOpenTheModelFileOrItsCompanion)
{
    const QString model = QStringLiteral("/data/tunnel.fea");
    // The companion file keeps the model's path and base name and swaps only the extension. The
    // command word is padded with blanks to seven characters. Only the three characters after it
    // and its blank are used, so "logfile" gives ".log". "Paint" is no editor command, and text
    // holding a path separator is no extension.
    const std::pair<const char *, const char *> cases[] = {
        {"Notepad", "/data/tunnel.fea"},
        {"notepad", "/data/tunnel.fea"},
        {"Notepad log", "/data/tunnel.log"},
        {"Wordpad log", "/data/tunnel.log"},
        {"Write   log", "/data/tunnel.log"},
        {"WRITE   r01", "/data/tunnel.r01"},
        {"Notepad logfile", "/data/tunnel.log"},
        {"Write log", ""}, // the command word fills the first seven characters
        {"Paint log", ""},
        {"Notepad ../", ""}, // an extension, nothing else
        {"Notepad a/b", ""},
    };
    for (const auto &[text, file] : cases)
        EXPECT_EQ(EditorCommandFile(QString::fromLatin1(text), model), QString::fromLatin1(file))
            << text;
    // With no model file name there is nothing to open, so even the bare command gives an empty
    // name.
    EXPECT_EQ(EditorCommandFile(QStringLiteral("Notepad"), QString()), QString());
}

TEST(PromptLabel, NavyInTheControlsFontUntilTheFirstPromptThenBoldInTheSetColour)
{
    CPromptLabel label;
    label.setText(QStringLiteral("Lumiscope"));
    // Qt's lower-case setText does not count as a prompt: the label stays navy (0,0,128), in a
    // regular-weight font, in both its drawing and its palette.
    EXPECT_EQ(label.DrawnColour(), QColor(0, 0, 128));
    EXPECT_FALSE(label.DrawnFont().bold());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 128));

    // 0x00C000 holds 0xC0 = 192 in its middle byte, which the label later draws as green 192. It
    // is only stored until a prompt arrives.
    label.SetTextColour(0x00C000);
    EXPECT_EQ(label.DrawnColour(), QColor(0, 0, 128)); // still no prompt
    // Only the label's own SetText makes the text a prompt, switching the font to bold and the
    // palette and drawing to the stored colour.
    label.SetText(QStringLiteral("Enter Vertex [esc=quit]"));
    EXPECT_EQ(label.text(), "Enter Vertex [esc=quit]");
    EXPECT_EQ(label.DrawnColour(), QColor(0, 192, 0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 192, 0));
    EXPECT_TRUE(label.font().bold());
}

class CommandBarTest : public MainFrameTest
{
protected:
    // The frame with one results window active.
    FakeResultsView *StartWithWindow()
    {
        frame = &Start();
        FakeResultsView *view = OpenFakeWindow("tunnel.fea");
        // OpenFakeWindow can return null, and callers assert on that. Otherwise the first
        // subwindow is made active so the command box has a results window to send to.
        if (view)
            app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
        return view;
    }
    // Types the text key by key; text no key gives (control characters, other scripts) or pages
    // of it is pasted.
    void Type(const QString &text)
    {
        CCommandBox *box = frame->GetCommandBox();
        // The box is cleared first, because a refused text stays in it and would otherwise prefix
        // the new one.
        box->clear();
        // Key clicks are used only for short text made wholly of printable ASCII, from space up to
        // but not including DEL. Anything else goes to the clipboard and reaches the box through
        // one Ctrl+V paste.
        const bool keys = text.size() < 100 && std::all_of(text.begin(), text.end(), [](QChar c) {
                              return c >= u' ' && c < QChar(127);
                          });
        if (keys) {
            QTest::keyClicks(box, text);
            return;
        }
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    void Enter() { QTest::keyClick(frame->GetCommandBox(), Qt::Key_Return); }
    QString Prompt() const { return frame->GetPromptLabel()->text(); }

    // Set by StartWithWindow or by the test itself. Type, Enter and Prompt all dereference it, so
    // it must be set before they are called.
    CMainFrame *frame = nullptr;
};

TEST_F(CommandBarTest, KeysAndKeyLettersReachTheResultsView)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    // The code the view must receive for each letter, in either case. After the letter is sent the
    // box must be empty.
    const std::pair<const char *, int> letters[] = {{"*", 303}, {"u", 304}, {"C", 310}};
    for (const auto &[text, code] : letters) {
        view->commandBoxKeys.clear();
        Type(QString::fromLatin1(text));
        Enter();
        EXPECT_EQ(view->commandBoxKeys, std::vector<int>({code})) << text;
        EXPECT_TRUE(frame->IsCommandBoxEmpty()) << text;
    }
    view->commandBoxKeys.clear();
    // With the box empty, Enter still sends a code, 302, and Escape then sends 301, in that order.
    Enter();
    QTest::keyClick(frame->GetCommandBox(), Qt::Key_Escape);
    EXPECT_EQ(view->commandBoxKeys, std::vector<int>({302, 301}));
}

TEST_F(CommandBarTest, TypedPointReachesTheStateThatAsksOrIsRefusedInThePrompt)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    // The view's state asks for a point on Enter, as the zoom window does.
    std::vector<std::pair<double, double>> points;
    // Runs for each code the view receives. It reads the box as a point only on 302, the code
    // Enter sends.
    view->onCommandBoxKey = [&](int code) {
        double x = 0, y = 0;
        if (code == 302 && frame->ParseCoordinates(x, y))
            points.push_back({x, y});
    };
    // This prompt is what the frame must show again once a refused text is edited.
    frame->SetPromptText(QStringLiteral("Enter first window point [esc=quit]"));

    Type("12.5,3");
    Enter();
    EXPECT_EQ(points, (std::vector<std::pair<double, double>> {{12.5, 3}}));
    EXPECT_TRUE(frame->IsCommandBoxEmpty());
    EXPECT_EQ(Prompt(), "Enter first window point [esc=quit]");

    const std::pair<const char *, const char *> refused[] = {
        {"@2,0", "Relative coordinates (\"@2,0\") cannot be typed here: type x,y"},
        {"@5<30", "Relative coordinates (\"@5<30\") cannot be typed here: type x,y"},
        {"7", "Cannot read \"7\" as a point: type x,y"},
    };
    for (const auto &[text, message] : refused) {
        Type(QString::fromLatin1(text));
        Enter();
        // A refused text stays in the box so it can be corrected, and the prompt is replaced by
        // the reason it was refused.
        EXPECT_EQ(frame->GetCommandBox()->text(), QString::fromLatin1(text)) << "kept";
        EXPECT_EQ(Prompt(), QString::fromLatin1(message));
    }
    // Editing the refused text brings the state's prompt back.
    QTest::keyClick(frame->GetCommandBox(), Qt::Key_Backspace);
    EXPECT_EQ(Prompt(), "Enter first window point [esc=quit]");
    // None of the refused texts added a point, so only the first one is recorded.
    EXPECT_EQ(points.size(), 1u);

    // A state that asks for nothing leaves the text: it is no command either.
    view->onCommandBoxKey = nullptr;
    Type("hello");
    Enter();
    // The reply names the Commands command as the way to list what can be typed.
    EXPECT_EQ(Prompt(), "\"hello\" is not a command here: type Commands for the list");
    EXPECT_EQ(frame->GetCommandBox()->text(), "hello");
}

TEST_F(CommandBarTest, NumberIsReadForTheStateThatAsksForOne)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    double read = 0;
    // The hook reads a number on any code. The leading blank in " 2.5" is allowed.
    view->onCommandBoxKey = [&](int) { frame->ParseNumber(read); };
    Type(" 2.5");
    Enter();
    EXPECT_EQ(read, 2.5);
    EXPECT_TRUE(frame->IsCommandBoxEmpty());
    Type("2,5");
    Enter();
    // A comma is no decimal separator, so "2,5" gets the number refusal, without the "type x,y"
    // hint that points get.
    EXPECT_EQ(Prompt(), "Cannot read \"2,5\" as a number");
}

// Whatever is typed at a prompt that asks for a point or a number: what is no point or number,
// only half one, or beyond the largest coordinate reaches no state. It stays in the box and the
// prompt says why, in a line that keeps the window its size however long the text.
TEST_F(CommandBarTest, HostileTextReachesNoStateThatAsks)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    // A fixed size gives the width checks below a baseline. processEvents lets the resize take
    // effect before the width is read.
    frame->resize(900, 600);
    QApplication::processEvents();
    const int width = frame->width();
    // Chooses whether the hook reads the box as a number or as a point, for each pass of the loop
    // and for the final checks.
    bool askNumber = false;
    std::vector<std::pair<double, double>> taken;
    view->onCommandBoxKey = [&](int code) {
        double x = 0, y = 0;
        if (code == 302 && askNumber && frame->ParseNumber(x))
            taken.push_back({x, 0});
        else if (code == 302 && !askNumber && frame->ParseCoordinates(x, y))
            taken.push_back({x, y});
    };
    // Here largest is "1" followed by 301 zeros, 1e301, beyond the bound. Its first 301
    // characters, 1e300, are used below as the largest coordinate that is accepted.
    const QString largest = QStringLiteral("1") + QString(301, u'0');
    const QStringList pointTexts = {
        "nan,nan", "inf,1", "1,1e400", "1e3,2", "-,-", "--1,2", "1.2.3,4", "10,20,30", "0x10,2",
        "1 000,2", "\x01\x02", "\u0661\u0662,3", QString(10000, u'9') + ",1", largest + ",0",
    };
    const QStringList numberTexts = {
        "nan", "-inf", "1e400", "1e-400", "1,5", "12abc", "0x10", "+-1", "   ", "\x01\x02",
        "\u0661\u0662", "1e301", QString(10000, u'9'),
    };
    for (const bool number : {false, true}) {
        askNumber = number;
        for (const QString &text : number ? numberTexts : pointTexts) {
            SCOPED_TRACE(text.left(20).toStdString());
            frame->SetPromptText(QStringLiteral("Enter a value [esc=quit]"));
            Type(text);
            // The text the box holds after typing, not the input, is what must be kept and quoted
            // in the refusal.
            const QString typed = frame->GetCommandBox()->text();
            Enter();
            EXPECT_TRUE(taken.empty());
            EXPECT_EQ(frame->GetCommandBox()->text(), typed) << "kept";
            // Blank-only input is exempt from the prompt check. It is checked only for being kept
            // and for reaching no state.
            if (!typed.trimmed().isEmpty()) {
                EXPECT_EQ(Prompt(),
                          RefusalMessage(number ? Refusal::NotANumber : Refusal::NotAPoint, typed));
            }
            QApplication::processEvents();
            // However long the quoted text, the window must not widen, and both the box and the
            // prompt label stay shown.
            EXPECT_EQ(frame->width(), width);
            EXPECT_TRUE(frame->GetCommandBox()->isVisible());
            EXPECT_TRUE(frame->GetPromptLabel()->isVisible());
        }
    }
    // The largest coordinate either way is taken.
    Type(QStringLiteral("-") + largest.left(301) + QStringLiteral(", ") + largest.left(301));
    askNumber = false;
    Enter();
    // The first number carries the minus sign, so x is -1e300 and y is 1e300.
    EXPECT_EQ(taken, (std::vector<std::pair<double, double>> {{-1e300, 1e300}}));
    askNumber = true;
    Type(QStringLiteral("-1e300"));
    Enter();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken.back().first, -1e300);

    // No segment is shorter than "nan": the word is no command.
    view->onCommandBoxKey = nullptr;
    Type(QStringLiteral("ShorterThan nan"));
    Enter();
    // questions, which collects the texts the frame put to the user, must stay empty: "nan" brings
    // up no usage message for ShorterThan.
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    EXPECT_EQ(Prompt(), RefusalMessage(Refusal::NotUsed, QStringLiteral("ShorterThan nan")));
}

TEST_F(CommandBarTest, TextCommandsAreAnsweredAndEmptyTheBox)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    Type("commands");
    Enter();
    // The lower-case "commands" is accepted, and it answers with exactly the command list text.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last(), CommandListText());
    EXPECT_TRUE(frame->IsCommandBoxEmpty());

    Type("ShorterThan 0.5");
    Enter();
    ASSERT_EQ(questions.size(), 2);
    // 0.5 is answered with the usage text, which starts with the example "ShorterThan 2.0", and
    // the box is still emptied.
    EXPECT_TRUE(questions.last().startsWith("Usage:   \"ShorterThan 2.0\""))
        << questions.last().toStdString();
    EXPECT_TRUE(frame->IsCommandBoxEmpty());

    const bool before = QBX_App::GetApp()->IsMaintenanceMenuOn();
    Type("MoonStrap");
    Enter();
    EXPECT_EQ(questions.last(),
              "This change will not take effect until\nthe next time the application is started");
    // MoonStrap flips the stored maintenance-menu flag, which takes effect at the next start.
    // LoadMaintenanceMenuFlag reads it again so the flip can be seen here.
    QBX_App::GetApp()->LoadMaintenanceMenuFlag();
    EXPECT_NE(QBX_App::GetApp()->IsMaintenanceMenuOn(), before);
    // None of the text commands reached the view as a key code.
    EXPECT_TRUE(view->commandBoxKeys.empty());
}

TEST_F(CommandBarTest, NothingIsTypedWithoutAResultsWindow)
{
    frame = &Start();
    // With no results window the box takes no characters at all, and Enter then raises nothing.
    QTest::keyClicks(frame->GetCommandBox(), "12,3");
    EXPECT_TRUE(frame->IsCommandBoxEmpty());
    Enter();
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(CommandBarTest, TheApplicationsPromptLineIsTheCommandBar)
{
    FakeResultsView *view = StartWithWindow();
    ASSERT_NE(view, nullptr);
    // Created showing the blank prompt, in bold and the window-text colour.
    EXPECT_EQ(Prompt(), " ");
    EXPECT_TRUE(frame->GetPromptLabel()->IsTextSet());
    EXPECT_TRUE(frame->GetPromptLabel()->font().bold());
    EXPECT_EQ(frame->GetPromptLabel()->DrawnColour(), frame->palette().color(QPalette::WindowText));

    // The application's prompt-line object drives the same label and box: its prompt text appears
    // in the label, and it reads its input from the box.
    QBX_PromptLineLogic *line = QBX_App::GetApp()->GetPromptLine();
    ASSERT_NE(line, nullptr);
    line->SetPromptText(QStringLiteral("Enter Vertex [esc=quit]"));
    EXPECT_EQ(Prompt(), "Enter Vertex [esc=quit]");
    // The single letter "u" is taken at once as undo, without Enter, and the box is emptied.
    QTest::keyClicks(frame->GetCommandBox(), "u");
    EXPECT_EQ(line->GetInputText(), "u");
    EXPECT_TRUE(line->IsUndoCommand());
    EXPECT_TRUE(frame->IsCommandBoxEmpty());

    // A mouse mode of the results document shows its prompt there.
    auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
    // Mouse mode 5025 shows resource string 12021 in the prompt. 5010 brings back the blank
    // prompt.
    document->SetMouseMode(5025);
    EXPECT_EQ(Prompt(), LoadResourceString(12021));
    document->SetMouseMode(5010);
    EXPECT_EQ(Prompt(), " ");
}

} // namespace
