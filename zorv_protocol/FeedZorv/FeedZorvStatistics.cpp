/*
 * Sends usage reports as plain web requests and drops the result. Each page or click method picks
 * a URL format and its own arguments, and sendPageViewReport fills in the statistics base and the
 * platform before sendReport loads the URL. The startup report skips that middle step because its
 * format and base differ. No listener or task id is involved, so a caller learns nothing about
 * delivery.
 */
#include "FeedZorv.h"

#include "JSONLoader.h"
#include "Util.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"
#include "ZorvVersion.h"

// Fills the plaf parameter of the page view formats and the ter argument of the startup report, so
// both name the same platform.
static const QString kPlatform = QStringLiteral("ipad");

// Adds the arguments in list order and must do so before load(). The loader is held by a local
// pointer, so nothing is left here to cancel or query once the method returns.
void FeedZorv::sendReport(const QString &url, const LoaderArgs &args)
{
    std::shared_ptr<JSONLoader> loader = createJSONLoader(url, nullptr, nullptr);
    for (const auto &[key, value] : args)
        loader->addArg(key, value);
    loader->load();
}

// The format needs exactly two %@ marks, base first and platform second:
// "%@/UPV?gs=alllike&plaf=%@" ends in "/UPV?gs=alllike&plaf=ipad". The result is 0 whatever
// happens to the request.
qint32 FeedZorv::sendPageViewReport(const QString &urlFormat, const LoaderArgs &args)
{
    sendReport(zformat(urlFormat, {ZorvSettings::pageViewStatsBase(), kPlatform}), args);
    return 0;
}

// Calls sendReport directly because this format has a single %@ and the platform travels as an
// argument instead. A screen of 1024 by 768 is sent as "1024X768".
void FeedZorv::setOsVersion(const QString &osVersion, qint32 screenWidth, qint32 screenHeight)
{
    sendReport(zformat(QStringLiteral("%@/UPV?gs=wpmstart"), {ZorvSettings::startupStatsBase()}),
               {{QStringLiteral("ter"), kPlatform},
                {QStringLiteral("ver"), QStringLiteral(ZORV_CLIENT_VERSION)},
                {QStringLiteral("os"), osVersion},
                {QStringLiteral("sc"), zformat(QStringLiteral("%dX%d"), {screenWidth, screenHeight})},
                {QStringLiteral("pid"), Util::getPeerId()},
                {QStringLiteral("fref"), QStringLiteral("700")}});
}

qint32 FeedZorv::folderDetailContentPageViewReport(const QString &uid, const QString &folderNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=themedetail&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("themeid"), folderNodeId}});
}

qint32 FeedZorv::fileDetailContentPageViewReport(const QString &uid, const QString &fileNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=filedetail&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("fileid"), fileNodeId}});
}

// Shares gs=samelike with recommendFolderPageViewReport; type=1 here and type=2 there are what
// tell the two pages apart.
qint32 FeedZorv::recommendSimilarUserPageViewReport(const QString &uid)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=samelike&plaf=%@&type=1"), {{QStringLiteral("uid"), uid}});
}

qint32 FeedZorv::recommendSimilarUserPageUserClickReport(const QString &uid, const QString &clickedUserId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=samelikepeople&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("reid"), clickedUserId}});
}

qint32 FeedZorv::recommendFolderPageViewReport(const QString &uid)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=samelike&plaf=%@&type=2"), {{QStringLiteral("uid"), uid}});
}

qint32 FeedZorv::recommendPageFolderClickReport(const QString &uid, const QString &folderNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=sameliketheme&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("themeid"), folderNodeId}});
}

qint32 FeedZorv::allLikePageViewReport(const QString &uid)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=alllike&plaf=%@"), {{QStringLiteral("uid"), uid}});
}

qint32 FeedZorv::allLikePageFileClickReport(const QString &uid, const QString &fileNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=alllikefile&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("fileid"), fileNodeId}});
}

qint32 FeedZorv::bestFolderListPageViewReport(const QString &uid, const QString &pageUrl)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=perfectheme&plaf=%@"),
                              {{QStringLiteral("uid"), uid},
                               {QStringLiteral("channelid"), QStringLiteral("0")},
                               {QStringLiteral("url"), pageUrl}});
}

// Carries the same arguments as the page view of this list, plus the clicked folder as themeid,
// under a different gs value.
qint32 FeedZorv::bestFolderListPageFolderClickReport(const QString &uid, const QString &pageUrl,
                                                     const QString &folderNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=perfecthemeclick&plaf=%@"),
                              {{QStringLiteral("uid"), uid},
                               {QStringLiteral("channelid"), QStringLiteral("0")},
                               {QStringLiteral("url"), pageUrl},
                               {QStringLiteral("themeid"), folderNodeId}});
}

qint32 FeedZorv::fileDownloadButtonClickReport(const QString &uid, const QString &fileNodeId)
{
    return sendPageViewReport(QStringLiteral("%@/UPV?gs=filedownload&plaf=%@"),
                              {{QStringLiteral("uid"), uid}, {QStringLiteral("fileid"), fileNodeId}});
}
