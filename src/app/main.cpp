#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmorix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORIX_VERSION));
    QTextStream(stdout)
        << QStringLiteral("Velmorix %1\n").arg(QCoreApplication::applicationVersion());
    return 0;
}
