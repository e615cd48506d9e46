// Saves the preferences over and over until it is killed. tst_preferencesfaults kills it at
// chosen moments and then reads the file it was saving.
#include "preferencesstore.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREFERENCES_FILE\n", argv[0]);
        return 2;
    }
    PreferencesStore store(QString::fromLocal8Bit(argv[1]));
    store.open(&app, [&store] {
        std::puts("saving");
        std::fflush(stdout);
        for (qint64 save = 1;; ++save) {
            // Lengths far apart make the saves last differently long, so kills land anywhere in them;
            // each file stays under the 64 KiB that a settings file may have.
            const int length = int(QRandomGenerator::global()->bounded(1, 60000));
            store.setString(
                QStringLiteral("city"), QStringLiteral("%1;%2;").arg(save).arg(length) + QString(length, u'x'));
        }
    });
    return QCoreApplication::exec();
}
