/*
 * Builds the GET requests for menus, keywords, search, themes, tags, waterfalls, newbie tasks and
 * feedback, and turns their answers into listener calls. A request method puts together a URL and
 * parameters and hands them to issueGet with a task number; the number comes back in the answer's
 * taskId, where handleCuratedAnswer picks the builder and the listener method. A URL that is
 * already complete goes in as the argument of a plain "%@" format, so percent signs from encoded
 * parts are not read as format marks. Text that becomes a path segment and tag URLs are checked
 * first, and a refused one returns -1 with nothing issued.
 */
#include "FeedZorv.h"

#include "AllLikeMenu.h"
#include "AnswerValue.h"
#include "BestKeyword.h"
#include "BestMenu.h"
#include "Folder.h"
#include "NewbieTaskCategoryMenu.h"
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"
#include "SearchResult.h"
#include "SzFolderList.h"
#include "Tag.h"
#include "TagDetailList.h"
#include "TagList.h"
#include "Theme.h"
#include "ThemeDetailList.h"
#include "ThemeList.h"
#include "Util.h"
#include "WfFileList.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"
#include "ZorvVersion.h"

#include <QUrl>

namespace {

// These numbers must be unique here and must also stay clear of the FileTask numbers, which run
// from 29 to 49; with a shared number, whichever handler is asked first would claim the other's
// answer. A new entry also needs a case in handleCuratedAnswer, or its answer is reported as not
// handled.
enum CuratedTask : qint32 {
    kGetAllLikeMenuList = 50,
    kGetAllLikeWaterfallWithMenu = 51,
    kGetThemeList = 52,
    kGetTagList = 53,
    kGetThemeDetailList = 54,
    kGetTagDetailList = 55,
    kSearchForKeyword = 56,
    kGetAllLikeWaterfall = 88,
    kMenuList = 91, // answered like the menu request; nothing issues it
    kGetMenuList = 92,
    kGetFolderListWithMenu = 93,
    kGetKeywordList = 94,
    kGetFolderListWithKeyword = 95,
    kFeedBackSuggestion = 98,
    kNewbieTaskQuery = 99,
    kGetNewbieMenuList = 100,
    kGetNewbieFolderListWithMenu = 101,
    kNewbieTaskComplete = 102,
};

const QString kClientType = QStringLiteral("ipad");
// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time and cannot take a variable.
const QString kClientVersion = QStringLiteral(ZORV_CLIENT_VERSION);
// The three limits count UTF-16 units, not characters or bytes; feedBackSuggestion applies them
// through cutText before sending.
constexpr qsizetype kSuggestionLimit = 256;
constexpr qsizetype kContentLimit = 512;
constexpr qsizetype kContactLimit = 30;

// A static client file under the client type's folder: base + "/ipad" + the formatted rest.
QString staticFile(const QString &restFormat, std::initializer_list<QVariant> args)
{
    // The rest must begin with "/", as no separator is added. With page 3,
    // "/best/popular/%d.js?onlyjson=1" becomes the static base followed by
    // "/ipad/best/popular/3.js?onlyjson=1". The base is formatted apart from the rest, so the
    // arguments in args match the marks of restFormat alone.
    return zformat(QStringLiteral("%@/%@"), {ZorvSettings::staticBase(), kClientType}) + zformat(restFormat, args);
}

// One path segment made of a service or caller value; null when the value is null, empty, "." or
// "..", which the encoding leaves as they are and which would name another folder.
QString segment(const QString &value)
{
    // Only the exact values are refused: "a.b" or "..." passes. The null result is the signal
    // callers test with isNull before they build a URL.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        return QString();
    return Util::stringByURLEncoding(value);
}

// A discovery file: the discovery base + the formatted rest.
QString discoveryFile(const QString &restFormat, std::initializer_list<QVariant> args)
{
    // No client type folder is put in here, unlike in staticFile. The rest again has to bring its
    // own leading "/".
    return ZorvSettings::discoveryBase() + zformat(restFormat, args);
}

// A URL taken from an answer is followed only to the discovery host.
bool onDiscoveryHost(const QString &url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    // Either web scheme is accepted, whichever one the discovery base itself uses; a relative URL
    // has no scheme and is refused here.
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // The base is read on every call, so a changed setting takes effect at once. If the base
    // yields no host, everything is refused; without the isEmpty test a URL lacking a host would
    // compare equal to it.
    const QString host = QUrl(ZorvSettings::discoveryBase()).host();
    return !host.isEmpty() && u.host().compare(host, Qt::CaseInsensitive) == 0;
}

// An empty list gives an empty string that is not null, so a parameter built from it has a
// defined, empty value.
QString joined(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("") : items.join(QLatin1Char(','));
}

// An absent list and an empty one both give no codes. A null entry gives an empty code instead of
// being dropped, so positions are kept: "a", null, "b" is later joined as "a,,b".
QStringList categoryCodes(const std::optional<QList<std::shared_ptr<NewbieTaskCategoryMenu>>> &categories)
{
    QStringList codes;
    if (categories)
        for (const auto &c : *categories)
            codes << (c ? zformat(QStringLiteral("%@"), {c->mCode}) : QStringLiteral(""));
    return codes;
}

// The first `limit` UTF-16 units, one fewer when the cut would split a surrogate pair; "" for null.
QString cutText(const QString &text, qsizetype limit)
{
    if (text.isNull())
        return QStringLiteral("");
    // A text of exactly the limit is returned whole; cutting starts one unit above it.
    if (text.size() <= limit)
        return text;
    qsizetype n = limit;
    // Looks at the last unit that would be kept. With a limit of 256 and a high surrogate at index
    // 255, n drops to 255, because its low half at index 256 would be lost and leave half a
    // character at the end.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

qint32 FeedZorv::getMenuList(void *userData, BestListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetMenuList,
                    staticFile(QStringLiteral("/best/menu.js?onlyjson=1"), {}));
}

qint32 FeedZorv::getKeywordList(void *userData, BestListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetKeywordList,
                    staticFile(QStringLiteral("/best/hotsearch.js?onlyjson=1"), {}));
}

