// TSingleInstance: a per-user lock file plus a local socket for the "come forward" request.
#include "TSingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray ComeForwardMessage = "come-forward\n";

QString SafeName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return safe + QLatin1Char('-') + QString::number(getuid());
}
} // namespace

TSingleInstance::TSingleInstance(const QString& name, const QString& lockFolder, QObject* parent)
    : QObject(parent), FName(name), FServerName(SafeName(name))
{
    FLock = std::make_unique<QLockFile>(QDir(lockFolder).filePath(FServerName + QStringLiteral(".lock")));
    // Only a dead owner makes the lock stale; a live instance keeps it however long it runs.
    FLock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}

bool TSingleInstance::Claim()
{
    if (!FLock->tryLock(0))
        return false;
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left behind is a crashed instance's.
    QLocalServer::removeServer(FServerName);
    if (!FServer->listen(FServerName)) {
        delete FServer;
        FServer = nullptr;
        FLock->unlock();
        return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    return true;
}

bool TSingleInstance::AskOtherToComeForward(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(ComeForwardMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto check = [this, socket] {
            // Only our own request is understood; anything else on the socket is ignored.
            if (socket->canReadLine() && socket->readLine(64) == ComeForwardMessage)
                emit ComeForwardRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, check);
        check(); // the request may have arrived with the connection
    }
}

TRaiseTarget ChooseWindowToRaise(bool mainCaptionIsInstanceName, bool browserVisible, bool optionsVisible,
                                 bool infoVisible)
{
    if (!mainCaptionIsInstanceName)
        return TRaiseTarget::None;
    TRaiseTarget target = TRaiseTarget::Main;
    if (browserVisible)
        target = TRaiseTarget::Browser;
    if (optionsVisible)
        target = TRaiseTarget::Options;
    if (infoVisible)
        target = TRaiseTarget::Info;
    return target;
}
