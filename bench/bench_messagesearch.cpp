// The message centre and the topic search results, each with 10,000 entries seeded into the
// stand-in's model (topics without files), its server on a thread of its own, paged to the end.
// Per page: the time from the answer reaching the screen (or, for a search page of topics already
// held, from the jump) to the page painted (grab()), against the 16 ms frame budget; the last
// tenth of the pages against the first, and the resident memory growth over the whole run.
// Usage: bench_messagesearch [messages] [topics]
#include "BenchPaging.h"
#include "BenchServer.h"
#include "FeedZorv.h"
#include "FeedZorvListeners.h"
#include "MessageCenterController.h"
#include "MessageMoreCell.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "SearchViewController.h"
#include "User.h"
#include "ZorvListView.h"
#include "ZorvTableView.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTest>
#include <cstdio>

namespace {
const QString kKeyword = QStringLiteral("漫游");
const QString kViewer = QStringLiteral("1001");

int argOr(int argc, char **argv, int i, int fallback)
{
    return argc > i && QByteArray(argv[i]).toInt() > 0 ? QByteArray(argv[i]).toInt() : fallback;
}

// `topics` public topics holding the keyword, without files, shared out among the sample users;
// `messages` messages to the viewer in turn of the three kinds shown, notices with reasons of one
// to seven lines. The viewer's sample messages go first.
void seed(ServiceModel &model, int topics, int messages)
{
    QMutexLocker lock(&model.mutex());
    const QStringList owners{kViewer, QStringLiteral("1002"), QStringLiteral("1003")};
    QList<qint64> own, others;
    const qint64 now = ServiceModel::now();
    for (int i = 0; i < topics; ++i) {
        ModelNode n;
        n.ownerId = owners.at(i % owners.size());
        n.name = QStringLiteral("%1%2").arg(kKeyword).arg(i + 1);
        n.isDir = true;
        n.desc = QStringLiteral("第%1站").arg(i + 1);
        n.modified = now - i;
        const qint64 id = model.addNode(n).id;
        (n.ownerId == kViewer ? own : others) << id;
    }
    ModelState &s = model.state();
    s.messages.removeIf([](const ModelMessage &m) { return m.toUserId == kViewer; });
    for (int i = 0; i < messages; ++i) {
        const int kind = i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4;
        const qint64 topic = kind == 2 ? others.value(i % others.size()) : own.value(i % own.size());
        const QString reason = kind == 4 ? QStringLiteral("主题内容与精品主题的要求不符,请修改后再次提交。").repeated(1 + i % 7)
                                         : QString();
        s.messages << ModelMessage{model.newId(), kViewer, kind, kind == 4 ? QStringLiteral("1003") : QStringLiteral("1002"),
                                   topic, reason, now - messages + i, false};
    }
}

void signIn(BenchModelServer &server)
{
    const ModelFixture::Session session = server.fx.signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001"));
    auto user = std::make_shared<User>();
    user->mUserId = session.userId;
    QFSystem::setUser(user);
    FeedZorv::instance()->mUser = user;
    QMUserCenterManager::setUserIDString(session.userId);
}

// The screens with the moment their last answer arrived.
struct TimedCentre : MessageCenterController {
    qint64 answeredAt = 0;
    void getMessageListRet(const std::shared_ptr<MessageList> &list, qint32 retCode, void *userData) override
    {
        answeredAt = benchNowNs();
        MessageCenterController::getMessageListRet(list, retCode, userData);
    }
};

struct TimedSearch : SearchViewController {
    using SearchViewController::SearchViewController;
    qint64 answeredAt = 0;
    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) override
    {
        answeredAt = benchNowNs();
        SearchViewController::getBestFolderListRet(list, retCode, userData);
    }
};

struct MessageFetch : MessageListListener {
    bool *done = nullptr;
    void getMessageListRet(const std::shared_ptr<MessageList> &, qint32, void *) override { *done = true; }
};
struct SearchFetch : BestListener {
    bool *done = nullptr;
    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &, qint32, void *) override { *done = true; }
};

