// TRomListView: the ROM Browser's game list, a report view whose type-ahead finds rows by the
// beginning of their titles.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTreeView>

#include <functional>

class TRomListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TRomListView(QWidget* parent = nullptr);

    // Answers a type-ahead search: typed text, start row, wrap -> the row found or -1.
    std::function<int(const QString& text, int startRow, bool wrap)> FindPrefix;

    void keyboardSearch(const QString& search) override;

private:
    QString FTyped;
    QElapsedTimer FSinceLastKey;
};
