// TForm5: the ROM Information dialog, one set's ROM files checked and listed with their status.
#pragma once

#include "TRomInfoReport.h"

#include <QDialog>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TEngine;
struct TCatalog;
struct TSettings;

class TForm5 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 439;
    static constexpr int ClientHeight = 307;

    // browser is the ROM Browser, over which the dialog stands; owner is the main window.
    TForm5(TEngine& engine, TCatalog& catalog, const TSettings& settings, QWidget& browser, QWidget* owner);

    // The creation step, once the settings are read and the browser stands in its place.
    // listFolder is AppDir + ListDir, where the check looks for the game's track list file.
    void FormCreate(const QString& listFolder);

    // Checks game's set, fills the dialog and updates the game's Rom_State and List; shows nothing.
    void CheckRomInfo(int game);
    // The browser's Audit action: the check, then the dialog shown modally until it is closed.
    // The browser repaints its rows afterwards: the check has changed the game's record.
    void ShowRomInfo(int game);
    // Before each showing: back over the browser when on another monitor, then the topmost rule.
    void PlaceForShowing();

    int InfoGame() const { return FReport.Game; }
    const TRomInfoReport& Report() const { return FReport; }

private:
    void CreateWidgets();
    void ConnectWidgets();
    void FillList();
    void CentreOverBrowser();

    void btnRescanClick();
    void BitBtn1Click();
    void Copytoclipboard1Click();

    TEngine& FEngine;
    TCatalog& FCatalog;
    const TSettings& FSettings;
    QWidget& FBrowser;
    QString FListFolder;
    TRomInfoReport FReport;

    QGroupBox* FMainGroup = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* FParentGroup = nullptr;
    QLabel* lblParentName = nullptr;
    QLineEdit* Edit2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QAction* Copytoclipboard1 = nullptr;
    QLabel* lblWarn = nullptr;
    QPushButton* btnRescan = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
