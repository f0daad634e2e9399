/*
 * Takes file bodies on a second listening socket and tracks each as a transaction whose status
 * clients poll on the main service. registerUpload creates the transaction; a Connection handles
 * one POST, has admit check it, streams the body to a .part file and reports through bodyProgress
 * and bodyEnded; query then reads the resulting status. The transaction table and the upload log
 * are shared under mMutex, which is not recursive, so the callbacks set from outside run with it
 * released. A status moves from Registered to Receiving to Stored or Failed, or straight to
 * Refused, and never back, so another attempt needs a new registration.
 */
#include "UploadRoutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Caps what each socket buffers. Once it is full, TCP flow control stalls the sender, which is how
// a pause reaches the client.
constexpr qint64 kReadBufferBytes = 256 * 1024;

QString newId(const char *prefix, quint64 n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// Content-Length is counted from the body, 9 for {"rtn":0}, and "Connection: close" tells the
// client that no second request is read here.
QByteArray replyBytes(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
           + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// Reads one request: its head into memory, its body piece by piece into the transaction's file.
class UploadRoutes::Connection : public QObject
{
public:
    // Being a child of the socket, the connection is deleted along with it and needs no other
    // owner.
    Connection(UploadRoutes *routes, QTcpSocket *socket)
        : QObject(socket), mRoutes(routes), mSocket(socket),
          mBodyClock(routes->mServer.bodyGrace(), routes->mServer.minBodyRate(), [this] { bodyTooSlow(); })
    {
        setObjectName(QStringLiteral("uploadConnection"));
        socket->setReadBufferSize(kReadBufferBytes);
        // setPaused reaches only connections that already exist, so one accepted during a pause
        // has to pick up the state here.
        mBodyClock.hold(routes->receivingPaused());
        connect(socket, &QTcpSocket::readyRead, this, [this]() { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, this, [this]() { onDisconnected(); });
    }

    // While receiving is paused the body is not read: its time does not count.
    void setPaused(bool paused) { mBodyClock.hold(paused); }

private:
    // Runs for each arrival and again when setReceivingPaused resumes. It gathers the head first,
    // then passes the body on in pieces until reply sets mFinished.
    void onReadyRead()
    {
        // A refused sender may go on sending; dropping its bytes keeps the capped read buffer from
        // filling up.
        if (mFinished) {
            mSocket->readAll();
            return;
        }
        if (!mHeadDone) {
            // The listener's watch reads the head, bounds it in time and size, and refuses it when
            // its framing could be read two ways.
            mHead += mSocket->readAll();
            const StandInRequestHead *head = standInFirstHead(mSocket);
            if (!head)
                return;
            // mHead holds everything read so far, so whatever lies past the head is already body.
            // With a head of 300 bytes in 1000 read, the other 700 go to writeBody.
            const QByteArray rest = mHead.mid(head->bytes);
            mHead.clear();
            mHeadDone = true;
            if (!beginBody(*head))
                return;
            if (!rest.isEmpty())
                writeBody(rest);
        }
        // Bytes left in the socket here bring no new signal by themselves; setReceivingPaused
        // emits readyRead again to fetch them. Body bytes that came along with the head have been
        // written by now, paused or not.
        if (mRoutes->receivingPaused())
            return;
        while (!mFinished && mSocket->bytesAvailable() > 0)
            writeBody(mSocket->read(qMin<qint64>(mSocket->bytesAvailable(), kReadBufferBytes)));
    }

    // Turns the head into the recorded request, gets it admitted and opens the part file. False
    // means that a refusal has been sent and no body may be written.
    bool beginBody(const StandInRequestHead &head)
    {
        RecordedRequest &r = mUpload.request;
        r.method = QString::fromLatin1(head.method);
        const qsizetype q = head.target.indexOf('?');
        r.path = QUrl::fromPercentEncoding(q < 0 ? head.target : head.target.left(q));
        r.rawQuery = q < 0 ? QString() : QString::fromLatin1(head.target.mid(q + 1));
        r.headers = head.headers;
        r.parseQuery();
        r.parseCookies();
        // Only a body of a known length is read here, as it comes: a chunked one is refused.
        if (head.framing == StandInRequestHead::Framing::Chunked) {
            refuse(400, "Bad Request");
            return false;
        }
        // -1 stands for an undeclared length. admit refuses it, so from there on mLength is zero
        // or more, which the arithmetic in writeBody relies on.
        mLength = head.framing == StandInRequestHead::Framing::Sized ? head.length : -1;

        const int refusal = mRoutes->admit(r, mLength, &mUpload.transactionId);
        if (refusal) {
            refuse(refusal, "Refused");
            return false;
        }
        mFilePath = mRoutes->partPath(mUpload.transactionId);
        mFile = std::make_unique<QFile>(mFilePath);
        if (!mFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // admit has already set the transaction to Receiving, so it must be failed here or it
            // would stay in that state.
            mRoutes->bodyEnded(mUpload.transactionId, false, mFilePath);
            refuse(500, "Internal Server Error");
            return false;
        }
        // The go-ahead is sent only after admission and a successful open, so a client that waits
        // for it does not send a body that would be refused.
        if (r.header("Expect").toLower() == "100-continue")
            mSocket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (mLength == 0)
            finishBody();
        else
            mBodyClock.start();
        return true;
    }

    void writeBody(const QByteArray &piece)
    {
        // Bytes beyond the declared length are dropped: with a length of 1000 and 900 received, a
        // piece of 300 adds 100 and completes the body.
        const qint64 wanted = qMin<qint64>(piece.size(), mLength - qint64(mUpload.received));
        if (wanted > 0) {
            if (mFile->write(piece.constData(), wanted) != wanted) {
                // The file is closed before bodyEnded removes it, since Windows does not delete an
                // open file.
                mFile.reset();
                mRoutes->bodyEnded(mUpload.transactionId, false, mFilePath);
                refuse(500, "Internal Server Error");
                return;
            }
            mUpload.received += quint64(wanted);
            mBodyClock.received(wanted);
            mRoutes->bodyProgress(mUpload.transactionId, mUpload.received);
        }
        if (qint64(mUpload.received) == mLength)
            finishBody();
    }

    // Called by mBodyClock when the body falls behind the server's grace time and minimum rate.
    // The partial file is dropped and the transaction fails.
    void bodyTooSlow()
    {
        mFile.reset();
        mRoutes->bodyEnded(mUpload.transactionId, false, mFilePath);
        refuse(408, "Request Timeout");
    }

    void finishBody()
    {
        mBodyClock.stop();
        // Closing flushes the buffered data, so the size that bodyEnded reads from disk is the
        // full one.
        mFile->close();
        mFile.reset();
        // The transaction is settled before the reply goes out, so a client that asks for the
        // status after its 200 does not meet a half-finished one.
        mRoutes->bodyEnded(mUpload.transactionId, true, mFilePath);
        reply(200, "OK", "{\"rtn\":0}");
    }

    // The body repeats the HTTP status: 404 gives {"rtn":404}.
    void refuse(int status, const QByteArray &reason)
    {
        reply(status, reason, "{\"rtn\":" + QByteArray::number(status) + "}");
    }

    void reply(int status, const QByteArray &reason, const QByteArray &body)
    {
        // Set before the socket is closed, so that the disconnect that follows does not record the
        // upload a second time.
        mFinished = true;
        mBodyClock.stop();
        mUpload.replyStatus = status;
        // Recorded before the answer is written, so the entry is in uploads() by the time the
        // client sees the reply.
        mRoutes->recordUpload(mUpload);
        mSocket->write(replyBytes(status, reason, body));
        // A refused body may still be coming.
        if (status == 200)
            mSocket->disconnectFromHost();
        else
            closeStandInLingering(mSocket);
    }

    void onDisconnected()
    {
        // An open file without a reply means that the sender left in mid-body. The upload is
        // recorded with status 0, for unanswered; a connection lost before its head was complete
        // leaves no record.
        if (!mFinished && mHeadDone && mFile) {
            mFile.reset();
            mRoutes->bodyEnded(mUpload.transactionId, false, mFilePath);
            mUpload.replyStatus = 0;
            mRoutes->recordUpload(mUpload);
        }
        mFinished = true;
        // Deletion is deferred because this runs inside the socket's own signal. It takes this
        // connection along.
        mSocket->deleteLater();
    }

    UploadRoutes *mRoutes;
    QTcpSocket *mSocket;
    QByteArray mHead;
    bool mHeadDone = false;
    bool mFinished = false;
    // Declared body length, against which mUpload.received is measured.
    qint64 mLength = -1;
    UploadRequest mUpload;
    QString mFilePath;
    std::unique_ptr<QFile> mFile;
    StandInBodyClock mBodyClock;
};

UploadRoutes::UploadRoutes(StandInServer &server, const QString &folder)
    : mServer(server), mFolder(folder)
{
    QDir().mkpath(folder);
}

UploadRoutes::~UploadRoutes()
{
    // Deletes the sockets and connections below the receiver too. They call back into this object,
    // even while closing, so this must happen while the members still exist.
    delete mReceiver;
}

// A later call keeps the existing receiver and ignores its port and address. When listening fails,
// "/file/query" is not routed either.
bool UploadRoutes::install(quint16 uploadPort, const QHostAddress &address)
{
    if (!mReceiver) {
        // The service's idle time-out and head bounds serve here too; one request a connection.
        mReceiver = listenStandIn(address, uploadPort, &mServer, StandInRequestReader::Scope::FirstHead, nullptr);
        if (!mReceiver)
            return false;
        QObject::connect(mReceiver, &QTcpServer::pendingConnectionAvailable, mReceiver, [this] {
            while (QTcpSocket *socket = mReceiver->nextPendingConnection())
                new Connection(this, socket);
        });
    }
    mServer.route(QStringLiteral("/file/query"), [this](const RecordedRequest &r) { return query(r); });
    return true;
}

void UploadRoutes::installRegistration()
{
    mServer.route(QStringLiteral("/file/addFile"), [this](const RecordedRequest &r) { return addFile(r); });
}

// Empty until install has succeeded. A wildcard address is no destination a client can connect to,
// so loopback is named in its place.
QString UploadRoutes::uploadBase() const
{
    if (!mReceiver || !mReceiver->isListening())
        return QString();
    QString host = mReceiver->serverAddress().toString();
    if (mReceiver->serverAddress() == QHostAddress::Any || mReceiver->serverAddress() == QHostAddress::AnyIPv4)
        host = QStringLiteral("127.0.0.1");
    return QStringLiteral("http://%1:%2/upload/").arg(host).arg(mReceiver->serverPort());
}

void UploadRoutes::setReceivingPaused(bool paused)
{
    mPaused = paused;
    if (!mReceiver)
        return;
    // Depends on the sockets being children of the receiver and the connections children of their
    // sockets. Connection has no Q_OBJECT macro, so qobject_cast would not work here.
    for (QTcpSocket *socket : mReceiver->findChildren<QTcpSocket *>())
        for (QObject *child : socket->children())
            if (auto *connection = dynamic_cast<Connection *>(child))
                connection->setPaused(paused);
    if (paused)
        return;
    // Resume the bodies that waited.
    for (QTcpSocket *socket : mReceiver->findChildren<QTcpSocket *>())
        QMetaObject::invokeMethod(socket, [socket]() { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
}

quint16 UploadRoutes::uploadPort() const
{
    return mReceiver ? mReceiver->serverPort() : 0;
}

UploadRoutes::Transaction UploadRoutes::registerUpload(const QString &userId, const QString &parentNodeId,
                                                       const QString &path, quint64 size, const QString &nodeId,
                                                       const QString &uploaderId)
{
    QMutexLocker lock(&mMutex);
    Transaction t;
    // One counter serves both ids: the first registration without a node id gives "tx1" and "up1".
    // The transaction id also becomes the file name on disk.
    const quint64 n = mNextId++;
    t.transactionId = newId("tx", n);
    t.nodeId = nodeId.isEmpty() ? newId("up", n) : nodeId;
    t.userId = userId;
    t.uploaderId = uploaderId;
    t.parentNodeId = parentNodeId;
    t.path = path;
    t.size = size;
    mTransactions.insert(t.transactionId, t);
    mOrder.append(t.transactionId);
    return t;
}

QVariantMap UploadRoutes::registrationData(const Transaction &t) const
{
    // "_status" is a fixed 0 here, not one of the Status values. "_upload_url" is empty while the
    // receiver is not listening.
    return {
        {QStringLiteral("_upload_url"), uploadBase()},
        {QStringLiteral("_path"), t.path},
        {QStringLiteral("_nodeid"), t.nodeId},
        {QStringLiteral("_transaction_id"), t.transactionId},
        {QStringLiteral("_status"), 0},
        {QStringLiteral("_need_upload"), 1},
    };
}

std::optional<UploadRoutes::Transaction> UploadRoutes::transaction(const QString &transactionId) const
{
    QMutexLocker lock(&mMutex);
    auto it = mTransactions.constFind(transactionId);
    if (it == mTransactions.constEnd())
        return std::nullopt;
    return *it;
}

// Goes through mOrder because a QHash keeps no order; the result is in order of registration.
QList<UploadRoutes::Transaction> UploadRoutes::transactions() const
{
    QMutexLocker lock(&mMutex);
    QList<Transaction> out;
    for (const QString &id : mOrder)
        out.append(mTransactions.value(id));
    return out;
}

QList<UploadRoutes::UploadRequest> UploadRoutes::uploads() const
{
    QMutexLocker lock(&mMutex);
    return mUploads;
}

// Used only after admit has matched the id, so the file name is one that registerUpload generated,
// such as "tx7.part".
QString UploadRoutes::partPath(const QString &transactionId) const
{
    return QDir(mFolder).filePath(transactionId + QStringLiteral(".part"));
}

// Returns 0 to accept. The id is handed out before the first check, so that refused requests are
// recorded with it too. Of the refusals only 400 changes the transaction; 405, 404, 403 and 409
// leave it as it was.
int UploadRoutes::admit(const RecordedRequest &head, qint64 contentLength, QString *transactionId)
{
    const QString acting = mActing ? mActing(head) : QString();
    QMutexLocker lock(&mMutex);
    const QString id = head.cookies.value(QStringLiteral("transactionid"));
    *transactionId = id;
    if (head.method != QLatin1String("POST"))
        return 405;
    auto it = mTransactions.find(id);
    if (id.isEmpty() || it == mTransactions.end())
        return 404;
    Transaction &t = *it;
    // Someone else's POST leaves the transaction as it was.
    if (mActing && acting != sender(t))
        return 403;
    // Check and change to Receiving happen under one lock, so of two POSTs for the same
    // transaction one is admitted and the other gets 409.
    if (t.status != Registered)
        return 409;
    const QString size = QString::number(t.size);
    const auto &c = head.cookies;
    // Numbers are compared as text: for a size of 1000, filesize and chunksize must both read
    // "1000". The base already ends in a slash, so the path "/a.txt" is expected as
    // "/upload//a.txt".
    const bool matches = head.path == QStringLiteral("/upload/") + t.path
                         && c.value(QStringLiteral("userid")) == t.userId
                         && c.value(QStringLiteral("nodeid")) == t.nodeId
                         && !c.value(QStringLiteral("sessionid")).isEmpty()
                         && c.value(QStringLiteral("filesize")) == size
                         && c.value(QStringLiteral("chunksize")) == size
                         && c.value(QStringLiteral("chunkseq")) == QLatin1String("0")
                         && c.value(QStringLiteral("encrypttype")) == QLatin1String("0")
                         && c.value(QStringLiteral("iscompress")) == QLatin1String("0")
                         && contentLength >= 0 && quint64(contentLength) == t.size;
    if (!matches) {
        t.status = Refused;
        return 400;
    }
    t.status = Receiving;
    return 0;
}

void UploadRoutes::bodyProgress(const QString &transactionId, quint64 received)
{
    QMutexLocker lock(&mMutex);
    auto it = mTransactions.find(transactionId);
    if (it != mTransactions.end())
        it->received = received;
}

// Settles a transaction in two locked steps with the stored handler between them. A body that is
// incomplete, or whose size on disk differs from the registered one, is deleted and the
// transaction fails.
void UploadRoutes::bodyEnded(const QString &transactionId, bool complete, const QString &file)
{
    Transaction received;
    {
        QMutexLocker lock(&mMutex);
        auto it = mTransactions.find(transactionId);
        if (it == mTransactions.end())
            return;
        const bool whole = complete && QFileInfo(file).size() == qint64(it->size);
        if (!whole) {
            QFile::remove(file);
            it->status = Failed;
            return;
        }
        QString finalPath = file;
        // "tx7.part" becomes "tx7".
        finalPath.chop(5); // ".part"
        // QFile::rename does not overwrite. Ids start at 1 again with each UploadRoutes, so the
        // folder may still hold a file of that name.
        QFile::remove(finalPath);
        if (!QFile::rename(file, finalPath)) {
            QFile::remove(file);
            it->status = Failed;
            return;
        }
        it->storedFile = finalPath;
        received = *it;
    }
    // The status stays "receiving" until whoever keeps the file has taken it.
    const bool kept = !mStored || mStored(received);
    QMutexLocker lock(&mMutex);
    // Looked up again because a registration made meanwhile may have rehashed the table and
    // invalidated the earlier iterator.
    auto it = mTransactions.find(transactionId);
    if (it == mTransactions.end())
        return;
    if (!kept)
        QFile::remove(received.storedFile);
    it->status = kept ? Stored : Failed;
}

QString UploadRoutes::sender(const Transaction &t)
{
    return t.uploaderId.isEmpty() ? t.userId : t.uploaderId;
}

void UploadRoutes::recordUpload(const UploadRequest &upload)
{
    {
        QMutexLocker lock(&mMutex);
        mUploads.append(upload);
        mUploadBytes += upload.request.byteSize();
        trimUploads();
    }
    // Called after the lock is released, so the observer may call uploads() or transaction().
    if (mObserver)
        mObserver(upload);
}

void UploadRoutes::setKeptUploadBytes(qsizetype bytes)
{
    QMutexLocker lock(&mMutex);
    mKeptUploadBytes = bytes;
    trimUploads();
}

// Drops the oldest entries until the total fits. With a limit of 100 and entries of 60 and 50, the
// 60 goes; a single entry of 300 stays.
void UploadRoutes::trimUploads()
{
    while (mUploads.size() > 1 && mUploadBytes > mKeptUploadBytes) {
        mUploadBytes -= mUploads.first().request.byteSize();
        mUploads.removeFirst();
    }
}

// Only the first element of "paths" is looked at. An unknown transaction, or one with another user
// or path, is answered as Failed rather than with an error.
StandInReply UploadRoutes::query(const RecordedRequest &request)
{
    const QString acting = mActing ? mActing(request) : QString();
    const QString userId = request.query.value(QStringLiteral("userId"));
    const QJsonArray paths = QJsonDocument::fromJson(request.query.value(QStringLiteral("paths")).toUtf8()).array();
    const QString path = paths.isEmpty() ? QString() : paths.first().toString();

    QMutexLocker lock(&mMutex);
    auto it = mTransactions.find(request.query.value(QStringLiteral("transactionId")));
    // Only the sender of a transaction may ask for it.
    const QString asker = it != mTransactions.end() ? sender(*it) : userId;
    // The null test is needed because Qt treats a null and an empty QString as equal; without it,
    // nobody would pass for an empty userId.
    if (mActing && (acting.isNull() || acting != asker))
        return StandInReply::json({{QStringLiteral("rtn"), 11}});
    qint32 status = Failed;
    if (it != mTransactions.end() && it->userId == userId && it->path == path) {
        status = it->status;
        ++it->queries;
        // Hides a final status behind Receiving. With a count of 2 the third matching query is the
        // first to show it; queries made before the body was complete count as well.
        if ((status == Stored || status == Failed || status == Refused) && it->queries <= mQueriesBeforeFinal)
            status = Receiving;
    }
    const QVariantMap element{{QStringLiteral("_path"), path}, {QStringLiteral("_status"), status}};
    return StandInReply::json({{QStringLiteral("rtn"), 0}, {QStringLiteral("data"), QVariantList{element}}});
}

// Checks the acting user, then the path and size, before registering. A missing or non-numeric
// size gives rtn 400.
StandInReply UploadRoutes::addFile(const RecordedRequest &request)
{
    const QString acting = mActing ? mActing(request) : QString();
    const QString userId = request.query.value(QStringLiteral("userId"));
    if (mActing && (acting.isNull() || acting != userId))
        return StandInReply::json({{QStringLiteral("rtn"), 11}});
    const QString path = request.query.value(QStringLiteral("path"));
    bool ok = false;
    const quint64 size = request.query.value(QStringLiteral("size")).toULongLong(&ok);
    if (!ok || !path.startsWith(QLatin1Char('/')))
        return StandInReply::json({{QStringLiteral("rtn"), 400}});
    // The request's "nodeId" is passed as the parent; the new node gets a generated id.
    const Transaction t = registerUpload(userId, request.query.value(QStringLiteral("nodeId")), path, size);
    return StandInReply::json({{QStringLiteral("rtn"), 0}, {QStringLiteral("data"), QVariantList{registrationData(t)}}});
}
