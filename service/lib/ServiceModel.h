#pragma once

#include "AccountModel.h"
#include "StandInServer.h"
#include "ZorvServiceCodes.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

// One folder or file of a user's space. A topic is a folder without a parent.
struct ModelNode {
    qint64 id = 0;
    QString ownerId;
    qint64 parentId = 0; // 0: a topic
    qint64 topicId = 0;  // the topic holding it (itself for a topic)
    QString name;
    bool isDir = false;
    QString desc;
    qint64 modified = 0; // seconds since 1970
    // Topics only.
    int dirStatus = 1;   // 1 public, 2 private, 3/5 on application, 4 question, 100 curated
    QString question;
    QString answer;
    QString category;
    QString tags;
    // Files only.
    QByteArray bytes;
    QString kind;        // "picture", "text", "document", "archive", "audio", "video", "other"
    QString conversion;  // documents: "" converted, "none" no conversion, "empty" a conversion of 0 pages
    int width = 0;       // pictures
    int height = 0;
    int uploadFrom = 1;  // upload source
    QString pageUrl;     // collected from a web page (upload source 7): the page
    // Videos: the transcoded stream and a picture of their start; "trans_state" 4 once the stream is ready.
    QByteArray stream;
    QByteArray poster;
    int transState = 4;
    QString operatorId;  // who put it there
    QString fromUserId;  // a saved copy: the source's owner, topic and topic name
    qint64 fromTopicId = 0;
    QString fromTopicName;
    int viewCount = 0;
    int downloadCount = 0;
    int saveCount = 0;
    // 0 at home; 601 away, 603 filtered, 606 under review: the detail answers the code, the listing
    // shows it as the entry's "status", and the bytes are refused.
    int homeStatus = 0;
};

struct ModelComment {
    qint64 id = 0;
    qint64 nodeId = 0;
    QString userId;
    QString replyTo; // the user answered, empty or "0" for none
    QString content;
    qint64 at = 0;
};

// A user's relation to someone else's topic.
struct ModelMember {
    QString userId;
    qint64 topicId = 0;
    int status = 11; // 11 follower, 21 viewer, 22 collaborator
    qint64 at = 0;
};

struct ModelMessage {
    qint64 id = 0;
    QString toUserId;
    int type = 1;       // 1 application, 2 accepted, 4 review failed
    QString operatorId; // the applicant, or the owner who accepted
    qint64 topicId = 0;
    QString reason;
    qint64 at = 0;
    bool read = false;
};

// What a user did: the user feed and, seen from the other side, the news feed.
struct ModelActivity {
    qint64 id = 0;
    int type = 201;     // 201 file added or saved, 301 topic followed, 501 user followed, 601 file liked
    QString actorId;
    qint64 nodeId = 0;  // the file or topic
    QString targetUserId;
    int operationType = 1; // 201: 1 uploaded, 2 saved
    qint64 at = 0;
};

struct ModelUpload {
    QString transactionId;
    QString uploaderId;
    QString ownerId;
    qint64 parentId = 0;
    QString name;
    quint64 size = 0;
    bool done = false;
};

// An e-mail invitation to a topic: recorded, never sent. The code is what the mail's link carries.
struct ModelInvite {
    QString code;
    qint64 topicId = 0;
    QString inviterId;
    QString email;
    int status = 21; // 21 viewer, 22 collaborator
    qint64 at = 0;
};

// A recommendation of a topic or folder by e-mail: recorded, never sent.
struct ModelShare {
    QString sharerId;
    QString ownerId;
    qint64 nodeId = 0;
    QString nodeName;
    int isDir = 0;
    QString content;
    QStringList mails;
    qint64 at = 0;
};

