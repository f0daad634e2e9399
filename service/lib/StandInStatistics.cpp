/*
 * Every report gets the same fixed success reply; its content is ignored.
 */
#include "StandInStatistics.h"

#include "StandInServer.h"

void installStatisticsRoutes(StandInServer &server)
{
    server.route(QStringLiteral("/stats/UPV"),
                 [](const RecordedRequest &) { return StandInReply::json({{QStringLiteral("rtn"), 0}}); });
}
