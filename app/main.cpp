// The lumiscope executable: starts the application and shows its main window.
#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Numbers in files and settings never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Lumiscope");
    QApplication::setOrganizationName("Quillmoore");
    QApplication::setApplicationVersion(LUMISCOPE_VERSION);

    QMainWindow window;
    window.setWindowTitle("Lumiscope");
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