qint32 FeedZorv::searchForKeyword(const QString &key, qint32 pageNo, qint32 pageSize, void *userData,
                                  BestListener *observer)
{
    // Only a null key is refused; an empty one is still sent.
    if (key.isNull())
        return -1;
    // The fixed parameters are already in the URL text, while the key goes through the parameter
    // list. The page size is the caller's choice here, unlike in getFolderListWithKeyword.
    return issueGet(QStringLiteral("%@"),
                    {{QStringLiteral("key"), key},
                     {QStringLiteral("pageNo"), zformat(QStringLiteral("%d"), {pageNo})},
                     {QStringLiteral("pagesize"), zformat(QStringLiteral("%d"), {pageSize})}},
                    userData, observer, kSearchForKeyword,
                    zformat(QStringLiteral("%@/s?onlyjson=1&type=%@"), {ZorvSettings::searchBase(), kClientType}));
}

qint32 FeedZorv::getThemeList(qint32 pageNo, void *userData, BestListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetThemeList,
                    discoveryFile(QStringLiteral("/js/theme/theme-%d.js"), {pageNo}));
}

qint32 FeedZorv::getTagList(qint32 pageNo, void *userData, BestListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetTagList,
                    discoveryFile(QStringLiteral("/js/label/label-%d.js"), {pageNo}));
}

qint32 FeedZorv::getThemeDetailList(const std::shared_ptr<Theme> &theme, qint32 pageNo, void *userData,
                                    BestListener *observer)
{
    if (!theme)
        return -1;
    // The code becomes part of the file name: code "abc" and page 2 give "/js/theme/abc-2.js".
    const QString seg = segment(theme->mCode);
    if (seg.isNull())
        return -1;
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetThemeDetailList,
                    discoveryFile(QStringLiteral("/js/theme/%@-%d.js"), {seg, pageNo}));
}

qint32 FeedZorv::getTagDetailList(const std::shared_ptr<Tag> &tag, qint32 pageNo, void *userData,
                                  BestListener *observer)
{
    if (!tag)
        return -1;
    // The tag supplies the whole URL, so segment has nothing to work on and the host check takes
    // its place. A tag without a URL for this page is turned away as well.
    const QString url = tag->getURLWithPageNo(pageNo);
    if (url.isNull() || !onDiscoveryHost(url))
        return -1;
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetTagDetailList, url);
}

qint32 FeedZorv::getAllLikeMenuList(void *userData, WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetAllLikeMenuList,
                    staticFile(QStringLiteral("/best/popular/menu.js?onlyjson=1"), {}));
}

qint32 FeedZorv::getAllLikeWaterfall(qint32 pageNo, void *userData, WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetAllLikeWaterfall,
                    staticFile(QStringLiteral("/best/popular/%d.js?onlyjson=1"), {pageNo}));
}

qint32 FeedZorv::getAllLikeWaterfallWithMenu(const QString &code, qint32 pageNo, void *userData,
                                             WaterfallListener *observer)
{
    // The code names a folder and the page the file in it: "abc" and 2 give
    // "/best/popular/abc/2.js". An empty code is refused; the list without a menu is what
    // getAllLikeWaterfall fetches.
    const QString seg = segment(code);
    if (seg.isNull())
        return -1;
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetAllLikeWaterfallWithMenu,
                    staticFile(QStringLiteral("/best/popular/%@/%d.js?onlyjson=1"), {seg, pageNo}));
}

