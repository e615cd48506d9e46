/*
 * Offers the main menu to QML as a flat, read-only list in which each row carries an action, its
 * texts and a warning flag. Changing advRemoved resets the whole model and shifts the rows, so a
 * row is to be known by its action and not by its number: Reload is row 3 while the band is there
 * and row 2 after.
 */
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The main menu's rows: the first one, which removes the header band, only while the band is
// there.
class MainMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool advRemoved READ advRemoved WRITE setAdvRemoved NOTIFY advRemovedChanged)

public:
    enum class Action {
        RemoveAdvertising,
        SelectCity,
        ShowLegend,
        Reload,
        CopyTable,
        ShowInfo,
        OpenStore,
        OpenWeb,
        OpenDownload,
        ShowSettings,
        ShowAbout,
    };
    Q_ENUM(Action)

    enum Role { ActionRole = Qt::UserRole + 1, LabelRole, GlyphRole, WarningRole };

    struct Row {
        Action action;
        QString label;
        QString glyph;
        // Drawn in red, not blue.
        bool warning;
    };

    explicit MainMenuModel(QObject *parent = nullptr);

    bool advRemoved() const { return m_advRemoved; }
    void setAdvRemoved(bool advRemoved);
    // Refers to the model's own list, whose contents setAdvRemoved() replaces.
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void advRemovedChanged();

private:
    // False goes with the full list that the constructor puts into m_rows; the two change
    // together.
    bool m_advRemoved = false;
    QList<Row> m_rows;
};
