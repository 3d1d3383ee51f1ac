#pragma once
// The file dialog's list with sizes and dates written the Russian way. Qt's own model writes
// them in the system locale, which Qt reads once from the environment before main (a library's
// start-up already asks for it), so the machine's language would show among Russian texts.

#include <QIdentityProxyModel>

class RussianFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