qint32 FeedZorv::getFolderListWithMenu(const QString &code, qint32 pageNo, void *userData, BestListener *observer)
{
    const QString seg = segment(code);
    if (seg.isNull())
        return -1;
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetFolderListWithMenu,
                    staticFile(QStringLiteral("/best/category/%@/%d.js?onlyjson=1"), {seg, pageNo}));
}

qint32 FeedZorv::getFolderListWithKeyword(const QString &key, qint32 pageNo, void *userData, BestListener *observer)
{
    // Asks the same "/s" path as searchForKeyword, but under another task number, so the answer is
    // built as a SzFolderList and reaches getBestFolderListRet instead of searchRet. The search
    // base fills the "%@" here, and the page size is fixed at 20.
    return issueGet(QStringLiteral("%@/s?onlyjson=1"),
                    {{QStringLiteral("key"), key},
                     {QStringLiteral("pageNo"), zformat(QStringLiteral("%d"), {pageNo})},
                     {QStringLiteral("pagesize"), QStringLiteral("20")},
                     {QStringLiteral("sort"), QStringLiteral("0")},
                     {QStringLiteral("type"), kClientType},
                     {QStringLiteral("protocal="), QStringLiteral("")}},
                    userData, observer, kGetFolderListWithKeyword, ZorvSettings::searchBase());
}

qint32 FeedZorv::getNewbieMenuList(void *userData, newbieTaskListener *observer)
{
    return issueGet(QStringLiteral("%@"), {}, userData, observer, kGetNewbieMenuList,
                    staticFile(QStringLiteral("/best/noviceGuide.js?onlyjson=1"), {}));
}

qint32 FeedZorv::getNewbieFolderListWithMenu(
    const std::optional<QList<std::shared_ptr<NewbieTaskCategoryMenu>>> &categories, qint32 pageNo, void *userData,
    newbieTaskListener *observer)
{
    // No base is passed in this call or in the two newbie task calls below, so the "%@" is left to
    // issueGet to fill. The codes travel as one comma-separated value.
    return issueGet(QStringLiteral("%@/styleZorv/getIntroduceFolderStyleZorvs?onlyjson=1"),
                    {{QStringLiteral("code"), joined(categoryCodes(categories))},
                     {QStringLiteral("pageNo"), zformat(QStringLiteral("%d"), {pageNo})}},
                    userData, observer, kGetNewbieFolderListWithMenu);
}

qint32 FeedZorv::newbieTaskQuery(const std::optional<QStringList> &taskTypes, void *userData,
                                 newbieTaskListener *observer)
{
    // An absent list and an empty list are sent alike, as an empty taskType.
    return issueGet(QStringLiteral("%@/newbieTask/query?onlyjson=1"),
                    {{QStringLiteral("taskType"), joined(taskTypes.value_or(QStringList()))}}, userData, observer,
                    kNewbieTaskQuery);
}

qint32 FeedZorv::newbieTaskComplete(const QString &taskType,
                                    const std::optional<QList<std::shared_ptr<NewbieTaskCategoryMenu>>> &categories,
                                    const std::optional<QList<std::shared_ptr<Folder>>> &folders, void *userData,
                                    newbieTaskListener *observer)
{
    // The info text is the category codes, a colon, then the folder references. Codes "a" and "b"
    // with folders 7:12 and 8:30 give "a,b:7:12,8:30".
    QString info = QStringLiteral("");
    const QStringList codes = categoryCodes(categories);
    // The colon follows the last code, so it is missing when there are no codes: the text then
    // starts directly with the first folder reference. Codes without folders give "a,b:".
    for (qsizetype i = 0; i < codes.size(); ++i)
        info += codes.at(i) + (i + 1 == codes.size() ? QLatin1Char(':') : QLatin1Char(','));
    QStringList refs;
    // A null folder leaves a bare ":" in its place, so the number of references still matches the
    // list.
    if (folders)
        for (const auto &f : *folders)
            refs << (f ? zformat(QStringLiteral("%@:%@"), {f->mUserId, f->mNodeId}) : QStringLiteral(":"));
    info += refs.join(QLatin1Char(','));
    return issueGet(QStringLiteral("%@/newbieTask/complete?onlyjson=1"),
                    {{QStringLiteral("taskType"), taskType}, {QStringLiteral("info"), info}}, userData, observer,
                    kNewbieTaskComplete);
}

