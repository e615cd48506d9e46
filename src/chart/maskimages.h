#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The chart's mask pictures, read and decoded on a worker thread. The application asks for them at
// start, so that a chart's first frame finds its mask ready; once the first chart has taken its
// mask, those it did not take are let go (1.5 MiB for the wider one): a chart of another width
// later has its mask decoded then. A mask taken is kept for the rest of the run. Used on the GUI
// thread.
class MaskImages : public QObject {
    Q_OBJECT
public:
    static MaskImages &shared();

    // Starts reading and decoding these assets, unless that has begun already; they are kept
    // until the first take().
    void decodeAhead(const QStringList &assets);
    // `done` gets the decoded asset: at once when it is decoded, else once it is, unless
    // `context` has gone by then. It is never called when the asset can't be read or decoded
    // (that is logged once).
    void take(const QString &asset, QObject *context, const std::function<void(const QImage &)> &done);

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(const QImage &)> done;
    };
    struct Mask {
        bool decoded = false;
        bool taken = false;
        QImage image; // null when it can't be read or decoded
        QList<Waiting> waiting;
    };

    void decode(const QString &asset);
    // Lets go of the masks asked for ahead that no chart has taken.
    void dropUntakenAhead();

    QHash<QString, Mask> m_masks;
    // Asked for ahead, until the first take().
    QStringList m_ahead;
};
