// TSingleInstance: one running Ostrel per user unless several are allowed; a second start asks
// the first to come forward and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // name is the instance name ("Ostrel v0.70"); lockFolder holds the per-user lock.
    TSingleInstance(const QString& name, const QString& lockFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes the lock when no other instance holds it. A lock left by a crashed instance is
    // stale and taken over. Returns false while another live instance holds it.
    bool Claim();
    // Whether this process holds the lock and listens for other starts.
    bool IsPrimary() const { return FServer != nullptr; }
    // Asks the running instance to come forward; returns whether it was reached.
    bool AskOtherToComeForward(int timeoutMs = 1000);

signals:
    // Another start asked this instance to come forward (on the GUI thread).
    void ComeForwardRequested();

private:
    void OnNewConnection();

    QString FName;
    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};

// Which window a second start brings forward in the first: the main window when its caption is
// the instance name (not while logging WAV), replaced in turn by a visible ROM Browser, Options
// dialog and ROM Information dialog, so the last visible one of these wins.
enum class TRaiseTarget
{
    None,
    Main,
    Browser,
    Options,
    Info
};
TRaiseTarget ChooseWindowToRaise(bool mainCaptionIsInstanceName, bool browserVisible, bool optionsVisible,
                                 bool infoVisible);