struct ModelState {
    QMap<qint64, ModelNode> nodes;
    QSet<QPair<QString, qint64>> likes;          // (user, file)
    QMap<qint64, QList<QString>> likeOrder;      // file -> users, oldest first
    QList<ModelComment> comments;                // oldest first
    QList<ModelMember> members;
    QSet<QPair<QString, qint64>> applications;   // pending (user, topic)
    QMap<QPair<QString, QString>, qint64> userFollows; // (follower, followee) -> since
    QList<ModelMessage> messages;
    QList<ModelActivity> activities;             // oldest first
    QHash<QString, qint64> newsFeedSeen;         // user -> last news-feed id read
    QHash<QString, ModelUpload> uploads;         // by transaction id
    QHash<QString, qint64> lastComment;          // "user:node" -> time of the last comment (ms)
    QHash<QString, QVariantMap> userExtras;      // user -> {"vip", "vipLevel"}
    QStringList sensitiveWords;
    QList<QVariantMap> apps;                     // {"ext", "name", "url"}
    QList<ModelInvite> invites;                  // pending, oldest first
    QList<ModelShare> shares;                    // oldest first
    QList<QVariantMap> topicCategories;          // {"id", "name"}
    QHash<QString, QString> smsCodes;            // mobile number -> code sent to it
    QHash<QString, QString> imageCodes;          // image-code key -> the code the picture shows
    QString latestVersion;
    QString upgradeUrl;
    QString upgradeInfo;
    QList<QVariantMap> feedback;                  // feedback forms as received, oldest first
    QHash<QString, QSet<QString>> newbieDone;     // user -> onboarding task types completed
    QHash<QString, QPair<QString, qint64>> previewKeys; // page and stream address key -> (user, file)
    qint64 nextId = 5001;     // nodes, comments, messages
    qint64 nextFeedId = 1;    // feed entries, in time order
};

// The stand-in service's stateful model: users (the accounts of AccountModel), their topics,
// folders and files with real bytes, likes, comments, follows, fans, messages and feeds. Seeded
// from a fixture folder, resettable. Who acts is decided from the session cookies alone; rights
// are checked here.
class ServiceModel
{
public:
    // Service codes of the answers.
    static constexpr int kSessionError = AccountModel::kSessionError; // no valid session
    static constexpr int kBadRequest = 1;
    static constexpr int kNameMessage = ZorvServiceCode::NameRefused;      // a name the service refuses, with its message
    static constexpr int kTooFast = 14;          // a comment too soon after the last one
    static constexpr int kSensitive = ZorvServiceCode::SensitiveWords;       // a name with forbidden words
    static constexpr int kNotFound = 604;
    static constexpr int kNoRight = 605;
    static constexpr int kFileAway = 601;
    static constexpr int kFileFiltered = 603;
    static constexpr int kFileUnderReview = 606;
    static constexpr int kDirClash = 3;          // mkdir: a folder of that name exists
    static constexpr int kNameClash = 103;       // rename, move, copy: the name is taken
    static constexpr int kNoSpace = 6;           // save or upload into a full quota
    static constexpr int kSaveRefused = 400;     // save: the status is in data."status"
    // Access application answers.
    static constexpr int kApplyOwnTopic = 102;
    static constexpr int kApplyAccepted = 108;
    static constexpr int kApplyNotNeeded = 205;
    static constexpr int kApplyWrongAnswer = 109;
    // Paging.
    static constexpr int kCommentPageSize = 10;
    static constexpr int kWallPageSize = 20;
    static constexpr int kFeedPageSize = 20;
    static constexpr qint64 kCommentIntervalMs = 3000;

    // The model reads and changes the accounts' quotas; both must outlive the server routes.
    explicit ServiceModel(AccountModel &accounts);

    // Reads "model.json" of the folder (and "accounts.json" for the upgrade versions). Keeps the
    // folder so that reset() can seed again.
    bool load(const QDir &folder, QString *error = nullptr);
    bool loadFile(const QString &modelPath, QString *error = nullptr);
    // Back to the state just after load(): seeded data, seeded quotas.
    void reset();

    // Registers every route of the model on the server; `base` is what download, thumbnail and
    // upload URLs start with (the server's own base when empty).
    void install(StandInServer &server, const QString &base = QString());

    // Session cookies -> the acting user; a null string when they name no session.
    QString actingUser(const RecordedRequest &request) const;

    AccountModel &accounts() { return mAccounts; }
    QRecursiveMutex &mutex() { return mMutex; }
    ModelState &state() { return mState; }
    QString base() const { return mBase; }
    QString modelPath() const { return mModelPath; } // the fixture folder's other files lie beside it

