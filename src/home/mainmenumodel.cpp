/*
 * Serves a fixed list of menu rows to QML by role. The full list stays constant, and each model
 * works on its own copy, which setAdvRemoved() rebuilds with or without the first row. rowCount()
 * and data() read that copy only, so they agree as long as it changes inside a model reset.
 */
#include "mainmenumodel.h"

namespace {

// Glyphs of the Material Icons font, by code point.
const QList<MainMenuModel::Row> allRows {
    { MainMenuModel::Action::RemoveAdvertising, QStringLiteral("Убрать рекламу"), QStringLiteral("\ue92b"), true },
    { MainMenuModel::Action::SelectCity, QStringLiteral(" Выбрать город"), QStringLiteral("\ue0c8"), false },
    { MainMenuModel::Action::ShowLegend, QStringLiteral(" Показать легенду"), QStringLiteral("\uf11b"), false },
    { MainMenuModel::Action::Reload, QStringLiteral(" Обновить прогноз"), QStringLiteral("\ue5d5"), false },
    { MainMenuModel::Action::CopyTable, QStringLiteral(" Скопировать прогноз таблицей"), QStringLiteral("\ue265"),
        false },
    { MainMenuModel::Action::ShowInfo, QStringLiteral(" Справка по жестам"), QStringLiteral("\ue155"), false },
    { MainMenuModel::Action::OpenStore, QStringLiteral(" Прогноз погоды в RuStore"), QStringLiteral("\ue0e7"), false },
    { MainMenuModel::Action::OpenWeb, QStringLiteral(" Прогноз погоды online"), QStringLiteral("\ue5fa"), false },
    { MainMenuModel::Action::OpenDownload, QStringLiteral(" Загрузить прогноз погоды"), QStringLiteral("\uf090"),
        false },
    { MainMenuModel::Action::ShowSettings, QStringLiteral(" Настройки"), QStringLiteral("\ue8b8"), false },
    { MainMenuModel::Action::ShowAbout, QStringLiteral(" О программе"), QStringLiteral("\ue88f"), false },
};

} // namespace

MainMenuModel::MainMenuModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(allRows)
{
}

void MainMenuModel::setAdvRemoved(bool advRemoved)
{
    // Setting the same value again must not reset the model, as views drop their delegates on a
    // reset.
    if (m_advRemoved == advRemoved)
        return;
    // The rows may change only between the begin and end of the reset; the property's signal
    // follows, when the model is consistent again.
    beginResetModel();
    m_advRemoved = advRemoved;
    // Starting from the full list lets the first row come back when the flag returns to false: 11
    // rows with it, 10 without.
    m_rows = allRows;
    // The row is dropped by position, so RemoveAdvertising has to stay first in allRows.
    if (advRemoved)
        m_rows.removeFirst();
    endResetModel();
    Q_EMIT advRemovedChanged();
}

int MainMenuModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MainMenuModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index that is invalid, out of range or from another model, so the at() below
    // stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ActionRole:
        // Passed as a plain int, which QML can compare with the values of the Action enum.
        return int(row.action);
    case LabelRole:
        return row.label;
    case GlyphRole:
        return row.glyph;
    case WarningRole:
        return row.warning;
    default:
        return {};
    }
}

QHash<int, QByteArray> MainMenuModel::roleNames() const
{
    // QML delegates bind to these names, so a renamed one has to be changed there too.
    return { { ActionRole, "action" }, { LabelRole, "label" }, { GlyphRole, "glyph" }, { WarningRole, "warning" } };
}