// Pages the centre to its end through the load-more row: the list scrolled to its end, the row
// tapped, and when the page has come the list scrolled to it and painted.
bool pageCentre(TimedCentre &centre, BenchModelServer &server, Run *run)
{
    ZorvTableView *list = centre.messageList();
    ZorvListView *rows = list->tableView();
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    benchResetPeak();
    run->fromAnswer = true;
    while (list->needShowMoreInfoCell()) {
        const qsizetype before = list->itemList().size();
        rows->scrollToRow(rows->numberOfRows() - 1, false);
        auto *more = qobject_cast<MessageMoreCell *>(list->moreCell());
        if (!more || !spinUntil([&] { return more->isVisible(); }))
            return false;
        QTest::mouseClick(more->moreButton(), Qt::LeftButton);
        if (!spinUntil([&] { return list->itemList().size() > before; }))
            return false;
        rows->scrollToRow(rows->numberOfRows() - 1, false);
        list->grab();
        run->turns << Turn{(benchNowNs() - centre.answeredAt) / 1e6, true};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.forgetRequests();
    }
    run->pages = list->totalPageNum();
    run->rssGrowthKiB = benchMemoryKiB("VmHWM:") - rssBefore;
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const int messages = argOr(argc, argv, 1, 10000);
    const int topics = argOr(argc, argv, 2, 10000);
    BenchModelServer server;
    seed(server.model(), topics, messages);
    signIn(server);

    // The message centre: five messages a page, each page asked from the load-more row.
    MessageFetch messageFetch;
    const double messageAnswer = answerAlone([&](bool *done) {
        messageFetch.done = done;
        FeedZorv::instance()->getMessageList(1, MessageCenterController::kPageSize, 0, nullptr, &messageFetch);
    });
    Run centreRun;
    {
        auto centre = std::make_unique<TimedCentre>();
        const qint64 start = benchNowNs();
        centre->view()->show();
        centre->viewWillAppear(false);
        ZorvTableView *list = centre->messageList();
        if (!list || !spinUntil([&] { return !list->itemList().isEmpty() && !list->indicator(); }))
            return 1;
        list->grab();
        centreRun.firstPageMs = (benchNowNs() - start) / 1e6;
        if (!pageCentre(*centre, server, &centreRun))
            return 1;
        if (list->itemList().size() != messages)
            std::fprintf(stderr, "the centre holds %lld messages of %d\n", qlonglong(list->itemList().size()), messages);
    }
    std::printf("(answer alone of a message page, best of three: %.2f ms)\n", messageAnswer);
    report(qPrintable(QStringLiteral("message centre, %1 messages").arg(messages)), centreRun, messageAnswer);

    // The search results: 8 topics a page, the service's pages of 20 asked as the grid nears their end.
    SearchFetch searchFetch;
    const double searchAnswer = answerAlone([&](bool *done) {
        searchFetch.done = done;
        FeedZorv::instance()->getFolderListWithKeyword(kKeyword, 1, nullptr, &searchFetch);
    });
    Run searchRun;
    {
        auto search = std::make_unique<TimedSearch>(kKeyword, FolderMenuList());
        const qint64 start = benchNowNs();
        search->view()->show();
        search->viewWillAppear(false);
        ZorvPagingView *paging = search->pagingView();
        if (!paging || !spinUntil([&] { return paging->pageView(1) && gridTiles(paging->pageView(1)) > 0; }))
            return 1;
        paging->pageView(1)->grab();
        searchRun.firstPageMs = (benchNowNs() - start) / 1e6;
        if (!pageThrough(paging, gridTiles, [&] {
                server.forgetRequests();
                return search->mItemList().size();
            }, &searchRun, [&] { return search->answeredAt; },
                         [&] { return search->isDataOver() || search->notHaveData(); }))
            return 1;
        if (search->mItemList().size() != topics)
            std::fprintf(stderr, "the search holds %lld topics of %d\n", qlonglong(search->mItemList().size()), topics);
    }
    std::printf("(answer alone of a search page, best of three: %.2f ms)\n", searchAnswer);
    report(qPrintable(QStringLiteral("search results, %1 topics").arg(topics)), searchRun, searchAnswer);
    return 0;
}
