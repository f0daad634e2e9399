#pragma once

#include "StandInServer.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <optional>

class QFile;
class QTcpSocket;

// The stand-in's side of uploads: registered transactions, the upload address that receives the
// streamed body and the "file/query" status answers.
//
// The body arrives on an upload host of its own (a loopback port beside the main service), where it
// is written to disk as it comes in, never held whole in memory. A body is stored only when its
// transfer cookies match its registration, its length is the registered size and all of it arrived;
// only then does the status query answer "stored" (4).
class UploadRoutes
{
public:
    // Transaction states, as "_status" of the query answer.
    enum Status : qint32 {
        Registered = 1, // waiting for the body
        Receiving = 2,  // body under way
        Failed = 3,     // the body broke off or did not match
        Stored = 4,
        Refused = 5,    // the transfer values did not match the registration
    };

    struct Transaction {
        QString transactionId;
        QString nodeId;
        QString userId;
        QString uploaderId; // who may send the body and ask for its status; userId when empty
        QString parentNodeId;
        QString path;      // the remote path
        quint64 size = 0;  // registered size
        quint64 received = 0;
        qint32 status = Registered;
        QString storedFile; // the received body on disk, once stored (a stored handler may take it)
        qint32 queries = 0;
    };

    // What the upload host saw of one POST (the body itself goes to disk).
    struct UploadRequest {
        RecordedRequest request; // method, path, cookies and headers; no body
        QString transactionId;
        quint64 received = 0;
        int replyStatus = 0;
    };

    // Decides who acts from a request's session cookies; a null QString when nobody.
    using ActingUser = std::function<QString(const RecordedRequest &)>;

    // Bodies are stored under `folder`.
    UploadRoutes(StandInServer &server, const QString &folder);
    ~UploadRoutes();

    // Starts the upload host (0: a free port) and routes "/file/query". False when it cannot listen.
    bool install(quint16 uploadPort = 0, const QHostAddress &address = QHostAddress::LocalHost);
    // Also answers "/file/addFile" itself, without a model behind it (queue tests, the benchmark).
    void installRegistration();

    // "http://host:port/upload/": the registration's "_upload_url"; the client appends the encoded path.
    QString uploadBase() const;
    quint16 uploadPort() const;

    // When set, the registration, the body and the queries must come from the transaction's user.
    void setActingUser(ActingUser acting) { mActing = std::move(acting); }
    // Called on the upload host's thread when a whole, matching body is on disk, before the
    // transaction counts as stored; false fails the transaction (and its file is removed).
    using StoredHandler = std::function<bool(const Transaction &)>;
    void setStoredHandler(StoredHandler handler) { mStored = std::move(handler); }
    // Called on the upload host's thread with what it saw of each request, once the request has ended
    // (answered, or its connection gone).
    using UploadObserver = std::function<void(const UploadRequest &)>;
    void setUploadObserver(UploadObserver observer) { mObserver = std::move(observer); }
    // The next `count` status queries of every transaction answer Receiving even when stored.
    void setQueriesBeforeFinal(qint32 count) { mQueriesBeforeFinal = count; }
    // While paused, bodies are not read (the sender stalls once the buffers are full).
    void setReceivingPaused(bool paused);
    bool receivingPaused() const { return mPaused; }

    // Registers an upload and gives its transaction. An empty nodeId gets a generated one; an empty
    // uploaderId means the user named by userId sends it.
    Transaction registerUpload(const QString &userId, const QString &parentNodeId, const QString &path, quint64 size,
                               const QString &nodeId = QString(), const QString &uploaderId = QString());
    // The registration answer's element of "data" for a transaction.
    QVariantMap registrationData(const Transaction &t) const;

    std::optional<Transaction> transaction(const QString &transactionId) const;
    QList<Transaction> transactions() const;
    // The most recent uploads, oldest first: at most kKeptUploadBytes of their heads together (the
    // newest always).
    QList<UploadRequest> uploads() const;
    static constexpr qsizetype kKeptUploadBytes = 16 * 1024 * 1024;
    void setKeptUploadBytes(qsizetype bytes);

    StandInReply query(const RecordedRequest &request);
    StandInReply addFile(const RecordedRequest &request);

private:
    class Connection;
    friend class Connection;

    // Upload host: checks a request's head; a reply status other than 0 refuses it.
    int admit(const RecordedRequest &head, qint64 contentLength, QString *transactionId);
    void bodyProgress(const QString &transactionId, quint64 received);
    void bodyEnded(const QString &transactionId, bool complete, const QString &file);
    void recordUpload(const UploadRequest &upload);
    void trimUploads(); // under the mutex
    QString partPath(const QString &transactionId) const;
    static QString sender(const Transaction &t);

    StandInServer &mServer;
    QString mFolder;
    QTcpServer *mReceiver = nullptr; // the upload host
    ActingUser mActing;
    StoredHandler mStored;
    UploadObserver mObserver;
    qint32 mQueriesBeforeFinal = 0;
    bool mPaused = false;
    mutable QMutex mMutex;
    QHash<QString, Transaction> mTransactions;
    QList<QString> mOrder;
    QList<UploadRequest> mUploads;
    qsizetype mUploadBytes = 0;
    qsizetype mKeptUploadBytes = kKeptUploadBytes;
    quint64 mNextId = 1;
};