qint32 FeedZorv::feedBackSuggestion(const QString &suggestion, const QString &content,
                                    const QString &mailboxOrPhoneNumber, void *userData, FeedBackListener *observer)
{
    // With the prefix "wpdc" the subject reads "wpdc_ipad". The user's texts are shortened before
    // they go into the parameters, so the limits apply to the plain text and not to its encoded
    // form.
    return issueGet(QStringLiteral("%@/feedback/add?onlyjson=1"),
                    {{QStringLiteral("subject"),
                      zformat(QStringLiteral("%@_%@"),
                              {ZorvSettings::value(QStringLiteral("service/feedbackPrefix"), QStringLiteral("wpdc")),
                               kClientType})},
                     {QStringLiteral("f1"), kClientVersion},
                     {QStringLiteral("t1"), cutText(suggestion, kSuggestionLimit)},
                     {QStringLiteral("t2"), cutText(content, kContentLimit)},
                     {QStringLiteral("f3"), cutText(mailboxOrPhoneNumber, kContactLimit)}},
                    userData, observer, kFeedBackSuggestion);
}

// Returns whether the task number belongs to this group, not whether a listener was told: a known
// task gives true even when the observer is missing or of another type. The result object is built
// inside the observer test, so no work is done for an answer nobody receives.
bool FeedZorv::handleCuratedAnswer(const FeedZorvAnswer &a)
{
    const QVariantMap answer = a.answer();
    switch (a.taskId) {
    // This callback takes the code before the object, as newbieTaskQueryRet and
    // newbieTaskCompleteRet do, while getAllLikeWaterfallWithMenuRet takes the object first.
    case kGetAllLikeMenuList:
        if (auto *o = a.observerAs<WaterfallListener>())
            o->getAllLikeMenuListRet(a.code, AllLikeMenu::createAllLikeMenuFromDictionary(answer), a.cData);
        return true;
    case kGetAllLikeWaterfallWithMenu:
        if (auto *o = a.observerAs<WaterfallListener>())
            o->getAllLikeWaterfallWithMenuRet(WfFileList::createWfFileListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetThemeList:
        if (auto *o = a.observerAs<BestListener>())
            o->getThemeListRet(ThemeList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetTagList:
        if (auto *o = a.observerAs<BestListener>())
            o->getTagListRet(TagList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetThemeDetailList:
        if (auto *o = a.observerAs<BestListener>())
            o->getThemeDetailListRet(ThemeDetailList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetTagDetailList:
        if (auto *o = a.observerAs<BestListener>())
            o->getTagDetailListRet(TagDetailList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    // Built from the data map, whereas the other builders in this switch get the whole answer.
    case kSearchForKeyword:
        // Sent only to an observer that answers searches.
        if (auto *o = a.observerAs<BestListener>())
            o->searchRet(SearchResult::createListFromDictionary(a.dataMap()), a.code, a.cData);
        return true;
    case kMenuList:
    case kGetMenuList:
        if (auto *o = a.observerAs<BestListener>())
            o->getMenuListRet(BestMenu::createMenuFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetKeywordList:
        if (auto *o = a.observerAs<BestListener>())
            o->getKeywordListRet(BestKeyword::createBestKeywordFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetAllLikeWaterfall:
        if (auto *o = a.observerAs<WaterfallListener>())
            o->getAllLikeWaterfallRet(WfFileList::createWfFileListFromDictionary(answer), a.code, a.cData);
        return true;
    // Both requests end in the same callback, so a listener that issues both has to tell them
    // apart by its user data.
    case kGetFolderListWithMenu:
    case kGetFolderListWithKeyword:
        if (auto *o = a.observerAs<BestListener>())
            o->getBestFolderListRet(SzFolderList::createFolderListFromDictionary(answer), a.code, a.cData);
        return true;
    // The answer carries nothing the listener needs beyond the code, so no object is built.
    case kFeedBackSuggestion:
        if (auto *o = a.observerAs<FeedBackListener>())
            o->feedBackSuggestionRet(a.code, a.cData);
        return true;
    case kNewbieTaskQuery:
        if (auto *o = a.observerAs<newbieTaskListener>())
            o->newbieTaskQueryRet(a.code, NewbieTaskQuery::createNewbieTaskQueryFromDictionary(answer), a.cData);
        return true;
    case kGetNewbieMenuList:
        if (auto *o = a.observerAs<newbieTaskListener>())
            o->getNewbieMenuListRet(NewbieTaskMenu::createNewbieTaskMenuFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetNewbieFolderListWithMenu:
        if (auto *o = a.observerAs<newbieTaskListener>())
            o->getNewbieFolderListWithMenuRet(SzFolderList::createFolderListFromDictionary(answer), a.code, a.cData);
        return true;
    case kNewbieTaskComplete:
        if (auto *o = a.observerAs<newbieTaskListener>())
            o->newbieTaskCompleteRet(a.code, NewbieTaskComplete::createNewbieTaskCompleteFromDictionary(answer),
                                     a.cData);
        return true;
    // Leaves the answer unclaimed, so the caller can offer it to another handler.
    default:
        return false;
    }
}