    // Everything below expects the mutex held.
    const ModelNode *node(qint64 id) const;
    ModelNode *node(qint64 id);
    // "owner:node" -> the node, when the owner matches.
    const ModelNode *nodeByRef(const QString &ref) const;
    // A path in the owner's space ("/topic/folder/name", any trailing "/"); "/" gives nullptr.
    const ModelNode *nodeByPath(const QString &ownerId, const QString &path) const;
    QList<const ModelNode *> children(qint64 parentId) const;
    const ModelNode *child(qint64 parentId, const QString &name) const; // nullptr when none has the name
    QList<const ModelNode *> topicsOf(const QString &ownerId) const;
    QList<const ModelNode *> filesUnder(qint64 topicId) const; // every file of a topic, newest first
    QString pathOf(const ModelNode &n) const;                  // full path, "/topic/.../name"
    quint64 sizeOf(const ModelNode &n) const;                  // bytes, folders summed
    bool isUser(const QString &userId) const;
    QString nickName(const QString &userId) const;
    QString userName(const QString &userId) const;

    // Rights. access: 1 may see the topic's files, 2 application pending, 0 none.
    int access(const QString &viewer, const ModelNode &topic) const;
    // 0 none, 1 owner, 11 follower, 21 viewer, 22 collaborator.
    int followStatus(const QString &viewer, const ModelNode &topic) const;
    bool canSee(const QString &viewer, const ModelNode &n) const;   // the topic and its files
    bool canWrite(const QString &viewer, const ModelNode &n) const; // add into it
    // Whether the topic shows in lists to the viewer (its tile, its name): those the viewer may see
    // and those open to an application or an answer; never a private one of someone else's.
    bool listed(const QString &viewer, const ModelNode &topic) const;
    bool isOwner(const QString &viewer, const ModelNode &n) const { return n.ownerId == viewer; }

    // Answer shapes.
    QVariantMap fileJson(const ModelNode &n, const QString &viewer) const;
    QVariantMap wallFileJson(const ModelNode &n, const QString &viewer) const;
    QVariantMap underscoreJson(const ModelNode &n) const;
    QVariantMap commentJson(const ModelComment &c) const;
    QVariantMap topicTileJson(const ModelNode &topic, const QString &viewer) const;
    QString downloadUrl(const ModelNode &n) const;
    QString thumbUrl(const ModelNode &n) const;
    QString iconUrl(const ModelNode &n) const;

    // Changes.
    qint64 newId() { return mState.nextId++; }
    // Marks a file away, filtered or under review (0: back home); false for no such file. Takes the mutex.
    bool setFileStatus(qint64 fileId, int homeStatus);
    qint64 newFeedId() { return mState.nextFeedId++; }
    ModelNode &addNode(ModelNode n);                 // assigns the id when 0
    void removeNode(qint64 id);                      // with everything below it and its likes, comments
    ModelActivity &addActivity(int type, const QString &actor, qint64 nodeId, const QString &target = QString(),
                               int operationType = 1);
    // Quota of the account: false when `size` does not fit.
    bool fits(const QString &userId, quint64 size) const;
    void chargeStorage(const QString &userId, qint64 delta);
    // A free name beside the others in the folder: "a.jpg", "a(1).jpg"...
    QString freeName(qint64 parentId, const QString &ownerId, const QString &name) const;
    // 0 when the name can be used; kNameMessage or kSensitive with the message or word.
    int checkName(const QString &name, QString *message) const;

    static qint64 now();
    static qint64 nowMs();
    static QString timeText(qint64 seconds); // "yyyy-MM-dd HH:mm:ss", local time
    static StandInReply answer(int rtn, const QVariant &data = QVariant());
    // "a:b" -> (a, b)
    static QPair<QString, QString> splitRef(const QString &ref);

private:
    bool seed(const QVariantMap &root, QString *error);
    bool seedItems(const QVariantList &items, ModelNode &parent, qint64 &clock, QString *error);

    AccountModel &mAccounts;
    mutable QRecursiveMutex mMutex;
    ModelState mState;
    QString mModelPath;
    QDir mFolder;
    QHash<QString, QPair<quint64, quint64>> mSeedQuota; // user -> (max, used) as loaded
    QString mBase;
};
