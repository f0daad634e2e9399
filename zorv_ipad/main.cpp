#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv_ipad"));
    QApplication::setApplicationVersion(QStringLiteral("1.7.1.6"));
    return 0;
}
